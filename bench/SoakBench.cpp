// A long run of reader transactions against the simulated reader with faults mixed in at random:
// silence, answers that come late (within and past the time-out), garbage, unsolicited lines
// (between operations and during a wait) and CR LF line ends.
//
//   soak_bench [--transactions N] [--timeout-ms T] [--seed S] [--back-to-back]
//
// Each transaction is a word read "RD n", whose answer names n (word n holds n in every digit),
// so an answer taken for another command's shows. Each follows the reader transaction of the
// program: clear the line event, write the command, wait with the time-out, take the answer,
// clear the line event. After a wait that ran out, or an unsolicited line, the run lets the
// stray lines arrive before the next operation, as the operator's pace does; a line that arrives
// after the next command was written cannot be told from its answer by any reader protocol of
// this kind, so the run does not provoke that. With --back-to-back it does, as a run of word
// reads would: the next command follows at once, and the count of answers taken for another
// command's shows how often that happens (the run then fails by design).
//
// Checks: no answer is ever one for another command; no wait lasts longer than its time-out
// (the largest overrun is printed); the process's resident memory stays flat. Prints counts.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ProcessMemory.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/ReaderSimulator.h"

namespace ferrotag::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultKind;

constexpr std::size_t kWordWidth = 8;  // as the word panel takes an RD answer
constexpr unsigned kPasswordWord = 2;  // never readable
constexpr auto kSettleLimit = 3s;
// A wait that returns this much after its time-out is counted; less is the scheduler's.
constexpr auto kNoticeableOverrun = 5ms;

struct Options {
    std::uint64_t transactions = 100'000;
    std::chrono::milliseconds timeout{25};
    std::uint32_t seed = 20240611;
    bool backToBack = false;
};

enum class Mishap {
    None,
    Silent,
    InTime,       // the answer comes late, but within the time-out
    PastTimeout,  // the answer comes after the time-out
    Garbage,
    CrLf,
    UnsolicitedBefore,  // an unsolicited line between the operations
    UnsolicitedDuring,  // an unsolicited line sent while the command waits
};
constexpr std::array<std::pair<Mishap, const char*>, 8> kMishaps = {{
    {Mishap::None, "none"},
    {Mishap::Silent, "silence"},
    {Mishap::InTime, "late, in time"},
    {Mishap::PastTimeout, "late, past time-out"},
    {Mishap::Garbage, "garbage"},
    {Mishap::CrLf, "CR LF ends"},
    {Mishap::UnsolicitedBefore, "unsolicited between"},
    {Mishap::UnsolicitedDuring, "unsolicited in wait"},
}};

enum class Outcome { Right, NoAnswer, Garbled, Unsolicited, OtherCommands, Unknown };
constexpr std::array<const char*, 6> kOutcomeNames = {"right answer",    "no answer",
                                                      "garbage taken",   "unsolicited taken",
                                                      "OTHER COMMAND'S", "unexplained"};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--transactions" && i + 1 < argc) {
            options.transactions = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--timeout-ms" && i + 1 < argc) {
            options.timeout = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--back-to-back") {
            options.backToBack = true;
        } else {
            std::fprintf(stderr,
                         "usage: soak_bench [--transactions N] [--timeout-ms T] [--seed S] "
                         "[--back-to-back]\n");
            std::exit(2);
        }
    }
    return options;
}

// Word n holds the digit n eight times, so any answer names the command it belongs to, even
// with an LF in front of it and cut to eight characters.
std::uint32_t WordValue(unsigned n) {
    return n * 0x11111111u;
}

sim::SimulatorConfig Reader(std::uint32_t seed) {
    sim::SimulatorConfig config;
    sim::Em4305Transponder em;
    for (unsigned n = 0; n < sim::Em4305Transponder::kWordCount; ++n) {
        em.words[n] = WordValue(n);
    }
    config.em4305 = em;
    config.seed = seed;
    return config;
}

// The word number an answer names: the same hexadecimal digit throughout what is left once a
// leading LF (a CR LF reader's) and the CR LF the link adds are taken off.
std::optional<unsigned> NamedWord(std::u16string_view answer) {
    if (answer.starts_with(u'\n')) {
        answer.remove_prefix(1);
    }
    while (!answer.empty() && (answer.back() == u'\r' || answer.back() == u'\n')) {
        answer.remove_suffix(1);
    }
    if (answer.size() < 6) {
        return std::nullopt;
    }
    const char16_t digit = answer.front();
    if (!std::all_of(answer.begin(), answer.end(), [&](char16_t c) { return c == digit; })) {
        return std::nullopt;
    }
    if (digit >= u'0' && digit <= u'9') {
        return digit - u'0';
    }
    if (digit >= u'A' && digit <= u'F') {
        return digit - u'A' + 10;
    }
    return std::nullopt;
}

