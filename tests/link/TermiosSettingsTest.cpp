/*
 * Tests the mapping between line settings and the kernel's termios2 record. The PtyLine cases
 * apply settings through one descriptor and read back through a second one on the same pty, since
 * what the terminal holds is what counts. They cover the rules the mapping enforces: CTS flow puts
 * RTS into mode 2, and zero Xon/Xoff characters stand for the defaults. Refused settings,
 * including those only a pty refuses, must leave the line exactly as before. The pure mapping
 * cases check every character format, the parity bits and the 1% speed tolerance, with no device
 * involved.
 */
#include "link/TermiosSettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "link/LowLatency.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "link/TermiosMapping.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using test::PtyPair;

// The slave side of a pty, opened as the program opens a port, plus a second descriptor on the
// same terminal that reads what is in force.
class PtyLine : public ::testing::Test {
  protected:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of any exec'd child.
    PtyLine() : fd_(::open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~PtyLine() override { ::close(fd_); }

    LineSettings InForce() const {
        // A fresh descriptor shows the state the terminal itself holds.
        const int other = ::open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        LineSettings s;
        // Baud rate 0 is never a valid result, so a read that fails to fill the speed cannot match
        // the expected record.
        s.BaudRate = 0;
        EXPECT_TRUE(ReadLineSettings(other, s));
        ::close(other);
        return s;
    }

    PtyPair pty_;
    int fd_;
};

struct Accepted {
    const char* what;
    LineSettings settings;
};

// Builds the start values changed by one function, so each case states only its difference from
// the defaults.
LineSettings With(void (*change)(LineSettings&)) {
    LineSettings s;
    change(s);
    return s;
}

TEST_F(PtyLine, SettingsTakeEffectAndReadBack) {
    const Accepted cases[] = {
        {"start values", LineSettings{}},
        {"50 baud", With([](LineSettings& s) { s.BaudRate = 50; })},
        {"115200 baud", With([](LineSettings& s) { s.BaudRate = 115200; })},
        {"250000 baud, no such B constant", With([](LineSettings& s) { s.BaudRate = 250000; })},
        {"31250 baud", With([](LineSettings& s) { s.BaudRate = 31250; })},
        {"3000000 baud", With([](LineSettings& s) { s.BaudRate = 3000000; })},
        {"two stop bits", With([](LineSettings& s) { s.StopBits = kTwoStopBits; })},
        {"CTS/RTS", With([](LineSettings& s) {
             s.fOutxCtsFlow = 1;
             s.fRtsControl = 2;
         })},
        {"Xon/Xoff out", With([](LineSettings& s) {
             s.fOutX = 1;
             s.XonChar = kDefaultXonChar;
             s.XoffChar = kDefaultXoffChar;
         })},
        {"Xon/Xoff in, own characters", With([](LineSettings& s) {
             s.fInX = 1;
             s.XonChar = 'Q';
             s.XoffChar = 'S';
         })},
        {"parity checking with NUL for bad bytes", With([](LineSettings& s) {
             s.fParity = 1;
             s.fErrorChar = 1;
         })},
    };
    // All cases go through the same fd in turn, so each read-back must equal the whole record,
    // which shows that nothing from the previous case leaked through.
    for (const Accepted& c : cases) {
        EXPECT_TRUE(ApplyLineSettings(fd_, c.settings)) << c.what;
        EXPECT_EQ(InForce(), c.settings) << c.what;
    }
}

TEST_F(PtyLine, CtsFlowHandsRtsToTheDriverWhateverTheRecordSaysOfIt) {
    // Only the CTS switch is set, and fRtsControl stays 0, yet the line must come back with RTS in
    // mode 2.
    LineSettings loaded;  // a restored profile: CTS switch stored, RTS mode back at zero
    loaded.fOutxCtsFlow = 1;
    ASSERT_TRUE(ApplyLineSettings(fd_, loaded));
    EXPECT_EQ(InForce().fRtsControl, 2u);
}

TEST_F(PtyLine, ZeroXonXoffCharactersMeanDc1AndDc3) {
    LineSettings s;
    s.fOutX = 1;
    s.fInX = 1;
    // Both characters are left at zero, so the read-back must show the default Xon and Xoff.
    ASSERT_TRUE(ApplyLineSettings(fd_, s));
    EXPECT_EQ(InForce().XonChar, kDefaultXonChar);
    EXPECT_EQ(InForce().XoffChar, kDefaultXoffChar);
}

TEST_F(PtyLine, RefusalsLeaveTheLineAsItWas) {
    // The starting state is deliberately not the default, so a refusal that reset the line to its
    // start values would also be caught.
    LineSettings before;
    before.BaudRate = 57600;
    before.StopBits = kTwoStopBits;
    before.fInX = 1;
    before.XonChar = kDefaultXonChar;
    before.XoffChar = kDefaultXoffChar;
    ASSERT_TRUE(ApplyLineSettings(fd_, before));

    const Accepted refused[] = {
        {"one and a half stop bits", With([](LineSettings& s) { s.StopBits = kOne5StopBits; })},
        {"stop bits 3", With([](LineSettings& s) { s.StopBits = 3; })},
        {"9 data bits", With([](LineSettings& s) { s.ByteSize = 9; })},
        {"4 data bits", With([](LineSettings& s) { s.ByteSize = 4; })},
        {"parity 5", With([](LineSettings& s) { s.Parity = 5; })},
        {"0 baud", With([](LineSettings& s) { s.BaudRate = 0; })},
        {"DSR output flow", With([](LineSettings& s) { s.fOutxDsrFlow = 1; })},
        {"DSR sensitivity", With([](LineSettings& s) { s.fDsrSensitivity = 1; })},
        {"DTR handshake", With([](LineSettings& s) { s.fDtrControl = 2; })},
        {"RTS toggle", With([](LineSettings& s) { s.fRtsControl = 3; })},
        {"RTS handshake without CTS", With([](LineSettings& s) { s.fRtsControl = 2; })},
        {"dropping NULs", With([](LineSettings& s) { s.fNull = 1; })},
        {"an error character", With([](LineSettings& s) {
             s.fParity = 1;
             s.fErrorChar = 1;
             s.ErrorChar = '?';
         })},
        {"Xon equal to Xoff", With([](LineSettings& s) {
             s.fOutX = 1;
             s.XonChar = 'A';
             s.XoffChar = 'A';
         })},
        // What termios can do but a pty cannot: it keeps 8 data bits and no parity, so only
        // reading the state back shows the refusal.
        {"7 data bits on a pty", With([](LineSettings& s) { s.ByteSize = 7; })},
        {"even parity on a pty", With([](LineSettings& s) { s.Parity = kEvenParity; })},
        // A pty has no modem lines: holding one off is what it does anyway, raising one is not.
        {"DTR on without a DTR line", With([](LineSettings& s) { s.fDtrControl = 1; })},
        {"RTS on without an RTS line", With([](LineSettings& s) { s.fRtsControl = 1; })},
    };
    // Each refusal must return false and leave the line equal to the starting state. The pty cases
    // only fail after the read-back reveals that the change did not take.
    for (const Accepted& c : refused) {
        EXPECT_FALSE(ApplyLineSettings(fd_, c.settings)) << c.what;
        EXPECT_EQ(InForce(), before) << c.what;
    }
}

TEST(TermiosMapping, EveryCharacterFormatMapsBothWays) {
    // The loops run 5 to 8 data bits, the parity constants from kNoParity through kSpaceParity,
    // and one or two stop bits. One and a half stop bits is left out because it is refused.
    for (std::uint8_t bits = 5; bits <= 8; ++bits) {
        for (std::uint8_t parity = kNoParity; parity <= kSpaceParity; ++parity) {
            for (std::uint8_t stop : {kOneStopBit, kTwoStopBits}) {
                LineSettings s;
                s.ByteSize = bits;
                s.Parity = parity;
                s.StopBits = stop;
                termios2 t{};
                ASSERT_TRUE(LineSettingsToTermios(s, t));
                LineSettings back;
                TermiosToLineSettings(t, back);
                EXPECT_EQ(back, s) << int(bits) << " bits, parity " << int(parity);
            }
        }
    }
}

TEST(TermiosMapping, ParityUsesTheKernelsBits) {
    const struct {
        std::uint8_t parity;
        tcflag_t bits;
    } cases[] = {
        {kNoParity, 0},
        {kOddParity, PARENB | PARODD},
        {kEvenParity, PARENB},
        {kMarkParity, PARENB | PARODD | CMSPAR},
        {kSpaceParity, PARENB | CMSPAR},
    };
    for (const auto& c : cases) {
        LineSettings s;
        s.Parity = c.parity;
        termios2 t{};
        // Starting with all three bits set checks that the mapping clears stale parity bits
        // instead of only adding new ones.
        t.c_cflag = PARENB | PARODD | CMSPAR;  // left over from before
        ASSERT_TRUE(LineSettingsToTermios(s, t));
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.bits) << int(c.parity);
    }
}

