// Round trips of one command line over a pseudo-terminal against a minimal answering peer:
// the latency of the link itself (one-byte writes, receive thread, line event), without a
// simulator in the way. Prints median and p99.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "link/PosixPort.h"
#include "link/SerialLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every CR-ended line on the master side with a block-1 read answer.
void AnswerLines(int master, const std::atomic<bool>& stop) {
    // One answer is written for each CR seen, so each command line gets one reply; sizeof answer -
    // 1 leaves out the terminating NUL.
    const char answer[] = "T W 4142434445464748\r";
    char buf[256];
    while (!stop) {
        pollfd p{master, POLLIN, 0};
        // The 50 ms poll time-out lets the loop see stop within that time even when no bytes
        // arrive.
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const ssize_t n = ::read(master, buf, sizeof buf);
        // End of file or a read error ends the peer thread.
        if (n <= 0) {
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\r' && ::write(master, answer, sizeof answer - 1) < 0) {
                return;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 2000 rounds by default; atoi gives 0 for non-numeric text, which runs no round and ends in
    // "no round trip completed".
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const std::string slave = ::ptsname(master);

    std::atomic<bool> stop{false};
    ferrotag::SerialLink link(ferrotag::OpenPosixPort, {});
    if (!link.OpenComPort(slave)) {
        std::fprintf(stderr, "cannot open %s\n", slave.c_str());
        return 1;
    }
    // The peer starts only once the link holds the slave side open.
    std::thread peer(AnswerLines, master, std::cref(stop));

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(rounds));
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        // Clearing the line event before the write keeps an earlier answer from ending this
        // round's wait.
        link.ClearLineEvent();
        // A write error or a wait past one second counts as a failure, and that round's time is
        // left out.
        if (link.WriteCommand(u"RDX 1\r") != 0 || !link.WaitAnswer(std::chrono::seconds(1), 20)) {
            ++failures;
            continue;
        }
        // The time spans clear, write and wait, in microseconds.
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // The peer sees stop within one poll time-out, so the join returns.
    stop = true;
    peer.join();
    link.CloseComPort();
    ::close(master);

    std::sort(micros.begin(), micros.end());
    if (micros.empty()) {
        std::printf("no round trip completed\n");
        return 1;
    }
    const auto at = [&](double q) {
        // Index is q * (n - 1) truncated, not the nearest rank of Percentile: with 2000 values,
        // 0.99 * 1999 = 1979.01 gives index 1979.
        return micros[static_cast<std::size_t>(q * double(micros.size() - 1))];
    };
    std::printf("link round trip over a pty, %zu rounds, %d failed\n", micros.size(), failures);
    std::printf("  median %.1f us   p99 %.1f us   max %.1f us\n", at(0.5), at(0.99), micros.back());
    // Exits 1 if any round failed, even though figures were printed.
    return failures == 0 ? 0 : 1;
}
