// Reader transactions of the serial link against the reader simulator over a pty, beside two
// yardsticks run in the same process: the receive design the link replaced (a plain 5 ms sleep
// whenever no byte waits) and a pyserial client.
//
//   transaction_bench            "RDX 1" round trips: rate, median, p99, idle CPU of the
//                                receive thread
//   transaction_bench --paced    the simulator keeps to 19200 baud; a 16-word EM4305 read
//                                (TS 0, GT, RD n) against the time its bytes need on the wire
//
// Prints a table, where our time goes, and the goals beside the figures; it asserts none of
// them. Run it on a quiet machine: on a loaded one every client's tail is the scheduler's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LatencySummary.h"
#include "PyserialRun.h"
#include "SleepPollingClient.h"
#include "TaskCpu.h"
#include "link/AnsiCodePage.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/LineTiming.h"
#include "readersim/ReaderSimulator.h"
#include "words/WordTimeouts.h"

namespace ferrotag::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view kRdxAnswer = "T W 4142434445464748";
constexpr std::chrono::milliseconds kRdxTimeout{3840};
constexpr std::size_t kRdxWidth = 20;

// Goals, printed beside the figures.
constexpr double kGoalMedianMs = 0.15;
constexpr double kGoalP99Ms = 0.5;
constexpr double kGoalVsReference = 30.0;
constexpr double kGoalVsPyserial = 1.2;
constexpr double kGoalPacedOverPercent = 5.0;

struct Options {
    std::size_t rounds = 2000;
    std::size_t referenceRounds = 200;
    std::size_t repeats = 3;
    std::size_t warmup = 50;
    std::size_t pacedRuns = 10;
    std::chrono::milliseconds idle{2000};
    bool paced = false;
    bool pyserial = true;
    std::string python = "/usr/bin/python3";
    std::string pyserialScript = PYSERIAL_CLIENT_SCRIPT;
};

// Figures taken on a busy machine say more with its load beside them.
void PrintMachine() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0;
    loadavg >> one;
    std::printf("%u cores, load average %.2f at the start\n\n", std::thread::hardware_concurrency(),
                one);
}

void PrintUsage() {
    std::printf(
        "usage: transaction_bench [--paced] [--rounds N] [--reference-rounds N] [--repeat K]\n"
        "                         [--runs N]\n"
        "                         [--idle-ms MS] [--python PATH] [--pyserial-script PATH]\n"
        "                         [--no-pyserial]\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto number = [&] {
            return static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        };
        if (arg == "--paced") {
            options.paced = true;
        } else if (arg == "--no-pyserial") {
            options.pyserial = false;
        } else if (arg == "--rounds" && hasValue) {
            options.rounds = std::max<std::size_t>(1, number());
        } else if (arg == "--reference-rounds" && hasValue) {
            options.referenceRounds = std::max<std::size_t>(1, number());
        } else if (arg == "--repeat" && hasValue) {
            options.repeats = std::max<std::size_t>(1, number());
        } else if (arg == "--runs" && hasValue) {
            options.pacedRuns = std::max<std::size_t>(1, number());
        } else if (arg == "--idle-ms" && hasValue) {
            options.idle = std::chrono::milliseconds(number());
        } else if (arg == "--python" && hasValue) {
            options.python = argv[++i];
        } else if (arg == "--pyserial-script" && hasValue) {
            options.pyserialScript = argv[++i];
        } else {
            PrintUsage();
            return std::nullopt;
        }
    }
    return options;
}

// One command of a round and what its answer, cut to the width, must be.
struct Exchange {
    std::string command;  // without its CR
    std::chrono::milliseconds timeout;
    std::size_t width;
    std::string expected;
    std::size_t answerBytes = 0;  // of the whole answer line, CR included
};

// When one exchange passed its steps.
struct ExchangeTimes {
    Clock::time_point start;    // before the line event is cleared
    Clock::time_point written;  // WriteCommand returned
    Clock::time_point answered;
};

