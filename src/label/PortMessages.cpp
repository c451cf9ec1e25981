/*
 * Turns a port name's bytes into text for messages. A fresh iconv converter decodes them as UTF-8
 * into native-order UTF-16, and when the converter cannot be opened or the bytes do not decode,
 * the code-page conversion takes each byte as one character.
 */
#include "label/PortMessages.h"

#include <iconv.h>

#include <bit>
#include <vector>

#include "link/AnsiCodePage.h"

namespace ferrotag {
namespace {

constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Utf8Decoder {
  public:
    Utf8Decoder() : cd_(iconv_open(kNativeUtf16, "UTF-8")) {}
    ~Utf8Decoder() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    Utf8Decoder(const Utf8Decoder&) = delete;
    Utf8Decoder& operator=(const Utf8Decoder&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // False when the bytes are no complete, valid UTF-8.
    bool Decode(std::string_view bytes, std::u16string& text) {
        // iconv takes non-const input pointers, hence the copy.
        std::string in(bytes);
        // Each UTF-8 byte yields at most one UTF-16 unit, so this many units always suffice; the
        // extra one keeps the buffer non-empty for an empty name.
        std::vector<char16_t> out(bytes.size() + 1);
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = reinterpret_cast<char*>(out.data());
        std::size_t outLeft = out.size() * sizeof(char16_t);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        text.assign(out.data(), reinterpret_cast<char16_t*>(outPtr));
        return true;
    }

  private:
    iconv_t cd_;
};

}  // namespace

std::u16string PortNameText(std::string_view portName) {
    Utf8Decoder decoder;
    std::u16string text;
    if (decoder.valid() && decoder.Decode(portName, text)) {
        return text;
    }
    return AnsiBytesToText(portName);
}

std::u16string FailedToOpenMessage(std::string_view portName) {
    return u"Faild to open " + PortNameText(portName);
}

}  // namespace ferrotag
