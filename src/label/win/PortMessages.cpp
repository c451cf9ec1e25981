// Windows variant of label/PortMessages.cpp: the link's port-name conversion (the system's
// UTF-8 converter) instead of iconv, with the same rule.
#include "label/PortMessages.h"

#include "link/PortNames.h"

namespace ferrotag {

std::u16string PortNameText(std::string_view portName) {
    return PortNameToText(portName);
}

std::u16string FailedToOpenMessage(std::string_view portName) {
    return u"Faild to open " + PortNameText(portName);
}

}  // namespace ferrotag