using ExchangeObserver = std::function<void(std::size_t index, const ExchangeTimes&)>;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the exchanges of a round as the reader transaction does, round after round: clear the
// line event, write the command, wait for its answer. A round counts only when every answer came
// and was the expected one. The observer sees every exchange of the rounds that count.
template <class Client>
RoundSamples RunRounds(Client& client, const std::vector<Exchange>& exchanges, std::size_t warmup,
                       std::size_t rounds, const ExchangeObserver& observe = {}) {
    std::vector<std::u16string> commands;
    std::vector<std::u16string> expected;
    for (const auto& exchange : exchanges) {
        commands.push_back(AnsiBytesToText(exchange.command + "\r"));
        expected.push_back(AnsiBytesToText(exchange.expected));
    }
    RoundSamples samples;
    samples.ms.reserve(rounds);
    Clock::time_point measuredStart;
    for (std::size_t round = 0; round < warmup + rounds; ++round) {
        const bool measured = round >= warmup;
        if (round == warmup) {
            measuredStart = Clock::now();
        }
        const auto roundStart = Clock::now();
        bool ok = true;
        for (std::size_t i = 0; i < exchanges.size(); ++i) {
            ExchangeTimes times;
            times.start = Clock::now();
            client.ClearLineEvent();
            if (client.WriteCommand(commands[i]) != 0) {
                ok = false;
                continue;
            }
            times.written = Clock::now();
            const auto answer = client.WaitAnswer(exchanges[i].timeout, exchanges[i].width);
            times.answered = Clock::now();
            ok = ok && answer && *answer == expected[i];
            if (measured && observe) {
                observe(i, times);
            }
        }
        if (!measured) {
            continue;
        }
        if (ok) {
            samples.ms.push_back(Ms(Clock::now() - roundStart));
        } else {
            ++samples.failures;
        }
    }
    samples.elapsed = Clock::now() - measuredStart;
    return samples;
}

sim::SimulatorConfig HdxReader() {
    sim::SimulatorConfig config;
    sim::HdxTransponder hdx;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    config.hdx = hdx;
    return config;
}

std::string WordHex(std::uint32_t word) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", word);
    return text;
}

sim::Em4305Transponder SampleEm4305() {
    sim::Em4305Transponder em;
    for (std::uint32_t i = 0; i < sim::Em4305Transponder::kWordCount; ++i) {
        em.words[i] = 0x1A2B3C00u + i * 0x01010101u;
    }
    em.words[sim::Em4305Transponder::kProtectionWord1] = 0;
    em.words[sim::Em4305Transponder::kProtectionWord2] = 0;
    return em;
}

// The commands of a read run of all words, each waiting for its answer line. The password word
// is not read: it never reads back.
std::vector<Exchange> WordReadRun(const sim::Em4305Transponder& em) {
    const WordTimeouts timeouts;
    std::vector<Exchange> run{
        {"TS 0", timeouts.tagMode, 1, "O", 3},
        {"GT", timeouts.queryTag, 8, WordHex(em.words[sim::Em4305Transponder::kUidWord]), 9}};
    for (unsigned n = 0; n < sim::Em4305Transponder::kWordCount; ++n) {
        if (n != sim::Em4305Transponder::kPasswordWord) {
            run.push_back(
                {"RD " + std::to_string(n), timeouts.readWord, 8, WordHex(em.words[n]), 9});
        }
    }
    return run;
}

std::vector<std::string> CommandsOf(const std::vector<Exchange>& exchanges) {
    std::vector<std::string> commands;
    for (const auto& exchange : exchanges) {
        commands.push_back(exchange.command);
    }
    return commands;
}

// One row of the table.
struct Row {
    std::string client;
    std::optional<RoundSamples> samples;
    std::optional<IdleLoad> idle;
    std::string note;  // instead of figures, or after them
};

