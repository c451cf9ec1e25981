/*
 * Error texts for the port logic's error box. The open-failure text shows the port name converted
 * as the port box shows it.
 */
#pragma once

#include <string>
#include <string_view>

#include "link/PortNames.h"

namespace ferrotag {

inline constexpr std::u16string_view kCantCloseComPortText = u"Can't close COM Port.";
inline constexpr std::u16string_view kNoPortSelectedText = u"No Port selected !";
inline constexpr std::u16string_view kNoPortAccessText = u"No Port access !";

// "Faild to open " and the port's name.
inline std::u16string FaildToOpenText(std::string_view portName) {
    return u"Faild to open " + PortNameToText(portName);
}

}  // namespace ferrotag
