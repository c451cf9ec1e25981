#pragma once

#include "link/PortBoxView.h"
#include "link/PortSource.h"
#include "link/ProfileStore.h"
#include "link/SerialLink.h"

namespace ferrotag {

// Start-up: fills the port box, selects the stored port (ignoring case) and loads its stored
// line settings, or selects the first entry and keeps the settings as they are; then opens the
// selected port. An empty list selects and opens nothing.
void SelectPortAtStartUp(PortBoxView& box, const PortSource& source, const ProfileStore& store,
                         SerialLink& link);

// Just before the box's list opens: refills it and selects the entry selected before (ignoring
// case), else the first. The open port and its name stay as they are.
void OnCbnDropdownComboPort(PortBoxView& box, const PortSource& source);

// The user picked an entry: closes the open port and opens the picked one with the same line
// settings, also when it is the port already open.
void OnCbnSelchangeComboPort(PortBoxView& box, SerialLink& link);

}  // namespace ferrotag