// Median and p99 of one step of our round trips, in microseconds.
struct StepFigures {
    std::vector<double> us;
    void Add(Clock::duration d) {
        us.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    std::string Text() {
        std::sort(us.begin(), us.end());
        char text[64];
        std::snprintf(text, sizeof text, "%7.1f %7.1f", Percentile(us, 0.5), Percentile(us, 0.99));
        return text;
    }
};

// Where the time of our round trips goes, taken from timestamps on all three threads.
struct StepBreakdown {
    StepFigures write;    // WriteCommand: six one-byte writes
    StepFigures reader;   // last byte written to the simulator's answer written back
    StepFigures receive;  // answer written to line completed on the receive thread
    StepFigures wake;     // line event set to WaitAnswer returned
    StepFigures whole;    // the round trip these steps make up
    std::size_t unstamped = 0;
};

std::int64_t Ticks(Clock::time_point t) {
    return t.time_since_epoch().count();
}
Clock::time_point FromTicks(std::int64_t ticks) {
    return Clock::time_point(Clock::duration(ticks));
}

Row RunOurs(const Options& options, StepBreakdown& steps, bool measureIdle) {
    std::atomic<std::int64_t> answerWritten{0};
    std::atomic<std::int64_t> lineCompleted{0};
    auto config = HdxReader();
    // Called on the simulator's thread once the answer to the command is written out.
    config.onCommand = [&](std::string_view) { answerWritten = Ticks(Clock::now()); };
    sim::ReaderSimulator reader(config);

    const auto before = TaskIds();
    SerialLink link(OpenPosixPort, [&] { lineCompleted = Ticks(Clock::now()); });
    if (!link.OpenComPort(reader.SlavePath()) || !link.IsReceiving()) {
        return {"SerialLink (ours)", std::nullopt, std::nullopt, "cannot open the port"};
    }
    // The receive thread is the one thread that opening the link added.
    const auto added = NewTasks(before, TaskIds());

    const std::vector<Exchange> rdx{{"RDX 1", kRdxTimeout, kRdxWidth, std::string(kRdxAnswer)}};
    Row row{"SerialLink (ours)", std::nullopt, std::nullopt, ""};
    const auto observe = [&](std::size_t, const ExchangeTimes& t) {
        // The simulator stamps after its write returns; the receive thread may have taken the
        // answer before that. Give the stamp a moment, and leave the round out without it.
        const auto waitUntil = Clock::now() + 2ms;
        while (answerWritten < Ticks(t.start) && Clock::now() < waitUntil) {
            std::this_thread::yield();
        }
        const auto written = FromTicks(answerWritten);
        const auto completed = FromTicks(lineCompleted);
        if (written < t.start) {
            ++steps.unstamped;
            return;
        }
        steps.write.Add(t.written - t.start);
        steps.reader.Add(written - t.written);
        steps.receive.Add(completed - written);
        steps.wake.Add(t.answered - completed);
        steps.whole.Add(t.answered - t.start);
    };
    row.samples = RunRounds(link, rdx, options.warmup, options.rounds, observe);
    if (!measureIdle) {
        return row;
    }
    if (added.size() == 1) {
        row.idle = MeasureIdleLoad(added.front(), options.idle);
    } else {
        row.note = "receive thread not found";
    }
    return row;
}

Row RunReference(const Options& options, const std::vector<Exchange>& exchanges,
                 const sim::SimulatorConfig& config, std::size_t warmup, std::size_t rounds,
                 bool measureIdle) {
    sim::ReaderSimulator reader(config);
    auto port = OpenPosixPort(reader.SlavePath());
    if (!port || !port->SetState(LineSettings{})) {
        return {"5 ms sleep reference", std::nullopt, std::nullopt, "cannot open the port"};
    }
    SleepPollingClient client(std::move(port));
    Row row{"5 ms sleep reference", std::nullopt, std::nullopt, ""};
    row.samples = RunRounds(client, exchanges, warmup, rounds);
    if (measureIdle) {
        row.idle = MeasureIdleLoad(client.ReceiveThreadId(), options.idle);
    }
    return row;
}

Row RunPyserialClient(const Options& options, const std::vector<Exchange>& exchanges,
                      const sim::SimulatorConfig& config, std::size_t warmup, std::size_t rounds,
                      bool byteWrites) {
    Row row{byteWrites ? "pyserial, 1-byte writes" : "pyserial, one write/line", std::nullopt,
            std::nullopt, ""};
    sim::ReaderSimulator reader(config);
    PyserialRequest request{options.python,
                            options.pyserialScript,
                            reader.SlavePath(),
                            CommandsOf(exchanges),
                            rounds,
                            warmup,
                            byteWrites};
    const auto result = RunPyserial(request);
    if (!result.ok) {
        row.note = result.error;
        return row;
    }
    row.samples = result.samples;
    row.note = "no receive thread";
    return row;
}

std::string Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Each client's runs of all turns pooled into one row, and its median and p99 of each turn.
std::vector<Row> PoolTurns(const std::vector<std::vector<Row>>& turns,
                           std::vector<std::string>& perRepeat) {
    std::vector<Row> rows;
    for (std::size_t client = 0; !turns.empty() && client < turns.front().size(); ++client) {
        Row row = turns.front()[client];
        std::vector<RoundSamples> samples;
        std::string figures;
        for (const auto& turn : turns) {
            if (const auto& run = turn[client]; run.samples) {
                samples.push_back(*run.samples);
                const auto s = Summarise(*run.samples);
                char text[48];
                std::snprintf(text, sizeof text, "  %7.3f / %7.3f", s.medianMs, s.p99Ms);
                figures += text;
            }
        }
        row.samples = samples.empty() ? std::nullopt : std::optional(Pool(samples));
        rows.push_back(std::move(row));
        perRepeat.push_back(figures);
    }
    return rows;
}

void PrintPerRepeat(const std::vector<Row>& rows, const std::vector<std::string>& perRepeat) {
    std::printf("\nmedian / p99 ms of each repeat\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::printf("  %-24s%s\n", rows[i].client.c_str(), perRepeat[i].c_str());
    }
}

void PrintRoundTrips(const Options& options) {
    StepBreakdown steps;
    const std::vector<Exchange> rdx{{"RDX 1", kRdxTimeout, kRdxWidth, std::string(kRdxAnswer)}};
    std::vector<std::vector<Row>> turns;
    for (std::size_t repeat = 0; repeat < options.repeats; ++repeat) {
        const bool first = repeat == 0;
        std::vector<Row> turn;
        turn.push_back(RunOurs(options, steps, first));
        turn.push_back(RunReference(options, rdx, HdxReader(), options.warmup / 10,
                                    options.referenceRounds, first));
        if (options.pyserial) {
            turn.push_back(
                RunPyserialClient(options, rdx, HdxReader(), options.warmup, options.rounds, true));
            turn.push_back(RunPyserialClient(options, rdx, HdxReader(), options.warmup,
                                             options.rounds, false));
        }
        turns.push_back(std::move(turn));
    }
    std::vector<std::string> perRepeat;
    const auto rows = PoolTurns(turns, perRepeat);

    std::optional<LatencySummary> ours;
    if (rows.front().samples) {
        ours = Summarise(*rows.front().samples);
    }
    std::printf(
        "\"RDX 1\" round trips over a pty against the reader simulator (no pacing),\n"
        "%zu repeats with the clients taking turns, pooled\n\n",
        options.repeats);
    std::printf("%-26s %7s %9s %10s %9s %9s %8s  %s\n", "client", "rounds", "rt/s", "median ms",
                "p99 ms", "max ms", "ratio", "receive thread idle");
    std::vector<std::optional<LatencySummary>> summaries;
    for (const auto& row : rows) {
        summaries.push_back(row.samples ? std::optional(Summarise(*row.samples)) : std::nullopt);
        if (!summaries.back()) {
            std::printf("%-26s %s\n", row.client.c_str(), row.note.c_str());
            continue;
        }
        const auto& s = *summaries.back();
        const double ratio = ours && ours->medianMs > 0 ? s.medianMs / ours->medianMs : 0;
        std::string idle = row.note;
        if (row.idle) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f %% CPU, %.0f wakeups/s", row.idle->cpuPercent,
                          row.idle->wakeupsPerSecond);
            idle = text;
        }
        std::printf(
            "%-26s %7zu %9.0f %10.3f %9.3f %9.3f %7.1fx  %s%s\n", row.client.c_str(), s.rounds,
            s.perSecond, s.medianMs, s.p99Ms, s.maxMs, ratio, idle.c_str(),
            s.failures != 0 ? (" (" + std::to_string(s.failures) + " failed)").c_str() : "");
    }
    std::printf("(ratio: the client's median over ours; idle over %lld ms with the port open)\n",
                static_cast<long long>(options.idle.count()));
    PrintPerRepeat(rows, perRepeat);

    std::printf("\nwhere our round trip goes (us)       median     p99\n");
    std::printf("  WriteCommand, 6 one-byte writes  %s\n", steps.write.Text().c_str());
    std::printf("  last byte out -> answer written  %s   (pty and simulator)\n",
                steps.reader.Text().c_str());
    std::printf("  answer written -> line complete  %s   (receive thread)\n",
                steps.receive.Text().c_str());
    std::printf("  line event set -> WaitAnswer out %s   (hand-over)\n", steps.wake.Text().c_str());
    std::printf("  whole round trip                 %s   (%zu rounds, %zu without a stamp)\n",
                steps.whole.Text().c_str(), steps.whole.us.size(), steps.unstamped);

    if (!ours) {
        return;
    }
    std::printf("\ngoals\n");
    std::printf("  median <= %.2f ms: %s (%.3f ms)\n", kGoalMedianMs,
                Verdict(ours->medianMs <= kGoalMedianMs).c_str(), ours->medianMs);
    std::printf("  p99 <= %.2f ms: %s (%.3f ms)\n", kGoalP99Ms,
                Verdict(ours->p99Ms <= kGoalP99Ms).c_str(), ours->p99Ms);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!summaries[i] || ours->medianMs <= 0) {
            continue;
        }
        const double goal = i == 1 ? kGoalVsReference : kGoalVsPyserial;
        const double ratio = summaries[i]->medianMs / ours->medianMs;
        std::printf("  >= %.1fx faster than %s: %s (%.1fx)\n", goal, rows[i].client.c_str(),
                    Verdict(ratio >= goal).c_str(), ratio);
    }
}

