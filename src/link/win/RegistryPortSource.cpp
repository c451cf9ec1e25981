/*
 * Reads serial port names from the string values of a registry key and hands them on as UTF-8.
 * ListPorts opens the key, which RegistryKey closes on every return, and enumerates values by
 * index until none are left. PortNameFromRegistryData drops the zero bytes from each value's data
 * and decodes the rest in the ANSI code page.
 */
#include "link/win/RegistryPortSource.h"

#include <algorithm>
#include <array>

#include "link/AnsiCodePage.h"
#include "link/PortNames.h"

namespace ferrotag {
namespace {

// Buffer sizes of the listing: 260 characters of value name, 260 bytes of data.
constexpr DWORD kValueNameChars = 260;
constexpr DWORD kValueDataBytes = 260;

// Closes the opened key when ListPorts returns; it cannot be copied, so the key is closed only
// once.
class RegistryKey {
  public:
    explicit RegistryKey(HKEY key) : key_(key) {}
    ~RegistryKey() { ::RegCloseKey(key_); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Get() const { return key_; }

  private:
    HKEY key_;
};

}  // namespace

RegistryPortSource::RegistryPortSource()
    : RegistryPortSource(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM") {}

RegistryPortSource::RegistryPortSource(HKEY root, std::wstring subKey)
    : root_(root), subKey_(std::move(subKey)) {}

std::optional<std::vector<std::string>> RegistryPortSource::ListPorts() const {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const RegistryKey key(opened);
    std::vector<std::string> names;
    // Buffers and sizes are reset on each pass, because RegEnumValueW overwrites the counts with
    // what it stored.
    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, kValueNameChars> valueName{};
        DWORD valueNameChars = kValueNameChars;
        std::array<std::uint8_t, kValueDataBytes> data{};
        DWORD dataBytes = kValueDataBytes;
        DWORD type = REG_SZ;
        const LSTATUS status = ::RegEnumValueW(key.Get(), index, valueName.data(), &valueNameChars,
                                               nullptr, &type, data.data(), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // ERROR_MORE_DATA and any other failure: that value is not used.
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        // dataBytes is capped at the buffer size so the span stays inside the array; zero bytes,
        // such as a terminator, are dropped after that.
        const std::u16string name =
            PortNameFromRegistryData(std::span(data.data(), std::min(dataBytes, kValueDataBytes)));
        names.push_back(PortTextToName(name));
    }
    return names;
}

std::u16string PortNameFromRegistryData(std::span<const std::uint8_t> data) {
    std::string bytes;
    for (std::uint8_t b : data) {
        if (b != 0) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return AnsiBytesToText(bytes);
}

}  // namespace ferrotag