TEST(TermiosMapping, SpeedsWithinOnePercentCountAsTaken) {
    termios2 wanted{};
    LineSettings s;
    s.BaudRate = 250000;
    // Worked numbers: 250000 wanted and 252500 in force is exactly 1% off, so it counts as taken.
    // 256000 is 2.4% off and does not count. 0 never counts.
    ASSERT_TRUE(LineSettingsToTermios(s, wanted));
    termios2 actual = wanted;
    actual.c_ospeed = 252500;
    EXPECT_TRUE(LineSettingsTookEffect(wanted, actual));
    actual.c_ospeed = 256000;
    EXPECT_FALSE(LineSettingsTookEffect(wanted, actual));
    actual.c_ospeed = 0;
    EXPECT_FALSE(LineSettingsTookEffect(wanted, actual));
}

TEST(TermiosSettings, RefusedSettingsOpenThePortWithoutReception) {
    // The unary plus turns each captureless lambda into a plain function pointer, so both list
    // entries have one type.
    for (auto refuse : {+[](LineSettings& s) { s.StopBits = kOne5StopBits; },
                        +[](LineSettings& s) { s.ByteSize = 9; }}) {
        PtyPair pty;
        SerialLink link(OpenPosixPort, {});
        refuse(link.m_dcb);
        ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
        EXPECT_TRUE(link.IsOpen());
        EXPECT_FALSE(link.IsReceiving());
        EXPECT_TRUE(link.CloseComPort());
    }
}

TEST(TermiosSettings, LowLatencyOnADeviceWithoutItIsNoError) {
    PtyPair pty;
    const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // On a pty the request fails and reports false, as it does for an invalid descriptor, and the
    // line still accepts settings afterwards.
    EXPECT_FALSE(RequestLowLatency(fd));
    EXPECT_TRUE(ApplyLineSettings(fd, LineSettings{})) << "the line still works";
    ::close(fd);
    EXPECT_FALSE(RequestLowLatency(-1));
}

}  // namespace
}  // namespace ferrotag