// Where ours spends the time beyond the wire time of each command, from the stamps of the
// simulator (command read) and the receive thread (line completed).
struct PacedSteps {
    StepFigures handOver;      // line completed to WaitAnswer returned
    StepFigures nextWrite;     // to the next command written
    StepFigures commandTaken;  // to the simulator having read it
    StepFigures lastByte;      // the answer's last byte due on the wire to line completed
    StepFigures overWire;      // line to line, beyond the wire time
};

Row RunOursPaced(const sim::SimulatorConfig& config, const std::vector<Exchange>& run,
                 std::size_t runs, PacedSteps& steps, double& bytesPerRun) {
    std::atomic<std::int64_t> commandRead{0};
    std::atomic<std::int64_t> lineCompleted{0};
    auto stamped = config;
    stamped.onCommand = [&](std::string_view) { commandRead = Ticks(Clock::now()); };
    sim::ReaderSimulator reader(stamped);
    SerialLink link(OpenPosixPort, [&] { lineCompleted = Ticks(Clock::now()); });
    if (!link.OpenComPort(reader.SlavePath()) || !link.IsReceiving()) {
        return {"SerialLink (ours)", std::nullopt, std::nullopt, "cannot open the port"};
    }
    RunRounds(link, run, 1, 0);

    const sim::LineTiming timing(config.baud);
    std::optional<Clock::time_point> previousComplete;
    std::optional<Clock::time_point> previousAnswered;
    const auto observe = [&](std::size_t i, const ExchangeTimes& t) {
        const auto read = FromTicks(commandRead);
        const auto complete = FromTicks(lineCompleted);
        const auto wire = timing.WireTime(run[i].command.size() + 1 + run[i].answerBytes);
        steps.handOver.Add(t.answered - complete);
        steps.lastByte.Add(complete - (read + wire));
        if (previousAnswered) {
            steps.nextWrite.Add(t.written - *previousAnswered);
            steps.commandTaken.Add(read - t.written);
            steps.overWire.Add(complete - *previousComplete - wire);
        }
        previousComplete = complete;
        previousAnswered = t.answered;
    };
    // The bytes of the runs, both directions, as the simulator counted them.
    const auto before = reader.Counters();
    Row row{"SerialLink (ours)", RunRounds(link, run, 0, runs, observe), std::nullopt, ""};
    const auto after = reader.Counters();
    bytesPerRun = static_cast<double>(after.bytesReceived - before.bytesReceived + after.bytesSent -
                                      before.bytesSent) /
                  static_cast<double>(runs);
    return row;
}

