// A reader that streams unsolicited lines for an hour at full line speed, compressed: the lines
// go through the link's real receive loop as fast as it takes them, and at checkpoints the
// benchmark measures what the window would pay per line at that point.
//
//   stream_bench [--lines N] [--line-rate L]
//
// Per checkpoint: lines so far (and the stream time they stand for at L lines a second;
// 19200 baud and 10-byte lines give 1920), the received text's length, the process's resident
// memory, the receive loop's rate over the last stretch, and the cost of the copy of the
// received text that the window's terminal refresh takes for every line. The window keeps up
// only while that copy (plus its own drawing) stays under 1/L seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ProcessMemory.h"
#include "StreamFeed.h"
#include "link/SerialLink.h"

namespace ferrotag::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
    std::uint64_t lines = 7'000'000;
    double lineRate = 1920;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--lines" && i + 1 < argc) {
            options.lines = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--line-rate" && i + 1 < argc) {
            options.lineRate = std::strtod(argv[++i], nullptr);
        } else {
            std::fprintf(stderr, "usage: stream_bench [--lines N] [--line-rate L]\n");
            std::exit(2);
        }
    }
    return options;
}

std::vector<std::uint64_t> Checkpoints(std::uint64_t total) {
    std::vector<std::uint64_t> points;
    for (std::uint64_t p :
         {10'000ull, 100'000ull, 500'000ull, 1'000'000ull, 2'000'000ull, 4'000'000ull}) {
        if (p < total) {
            points.push_back(p);
        }
    }
    points.push_back(total);
    return points;
}

// The median time of the copy of the received text that the window takes per line.
double RefreshCopyMicros(const SerialLink& link, std::size_t& copied) {
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        const std::u16string copy = link.ReceivedText();
        const auto took = Clock::now() - start;
        copied += copy.size();
        times.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    std::nth_element(times.begin(), times.begin() + 7, times.end());
    return times[7];
}

int Run(const Options& options) {
    StreamFeed feed;
    SerialLink link(feed.Opener(), {});
    if (!link.OpenComPort("STREAM") || !link.IsReceiving()) {
        std::fprintf(stderr, "the link did not open the stream\n");
        return 1;
    }
    const std::size_t rssAtStart = ResidentBytes();
    std::printf(
        "Unsolicited stream of %zu-byte lines through the receive loop, %.0f lines/s "
        "taken as full line speed\n",
        StreamFeed::kLineBytes, options.lineRate);
    std::printf("resident at start %.1f MiB\n\n", rssAtStart / 1048576.0);
    std::printf("%10s %9s %12s %10s %14s %16s %10s\n", "lines", "stream", "text chars", "RSS MiB",
                "receive lines/s", "refresh copy us", "keeps up");

    std::uint64_t done = 0;
    std::size_t copied = 0;
    for (std::uint64_t point : Checkpoints(options.lines)) {
        const auto start = Clock::now();
        feed.Release(point - done);
        if (!feed.WaitDrained(600s)) {
            std::fprintf(stderr, "the receive loop stopped taking lines\n");
            return 1;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double rate = static_cast<double>(point - done) / seconds;
        done = point;
        // The last line has been read; let the receive loop finish handing it on.
        std::this_thread::sleep_for(20ms);
        const double copy = RefreshCopyMicros(link, copied);
        const double streamMinutes = static_cast<double>(point) / options.lineRate / 60.0;
        std::printf("%10llu %7.1fmin %12zu %10.1f %14.0f %16.1f %10s\n",
                    static_cast<unsigned long long>(point), streamMinutes,
                    link.ReceivedTextLength(), ResidentBytes() / 1048576.0, rate, copy,
                    copy < 1e6 / options.lineRate ? "yes" : "NO");
        std::fflush(stdout);
    }
    const std::u16string text = link.ReceivedText();
    const std::string last = StreamFeed::Line(options.lines - 1);
    const std::u16string lastLine(last.begin(), last.end() - 1);
    std::printf("\n%zu characters copied in the refresh measurements\n", copied);
    std::printf("the received text ends with the last line sent: %s\n",
                text.ends_with(lastLine + u"\r\n") ? "yes" : "NO");
    link.CloseComPort();
    return 0;
}

}  // namespace
}  // namespace ferrotag::bench

int main(int argc, char** argv) {
    return ferrotag::bench::Run(ferrotag::bench::ParseOptions(argc, argv));
}
