// The settings loader over a store filled with arbitrary values (of either type, absent, or
// under stray names): the record is always one the program can work with, loading is stable
// across a save, and the record goes onto termios or is refused without harm.
#include <asm/termbits.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "link/ComSettingsProfile.h"
#include "link/MemoryProfileStore.h"
#include "link/PortNames.h"
#include "link/TermiosMapping.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

constexpr std::array<std::string_view, 16> kEntries = {
    "COM_Port",     "Baudrate",    "ByteSize",        "Parity",
    "StopBits",     "fBinary",     "fParity",         "fOutxCtsFlow",
    "fOutxDsrFlow", "fDtrControl", "fDsrSensitivity", "fTXContinueOnXoff",
    "fOutX",        "fInX",        "fRtsControl",     "baudrate",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    MemoryProfileStore store;
    while (!in.Empty()) {
        const std::uint8_t pick = in.Byte();
        const std::string_view entry = kEntries[pick % kEntries.size()];
        const std::string_view section = (pick & 0x80) != 0 ? "Other" : kComSettingsSection;
        if ((pick & 0x40) != 0) {
            store.WriteProfileString(section, entry, in.Text(16));
        } else {
            store.WriteProfileInt(section, entry, in.Int());
        }
    }

    LineSettings settings;
    settings.XonChar = 0x11;
    settings.fRtsControl = 3;
    settings.fNull = 1;
    settings.ErrorChar = 'E';
    LoadLineSettings(store, settings);
    Require(settings.fNull == 0 && settings.fRtsControl == 0 && settings.fAbortOnError == 0 &&
                settings.ErrorChar == 0,
            "members that are not stored are cleared");
    Require(settings.XonChar == 0x11, "other unstored members are kept");

    // What a close request would store, loaded again, is the same record.
    const std::u16string stored = LoadStoredPortName(store);
    const std::string name = stored.empty() ? std::string("COM1") : PortTextToName(stored);
    if (!name.empty()) {
        MemoryProfileStore saved;
        SaveComSettings(saved, name, settings);
        LineSettings reloaded = settings;
        LoadLineSettings(saved, reloaded);
        Require(reloaded == settings, "load after save gives the same record");
        Require(LoadStoredPortName(saved) == PortNameToText(name), "the port name is kept");
    }

    // Opening the port puts the record onto termios; odd values must be refused, not crash.
    termios2 t{};
    if (LineSettingsToTermios(settings, t)) {
        LineSettings back = settings;
        TermiosToLineSettings(t, back);
        termios2 again{};
        Require(LineSettingsToTermios(back, again), "a record read back is taken again");
        Require(again.c_cflag == t.c_cflag && again.c_iflag == t.c_iflag &&
                    again.c_ospeed == t.c_ospeed && again.c_ispeed == t.c_ispeed,
                "a record read back maps onto the same termios");
    }
    return 0;
}