void PrintPacedRead(const Options& options) {
    auto config = HdxReader();
    config.em4305 = SampleEm4305();
    config.fault = sim::Fault::Paced();
    const auto run = WordReadRun(*config.em4305);

    PacedSteps steps;
    double bytesPerRun = 0;
    std::vector<std::vector<Row>> turns;
    for (std::size_t repeat = 0; repeat < options.repeats; ++repeat) {
        std::vector<Row> turn;
        turn.push_back(RunOursPaced(config, run, options.pacedRuns, steps, bytesPerRun));
        turn.push_back(RunReference(options, run, config, 1,
                                    std::max<std::size_t>(1, options.pacedRuns / 2), false));
        if (options.pyserial) {
            turn.push_back(RunPyserialClient(options, run, config, 1, options.pacedRuns, true));
        }
        turns.push_back(std::move(turn));
    }
    std::vector<std::string> perRepeat;
    const auto rows = PoolTurns(turns, perRepeat);
    const double wireMs = bytesPerRun * 10.0 * 1000.0 / config.baud;

    std::printf(
        "16-word EM4305 read (TS 0, GT, RD n for n 0..15 but 2: %zu commands) with the\n"
        "simulator paced at %u baud; %.0f bytes per read, %.2f ms on the wire;\n"
        "%zu repeats with the clients taking turns, pooled\n\n",
        run.size(), config.baud, bytesPerRun, wireMs, options.repeats);
    std::printf("%-26s %6s %10s %9s %9s %12s\n", "client", "runs", "median ms", "p99 ms", "max ms",
                "over wire");
    std::optional<double> oursOver;
    for (const auto& row : rows) {
        if (!row.samples) {
            std::printf("%-26s %s\n", row.client.c_str(), row.note.c_str());
            continue;
        }
        const auto s = Summarise(*row.samples);
        const double over = 100.0 * (s.medianMs - wireMs) / wireMs;
        if (!oursOver) {
            oursOver = over;
        }
        std::printf(
            "%-26s %6zu %10.2f %9.2f %9.2f %11.2f%%%s\n", row.client.c_str(), s.rounds, s.medianMs,
            s.p99Ms, s.maxMs, over,
            s.failures != 0 ? (" (" + std::to_string(s.failures) + " failed)").c_str() : "");
    }
    PrintPerRepeat(rows, perRepeat);

    std::printf("\nwhere our time beyond the wire goes, per command (us)   median     p99\n");
    std::printf("  line complete -> WaitAnswer returned (hand-over)    %s\n",
                steps.handOver.Text().c_str());
    std::printf("  -> next command written (clear, 1-byte writes)      %s\n",
                steps.nextWrite.Text().c_str());
    std::printf("  -> simulator has read it (pty, simulator)           %s\n",
                steps.commandTaken.Text().c_str());
    std::printf("  answer's last byte due -> line complete             %s\n",
                steps.lastByte.Text().c_str());
    std::printf("     (simulator's pacing, pty, receive thread)\n");
    std::printf("  line to line, beyond the wire time                  %s\n",
                steps.overWire.Text().c_str());

    if (rows.front().samples && oursOver) {
        std::printf("\ngoal\n  at most %.0f %% over the wire time: %s (%.2f %%)\n",
                    kGoalPacedOverPercent, Verdict(*oursOver <= kGoalPacedOverPercent).c_str(),
                    *oursOver);
    }
}

}  // namespace
}  // namespace ferrotag::bench

int main(int argc, char** argv) {
    const auto options = ferrotag::bench::ParseOptions(argc, argv);
    if (!options) {
        return 2;
    }
    ferrotag::bench::PrintMachine();
    if (options->paced) {
        ferrotag::bench::PrintPacedRead(*options);
    } else {
        ferrotag::bench::PrintRoundTrips(*options);
    }
    return 0;
}
