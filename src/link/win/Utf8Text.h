#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ferrotag {

// UTF-8 <-> UTF-16 through the system's converter; nothing when the input is not valid in its
// encoding (broken UTF-8, unpaired surrogates).
std::optional<std::u16string> Utf8ToText(std::string_view utf8);
std::optional<std::string> TextToUtf8(std::u16string_view text);

}  // namespace ferrotag
