#pragma once

#include <string>
#include <string_view>

#include "link/LineSettings.h"
#include "link/ProfileStore.h"

namespace ferrotag {

inline constexpr std::string_view kComSettingsSection = "COM_Settings";

// The stored port name; empty when none is stored.
std::u16string LoadStoredPortName(const ProfileStore& store);

// Loads the stored line settings into the record: each value cut to its member's width (low
// 8 bits, low bit, two low bits for fDtrControl), defaults for absent entries; fNull,
// fRtsControl, fAbortOnError and ErrorChar cleared, the other unstored members left as they are.
void LoadLineSettings(const ProfileStore& store, LineSettings& settings);

// What the close request stores: the port's name and the persisted members, in that order.
// Nothing is written without a port name.
void SaveComSettings(ProfileStore& store, std::string_view portName, const LineSettings& settings);

}  // namespace ferrotag
