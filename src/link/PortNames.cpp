/*
 * Converts port names between UTF-8 bytes and the UTF-16 text of the port box with iconv. UTF-16
 * is used in native byte order, so its bytes copy straight into char16_t units. Input that iconv
 * rejects falls back to the code-page conversion. A UTF-8 to UTF-8 conversion serves as a validity
 * check.
 */
#include "link/PortNames.h"

#include <iconv.h>

#include <bit>
#include <optional>
#include <vector>

#include "link/AnsiCodePage.h"

namespace ferrotag {
namespace {

constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One iconv conversion, closed on every path.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) {
            ::iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The converted bytes; nothing when the input is not valid in its encoding.
    std::optional<std::string> Convert(std::string_view bytes) {
        if (!Valid()) {
            return std::nullopt;
        }
        std::string in(bytes);
        // Four bytes per input byte plus four covers the largest growth of these conversions.
        // UTF-8 to UTF-16 takes at most two bytes per byte, and UTF-16 to UTF-8 at most three per
        // two bytes, so one iconv call suffices.
        std::string out(bytes.size() * 4 + 4, '\0');
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        // Any conversion error, such as an invalid sequence or a truncated one at the end, rejects
        // the whole input.
        if (::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        // Drops the unused end of the buffer.
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
};

}  // namespace

std::u16string PortNameToText(std::string_view name) {
    Converter toUtf16(kNativeUtf16, "UTF-8");
    if (const auto bytes = toUtf16.Convert(name)) {
        // UTF-16 output has an even byte count, so it fills whole code units.
        std::u16string text(bytes->size() / 2, u'\0');
        bytes->copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
        return text;
    }
    return AnsiBytesToText(name);
}

std::string PortTextToName(std::u16string_view text) {
    Converter toUtf8("UTF-8", kNativeUtf16);
    // Views the code units as bytes in native order, which matches kNativeUtf16.
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (auto name = toUtf8.Convert(bytes)) {
        return *name;
    }
    return TextToAnsiBytes(text);  // unpaired surrogates: no name of the system has them
}

bool IsUtf8PortName(std::string_view name) {
    Converter check("UTF-8", "UTF-8");
    return check.Convert(name).has_value();
}

}  // namespace ferrotag
