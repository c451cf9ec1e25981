/*
 * Tests of the Windows serial port wrapper: the device path it builds and which names it refuses
 * to open. When FERROTAG_TEST_COM_PORT names a port served by the reader simulator, they also
 * cover line settings written and read back, purge and close, and a command written byte by byte
 * that is answered and read back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "link/win/WinPort.h"
#include "win/TestComPort.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

TEST(WinPort, DevicePathReachesEveryPortNumber) {
    // The "\\.\" device-namespace prefix is used for every number, also for COM10 and above, which
    // the bare name does not reach.
    EXPECT_EQ(WinPortDevicePath("COM3"), L"\\\\.\\COM3");
    EXPECT_EQ(WinPortDevicePath("COM10"), L"\\\\.\\COM10");
}

TEST(WinPort, MissingPortsAndDevicesThatAreNoPortDoNotOpen) {
    EXPECT_FALSE(OpenWinPort(""));
    // A port number this high is expected not to exist on the test machine.
    EXPECT_FALSE(OpenWinPort("COM231"));
    EXPECT_FALSE(OpenWinPort("NUL")) << "opens, but is no serial device";
}

TEST(WinPort, TakesTheLineSettingsAndReportsThemBack) {
    FERROTAG_REQUIRE_COM_PORT(name);
    auto port = OpenWinPort(name);
    ASSERT_TRUE(port);
    // Character size and parity are left out: a pseudo-terminal keeps 8 bits without parity.
    LineSettings wanted;
    wanted.BaudRate = 9600;
    wanted.StopBits = kTwoStopBits;
    wanted.fOutX = 1;
    wanted.fInX = 1;
    ASSERT_TRUE(port->SetState(wanted));
    LineSettings back;
    // Zeroing the baud rate first means the check below cannot pass on a value left in the struct.
    back.BaudRate = 0;
    ASSERT_TRUE(port->GetState(back));
    EXPECT_EQ(back.BaudRate, 9600u);
    EXPECT_EQ(back.StopBits, kTwoStopBits);
    EXPECT_EQ(back.fOutX, 1u);
    EXPECT_EQ(back.fInX, 1u);
    // Default settings are put back before the port is closed.
    ASSERT_TRUE(port->SetState(LineSettings{}));
    EXPECT_TRUE(port->Purge());
    EXPECT_TRUE(port->Close());
    EXPECT_TRUE(port->Close()) << "a second close is a no-op";
    // Once closed, the port reports -1 rather than a byte count.
    EXPECT_EQ(port->BytesWaiting(), -1);
}

TEST(WinPort, AByteWrittenIsAnsweredAndWaitsToBeRead) {
    FERROTAG_REQUIRE_COM_PORT(name);
    auto port = OpenWinPort(name);
    ASSERT_TRUE(port);
    ASSERT_TRUE(port->SetState(LineSettings{}));
    ASSERT_TRUE(port->Purge());
    // Just after a purge nothing is waiting, so a 20 ms wait must time out.
    EXPECT_EQ(port->WaitReadable(20ms), Port::Readiness::TimedOut);

    // The string_view covers the three characters without the terminating NUL.
    for (char c : std::string_view("GT\r")) {  // no EM4305 in the field: "XXXXXXXX"
        ASSERT_EQ(port->WriteByte(static_cast<std::uint8_t>(c)), 0);
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    // One byte is read at a time until the CR arrives or two seconds pass; when nothing is
    // waiting, the loop waits up to 5 ms instead of spinning.
    while (answer.find('\r') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (port->BytesWaiting() == 0) {
            port->WaitReadable(5ms);
            continue;
        }
        std::uint8_t byte = 0;
        ASSERT_TRUE(port->ReadByte(byte));
        answer.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(answer, "XXXXXXXX\r");
    // The answer ended at its CR with nothing left behind it.
    EXPECT_EQ(port->BytesWaiting(), 0);
}

}  // namespace
}  // namespace ferrotag
