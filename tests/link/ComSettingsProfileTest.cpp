/*
 * Checks storing serial line settings and the port name in one profile section and reading them
 * back. Saving writes a fixed list of integer entries, plus the port text, in a fixed order.
 * Loading cuts each stored integer to its member's width and falls back to start values when an
 * entry is absent or is not a number. The in-memory store records each write, which lets the order
 * be checked.
 */
#include "link/ComSettingsProfile.h"

#include <gtest/gtest.h>

#include "link/MemoryProfileStore.h"

namespace ferrotag {
namespace {

constexpr std::string_view kSection = "COM_Settings";

// Every stored member differs from its start value, so a member that is not saved or not loaded
// shows up as a mismatch.
LineSettings Unusual() {
    LineSettings s;
    s.BaudRate = 250000;
    s.ByteSize = 7;
    s.Parity = kMarkParity;
    s.StopBits = kTwoStopBits;
    s.fBinary = 0;
    s.fParity = 1;
    s.fOutxCtsFlow = 1;
    s.fOutxDsrFlow = 1;
    s.fDtrControl = 2;
    s.fDsrSensitivity = 1;
    s.fTXContinueOnXoff = 1;
    s.fOutX = 1;
    s.fInX = 1;
    return s;
}

TEST(ComSettingsProfile, SavesTheListedEntriesInOrderAndLoadsThemBack) {
    MemoryProfileStore store;
    LineSettings saved = Unusual();
    saved.fRtsControl = 3;  // not stored: a restart starts these from zero
    saved.fNull = 1;
    saved.fAbortOnError = 1;
    saved.ErrorChar = 'e';
    saved.XonChar = 'x';
    SaveComSettings(store, "ttyUSB0", saved);

    std::vector<std::string> order;
    for (const auto& [section, entry] : store.Writes()) {
        EXPECT_EQ(section, kSection);
        order.push_back(entry);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"COM_Port", "Baudrate", "ByteSize", "Parity",
                                               "StopBits", "fBinary", "fParity", "fOutxCtsFlow",
                                               "fOutxDsrFlow", "fDtrControl", "fDsrSensitivity",
                                               "fTXContinueOnXoff", "fOutX", "fInX"}));
    EXPECT_EQ(store.GetProfileString(kSection, "COM_Port"), u"ttyUSB0");
    EXPECT_EQ(store.GetProfileString(kSection, "Baudrate"), u"") << "numbers are integers";

    EXPECT_EQ(LoadStoredPortName(store), u"ttyUSB0");
    // Loading starts from the saved struct rather than a fresh one, so the comparison below shows
    // which unstored members loading resets.
    LineSettings loaded = saved;
    LoadLineSettings(store, loaded);
    LineSettings expected = Unusual();
    expected.XonChar = 'x';  // unstored members other than these four keep their values
    EXPECT_EQ(loaded, expected);
}

TEST(ComSettingsProfile, NothingIsSavedWithoutAPortName) {
    MemoryProfileStore store;
    SaveComSettings(store, "", Unusual());
    EXPECT_TRUE(store.Writes().empty());
}

TEST(ComSettingsProfile, AbsentSectionGivesTheStartValues) {
    MemoryProfileStore store;
    store.WriteProfileInt("Other", "Baudrate", 9600);
    LineSettings loaded = Unusual();
    loaded.ErrorChar = 'e';
    LoadLineSettings(store, loaded);
    // When the section is missing, every member goes back to its start value, including ErrorChar,
    // which is never stored. An entry under another section does not count.
    EXPECT_EQ(loaded, LineSettings{});
    EXPECT_EQ(LoadStoredPortName(store), u"");
}

TEST(ComSettingsProfile, StoredValuesAreCutToTheirMembersWidths) {
    struct Case {
        const char* entry;
        std::int32_t stored;
        std::uint32_t (*member)(const LineSettings&);
        std::uint32_t expected;
    };
    // Each member keeps only the low bits of its stored integer. 264 is 0x108, so ByteSize gets 8.
    // -1 gives Parity 255 and BaudRate 0xFFFFFFFF. 6 in the two-bit fDtrControl gives 2. 3 in the
    // one-bit fOutX gives 1, and -2 in fInX gives 0.
    const Case cases[] = {
        {"ByteSize", 264, [](const LineSettings& s) -> std::uint32_t { return s.ByteSize; }, 8},
        {"Parity", -1, [](const LineSettings& s) -> std::uint32_t { return s.Parity; }, 255},
        {"StopBits", 0x102, [](const LineSettings& s) -> std::uint32_t { return s.StopBits; }, 2},
        {"fDtrControl", 6, [](const LineSettings& s) -> std::uint32_t { return s.fDtrControl; }, 2},
        {"fDtrControl", 2, [](const LineSettings& s) -> std::uint32_t { return s.fDtrControl; }, 2},
        {"fBinary", 2, [](const LineSettings& s) -> std::uint32_t { return s.fBinary; }, 0},
        {"fOutX", 3, [](const LineSettings& s) -> std::uint32_t { return s.fOutX; }, 1},
        {"fInX", -2, [](const LineSettings& s) -> std::uint32_t { return s.fInX; }, 0},
        {"Baudrate", -1, [](const LineSettings& s) -> std::uint32_t { return s.BaudRate; },
         0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        MemoryProfileStore store;
        store.WriteProfileInt(kSection, c.entry, c.stored);
        LineSettings loaded;
        LoadLineSettings(store, loaded);
        EXPECT_EQ(c.member(loaded), c.expected) << c.entry << " stored as " << c.stored;
    }
}

TEST(ComSettingsProfile, ATextWhereANumberBelongsReadsAsTheDefault) {
    MemoryProfileStore store;
    store.WriteProfileString(kSection, "Baudrate", u"fast");
    store.WriteProfileInt(kSection, "COM_Port", 3);
    LineSettings loaded;
    LoadLineSettings(store, loaded);
    // A Baudrate stored as text loads as 19200, and a port name stored as an integer reads back as
    // empty.
    EXPECT_EQ(loaded.BaudRate, 19200u);
    EXPECT_EQ(LoadStoredPortName(store), u"");
}

}  // namespace
}  // namespace ferrotag
