/*
 * Checks the port opener against a pseudo-terminal pair. A held port refuses a second open, both
 * in the same process and in a forked child that runs without root, and closing frees it again.
 * Non-terminals and missing paths are refused. The start settings read back as 19200 baud, 8 bits,
 * no parity and one stop bit, and bare device names are placed under /dev.
 */
#include "link/PosixPort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using test::PtyPair;

TEST(PosixPort, SecondOpenOfTheSamePortFails) {
    PtyPair pty;
    auto first = OpenPosixPort(pty.SlavePath());
    ASSERT_TRUE(first);
    EXPECT_FALSE(OpenPosixPort(pty.SlavePath())) << "a held port is busy, even for root";
    ASSERT_TRUE(first->Close());
    EXPECT_TRUE(OpenPosixPort(pty.SlavePath())) << "closing frees the port";
}

TEST(PosixPort, SecondOpenFailsForAnUnprivilegedProcessToo) {
    PtyPair pty;
    ::chmod(pty.SlavePath().c_str(), 0666);  // so only exclusivity can refuse the child
    auto held = OpenPosixPort(pty.SlavePath());
    ASSERT_TRUE(held);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the child first switches to another uid so that privilege cannot win over
        // exclusivity. Exit 3 means that switch failed, 1 means the second open succeeded, and 0
        // is the expected refusal.
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            ::_exit(3);
        }
        ::_exit(OpenPosixPort(pty.SlavePath()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child got the port that another process holds";
}

TEST(PosixPort, OnlyTerminalsOpen) {
    EXPECT_FALSE(OpenPosixPort("/dev/null"));
    EXPECT_FALSE(OpenPosixPort("/dev/ferrotag-no-such-port"));
}

TEST(PosixPort, StartValuesApplyAndReadBack) {
    PtyPair pty;
    auto port = OpenPosixPort(pty.SlavePath());
    ASSERT_TRUE(port);
    const LineSettings defaults;
    ASSERT_TRUE(port->SetState(defaults));
    LineSettings back;
    // These fields are zeroed first, so the read-back must really write them rather than leave the
    // constructor's values in place.
    back.BaudRate = 0;
    back.ByteSize = 0;
    ASSERT_TRUE(port->GetState(back));
    EXPECT_EQ(back.BaudRate, 19200u);
    EXPECT_EQ(back.ByteSize, 8);
    EXPECT_EQ(back.Parity, kNoParity);
    EXPECT_EQ(back.StopBits, kOneStopBit);
}

TEST(PosixPort, DeviceNamesResolveUnderDev) {
    EXPECT_EQ(PortDevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath("/dev/pts/3"), "/dev/pts/3");
}

}  // namespace
}  // namespace ferrotag
