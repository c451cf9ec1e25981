/*
 * Tests RegistryPortSource against a scratch key filled like SERIALCOMM. It also tests the
 * decoding of raw registry data into names, and the system's real key when a test port is
 * configured. The fixture creates one key per process under HKEY_CURRENT_USER and fills it through
 * SetString and SetDword. On destruction it deletes the key's tree and, once empty, the shared
 * parent. Source builds a port source over the key, and the tests check which values are listed, a
 * missing key, an empty name, and how EnumSerialPorts and FillPortList order and cut the list.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/PortFakes.h"
#include "link/PortList.h"
#include "link/win/RegistryPortSource.h"
#include "win/TestComPort.h"

namespace ferrotag {
namespace {

// A key of its own under HKEY_CURRENT_USER, filled like SERIALCOMM and removed afterwards.
class RegistryPortSourceTest : public ::testing::Test {
  protected:
    // The process id in the name keeps runs in separate processes from sharing one key.
    RegistryPortSourceTest()
        : subKey_(L"Software\\Ferrotag-tests\\SerialComm-" +
                  std::to_wstring(::GetCurrentProcessId())) {
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
    }
    // RegDeleteKeyW fails on a key that still has subkeys, so the parent is removed only by the
    // run that leaves it empty.
    ~RegistryPortSourceTest() override {
        ::RegCloseKey(key_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER,
                        L"Software\\Ferrotag-tests");  // when nobody else's is left
    }

    void SetString(const wchar_t* valueName, std::wstring_view data, DWORD type = REG_SZ) {
        // The size passed counts the terminating null that c_str provides, so the stored data ends
        // with it.
        const std::wstring terminated(data);
        ASSERT_EQ(::RegSetValueExW(key_, valueName, 0, type,
                                   reinterpret_cast<const BYTE*>(terminated.c_str()),
                                   static_cast<DWORD>((terminated.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void SetDword(const wchar_t* valueName, DWORD value) {
        ASSERT_EQ(::RegSetValueExW(key_, valueName, 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                  ERROR_SUCCESS);
    }

    RegistryPortSource Source() const { return RegistryPortSource(HKEY_CURRENT_USER, subKey_); }

    std::wstring subKey_;
    HKEY key_ = nullptr;
};

TEST_F(RegistryPortSourceTest, ListsTheDataOfStringValuesOnly) {
    SetString(L"\\Device\\Serial0", L"COM3");
    SetDword(L"Count", 7);
    SetString(L"\\Device\\Serial1", L"COM10");
    SetString(L"Expandable", L"COM7", REG_EXPAND_SZ);
    SetString(L"TooLarge", std::wstring(140, L'C'));  // 282 bytes: more than the listing takes
    SetString(L"\\Device\\VCP0", L"COM4");
    // Only plain REG_SZ values within the size limit come through, in the order written. The
    // DWORD, REG_EXPAND_SZ and oversized values are left out.
    EXPECT_EQ(Source().ListPorts(), (std::vector<std::string>{"COM3", "COM10", "COM4"}));
}

TEST_F(RegistryPortSourceTest, AKeyThatCannotBeOpenedListsNothing) {
    // A missing key gives nullopt rather than an empty list, so callers can tell it apart from a
    // key without values.
    EXPECT_EQ(RegistryPortSource(HKEY_CURRENT_USER, subKey_ + L"\\Missing").ListPorts(),
              std::nullopt);
    SetString(L"Value", L"");
    EXPECT_EQ(Source().ListPorts(), (std::vector<std::string>{""})) << "an empty name is a name";
}

TEST_F(RegistryPortSourceTest, TheBoxShowsTheNamesSortedUpToAnEmptyOne) {
    SetString(L"a", L"COM2");
    SetString(L"b", L"");
    SetString(L"c", L"COM10");
    SetString(L"d", L"COM1");
    // Text already in the buffer stays part of the result; here it ends up last.
    std::u16string text = u"old;";
    ASSERT_TRUE(EnumSerialPorts(Source(), text));
    EXPECT_EQ(text, u"COM1;COM10;;COM2;old;");

    test::FakePortBox box;
    FillPortList(box, Source());
    // FillPortList stops at the empty name in sorted order, so COM2 and any name after it never
    // reach the box.
    EXPECT_EQ(box.entries, (std::vector<std::u16string>{u"COM1", u"COM10"}))
        << "COM2 stands behind the empty name";
}

TEST(PortNameFromRegistryData, EveryNonZeroByteIsOneCharacterOfTheCodePage) {
    struct Case {
        std::vector<std::uint8_t> data;
        std::u16string name;
    };
    const Case cases[] = {
        {{'C', 0, 'O', 0, 'M', 0, '3', 0, 0, 0}, u"COM3"},  // UTF-16 as the registry holds it
        {{'C', 'O', 'M', '5', 0}, u"COM5"},                 // 8-bit data
        {{0xC4, 0x00, 0x80, 0x00}, u"\u00C4\u20AC"},        // U+00C4; 0x80 is the euro sign
        {{0x41, 0x01, 0x42, 0x00}, u"A\u0001B"},            // U+0141 falls apart
        {{0, 0, 0, 0}, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortNameFromRegistryData(c.data), c.name);
    }
}

TEST(SystemSerialComm, ListsTheComPortOfTheSimulatedReader) {
    // Expects the configured port in the raw listing of the system key and, widened to UTF-16, in
    // the filled box.
    FERROTAG_REQUIRE_COM_PORT(port);
    const auto names = RegistryPortSource().ListPorts();
    ASSERT_TRUE(names.has_value()) << "HARDWARE\\DEVICEMAP\\SERIALCOMM cannot be opened";
    EXPECT_NE(std::find(names->begin(), names->end(), port), names->end());

    test::FakePortBox box;
    FillPortList(box, RegistryPortSource());
    EXPECT_NE(
        std::find(box.entries.begin(), box.entries.end(), std::u16string(port.begin(), port.end())),
        box.entries.end());
}

}  // namespace
}  // namespace ferrotag