// Counts the lines the link completes, so the run can wait for the stray ones.
class LineCount {
  public:
    void Add() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    bool WaitFor(std::uint64_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    std::uint64_t Get() {
        std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

int Run(const Options& options) {
    sim::ReaderSimulator reader(Reader(options.seed));
    LineCount lines;
    SerialLink link(OpenPosixPort, [&lines] { lines.Add(); });
    if (!link.OpenComPort(reader.SlavePath()) || !link.IsReceiving()) {
        std::fprintf(stderr, "cannot open the simulated reader\n");
        return 1;
    }

    std::mt19937 random(options.seed);
    // Weights in per cent.
    std::discrete_distribution<int> pickMishap({60, 6, 6, 4, 6, 8, 5, 5});
    std::uniform_int_distribution<unsigned> pickWord(0, 15);
    const auto inTimeDelay = options.timeout / 3;
    const auto lateDelay = options.timeout + options.timeout / 2;

    std::map<Mishap, std::array<std::uint64_t, 6>> counts;
    std::uint64_t expectedLines = 0;  // lines the reader will have sent
    std::uint64_t unsolicitedSent = 0;
    std::uint64_t settleFailures = 0;
    std::chrono::nanoseconds longestWait{0};
    std::chrono::nanoseconds longestOverrun{-1h};
    std::uint64_t overruns = 0;
    std::chrono::nanoseconds shortestInTimeWait{1h};
    std::vector<std::pair<std::uint64_t, std::size_t>> memory;
    std::vector<std::string> firstFaults;
    unsigned previous = 99;

    // Waits until every line the reader sent has been completed by the link, and has set the
    // line event (which the receive loop does right after the line notice).
    auto settle = [&] {
        if (!lines.WaitFor(expectedLines, kSettleLimit)) {
            ++settleFailures;
        }
        std::this_thread::sleep_for(1ms);
    };

    const auto start = Clock::now();
    for (std::uint64_t t = 0; t < options.transactions; ++t) {
        unsigned n = 0;
        do {
            n = pickWord(random);
        } while (n == kPasswordWord || n == previous);
        previous = n;
        const Mishap mishap = kMishaps[static_cast<std::size_t>(pickMishap(random))].first;

        if (mishap == Mishap::UnsolicitedBefore) {
            reader.SendUnsolicited("No Read");
            ++unsolicitedSent;
            ++expectedLines;
            settle();
        }
        switch (mishap) {
            case Mishap::Silent:
                reader.QueueFault(Fault::Of(FaultKind::Silent));
                break;
            case Mishap::InTime:
                reader.QueueFault(Fault::Delayed(inTimeDelay));
                break;
            case Mishap::PastTimeout:
                reader.QueueFault(Fault::Delayed(lateDelay));
                break;
            case Mishap::Garbage:
                reader.QueueFault(Fault::Of(FaultKind::Garbage));
                break;
            case Mishap::CrLf:
                reader.QueueFault(Fault::Of(FaultKind::CrLf));
                break;
            default:
                break;
        }
        if (mishap != Mishap::Silent) {
            ++expectedLines;
        }

        link.ClearLineEvent();
        const auto begin = Clock::now();
        std::u16string text = u"RD ";
        if (n >= 10) {
            text += u'1';
        }
        text += static_cast<char16_t>(u'0' + n % 10);
        text += u'\r';
        if (link.WriteCommand(text) != 0) {
            std::fprintf(stderr, "transaction %llu: the command could not be written\n",
                         static_cast<unsigned long long>(t));
            return 1;
        }
        if (mishap == Mishap::UnsolicitedDuring) {
            reader.SendUnsolicited("No Read");
            ++unsolicitedSent;
            ++expectedLines;
        }
        const auto answer = link.WaitAnswer(options.timeout, kWordWidth);
        const auto waited = Clock::now() - begin;
        link.ClearLineEvent();

        longestWait = std::max(longestWait, std::chrono::nanoseconds(waited));
        longestOverrun =
            std::max(longestOverrun, std::chrono::nanoseconds(waited - options.timeout));
        if (waited > options.timeout + kNoticeableOverrun) {
            ++overruns;
        }
        if (mishap == Mishap::InTime && answer) {
            shortestInTimeWait = std::min(shortestInTimeWait, std::chrono::nanoseconds(waited));
        }

        Outcome outcome = Outcome::Unknown;
        if (!answer) {
            outcome = Outcome::NoAnswer;
        } else if (const auto named = NamedWord(*answer)) {
            outcome = *named == n ? Outcome::Right : Outcome::OtherCommands;
        } else if (answer->starts_with(u"No Read") || answer->starts_with(u"\nNo Read")) {
            outcome = Outcome::Unsolicited;
        } else if (mishap == Mishap::Garbage) {
            outcome = Outcome::Garbled;
        }
        ++counts[mishap][static_cast<std::size_t>(outcome)];
        if ((outcome == Outcome::OtherCommands || outcome == Outcome::Unknown) &&
            firstFaults.size() < 10) {
            std::string shown;
            for (char16_t c : *answer) {
                shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
            }
            char line[160];
            std::snprintf(line, sizeof line, "transaction %llu, RD %u, %s: answer '%s'",
                          static_cast<unsigned long long>(t), n,
                          kMishaps[static_cast<std::size_t>(mishap)].second, shown.c_str());
            firstFaults.emplace_back(line);
        }

        // A wait that ran out leaves its answer on the way; an unsolicited line in the wait
        // leaves the answer or itself. Both arrive before the next operation begins.
        if ((!answer || mishap == Mishap::UnsolicitedDuring) && !options.backToBack) {
            settle();
        }
        if ((t + 1) % 10'000 == 0 || t == 0) {
            memory.emplace_back(t + 1, ResidentBytes());
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    settle();
    link.CloseComPort();

    std::printf("%llu transactions in %.0f s, time-out %lld ms, seed %u%s\n\n",
                static_cast<unsigned long long>(options.transactions), seconds,
                static_cast<long long>(options.timeout.count()), options.seed,
                options.backToBack ? ", back to back" : "");
    std::printf("%-22s %8s", "fault", "count");
    for (const char* name : kOutcomeNames) {
        std::printf(" %17s", name);
    }
    std::printf("\n");
    std::array<std::uint64_t, 6> totals{};
    for (const auto& [mishap, name] : kMishaps) {
        const auto& row = counts[mishap];
        std::uint64_t sum = 0;
        for (auto c : row) {
            sum += c;
        }
        std::printf("%-22s %8llu", name, static_cast<unsigned long long>(sum));
        for (std::size_t i = 0; i < row.size(); ++i) {
            std::printf(" %17llu", static_cast<unsigned long long>(row[i]));
            totals[i] += row[i];
        }
        std::printf("\n");
    }
    std::printf("%-22s %8llu", "all", static_cast<unsigned long long>(options.transactions));
    for (auto c : totals) {
        std::printf(" %17llu", static_cast<unsigned long long>(c));
    }
    std::printf("\n\n");
    const auto ms = [](std::chrono::nanoseconds d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::printf(
        "longest wait %.2f ms; longest beyond the time-out %.2f ms; waits more than "
        "%.0f ms beyond it: %llu\n",
        ms(longestWait), ms(longestOverrun), ms(kNoticeableOverrun),
        static_cast<unsigned long long>(overruns));
    std::printf("shortest in-time late answer %.2f ms (sent %.0f ms late)\n",
                ms(shortestInTimeWait), ms(inTimeDelay));
    std::printf(
        "unsolicited lines sent %llu; lines completed %llu of %llu sent; settle "
        "time-outs %llu\n\n",
        static_cast<unsigned long long>(unsolicitedSent),
        static_cast<unsigned long long>(lines.Get()),
        static_cast<unsigned long long>(expectedLines),
        static_cast<unsigned long long>(settleFailures));

    // The simulator in this process keeps every command line it received, a string each; what
    // is left once that is taken off is the program's part.
    std::printf("%14s %10s %18s %18s\n", "transactions", "RSS MiB", "sim. log MiB",
                "RSS less log MiB");
    for (const auto& [t, rss] : memory) {
        const double log = static_cast<double>(t) * sizeof(std::string) / 1048576.0;
        std::printf("%14llu %10.2f %18.2f %18.2f\n", static_cast<unsigned long long>(t),
                    rss / 1048576.0, log, rss / 1048576.0 - log);
    }
    for (const auto& fault : firstFaults) {
        std::printf("%s\n", fault.c_str());
    }
    const bool mixedUp = totals[static_cast<std::size_t>(Outcome::OtherCommands)] > 0;
    std::printf(
        "\nanswers taken for another command's: %llu%s\n",
        static_cast<unsigned long long>(totals[static_cast<std::size_t>(Outcome::OtherCommands)]),
        mixedUp ? "  <-- FAULT" : "");
    return mixedUp ? 1 : 0;
}

}  // namespace
}  // namespace ferrotag::bench

int main(int argc, char** argv) {
    return ferrotag::bench::Run(ferrotag::bench::ParseOptions(argc, argv));
}
