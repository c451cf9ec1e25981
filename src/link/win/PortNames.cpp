// Windows variant of link/PortNames.cpp: the system's UTF-8 converter instead of iconv.
#include "link/PortNames.h"

#include "link/AnsiCodePage.h"
#include "link/win/Utf8Text.h"

namespace ferrotag {

std::u16string PortNameToText(std::string_view name) {
    if (auto text = Utf8ToText(name)) {
        return std::move(*text);
    }
    return AnsiBytesToText(name);
}

std::string PortTextToName(std::u16string_view text) {
    if (auto name = TextToUtf8(text)) {
        return std::move(*name);
    }
    return TextToAnsiBytes(text);  // unpaired surrogates: no name of the system has them
}

bool IsUtf8PortName(std::string_view name) {
    return Utf8ToText(name).has_value();
}

}  // namespace ferrotag
