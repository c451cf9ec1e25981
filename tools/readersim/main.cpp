// ferrotag-readersim: a simulated reader on a pseudo-terminal, for trying the program without
// the device. See README.md in this directory.

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "readersim/ReaderSimulator.h"
#include "readersim/SimulatorOptions.h"
#include "readersim/UniqueFd.h"

namespace {

using ferrotag::sim::OptionError;
using ferrotag::sim::ReaderSimulator;
using ferrotag::sim::SimulatorOptions;

// The line as text a terminal can show: bytes outside printable ASCII as \xHH.
std::string Printable(std::string_view line) {
    // A backslash is escaped too, so text in the line that merely looks like an escape cannot be
    // confused with one. A CR prints as \x0D.
    std::string text;
    for (unsigned char c : line) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            // Room for a backslash, 'x', two hex digits and the NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

void PrintPort(std::string_view slavePath, const std::string& name) {
    // The space and the name appear only when a publish name is set. The flush lets a process
    // reading stdout through a pipe see the line at once.
    std::printf("%.*s%s%s\n", static_cast<int>(slavePath.size()), slavePath.data(),
                name.empty() ? "" : " ", name.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    SimulatorOptions options;
    try {
        // argv[0], the program name, is skipped.
        std::vector<std::string_view> args(argv + 1, argv + argc);
        options = ferrotag::sim::ParseSimulatorOptions(args);
    } catch (const OptionError& error) {
        // Usage errors exit with 2 and runtime failures with 1.
        std::fprintf(stderr, "ferrotag-readersim: %s\n\n%s", error.what(),
                     ferrotag::sim::SimulatorUsage().data());
        return 2;
    }
    if (options.help) {
        std::fputs(ferrotag::sim::SimulatorUsage().data(), stdout);
        return 0;
    }

    // Blocked before the serving thread exists, so it inherits the mask and only the
    // signalfd below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::perror("ferrotag-readersim: sigprocmask");
        return 1;
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The blocked signals are read from this fd synchronously instead of running a handler.
    ferrotag::sim::UniqueFd signals(::signalfd(-1, &stopSignals, SFD_CLOEXEC));
    if (!signals.IsOpen()) {
        std::perror("ferrotag-readersim: signalfd");
        return 1;
    }

    // The lambda holds its own copy of the name for as long as the simulator can call it.
    const std::string name = options.config.publishName;
    options.config.onCommand = [](std::string_view line) {
        std::fprintf(stderr, "> %s\n", Printable(line).c_str());
    };
    // The serving thread prints the new path in the same format each time the port comes back.
    options.config.onPortChanged = [name](std::string_view slavePath) {
        PrintPort(slavePath, name);
    };

    try {
        // Leaving the try block destroys the simulator before main returns.
        ReaderSimulator simulator(options.config);
        PrintPort(simulator.SlavePath(), name);
        if (options.streamPeriod) {
            simulator.StartUnsolicitedStream(*options.streamPeriod, options.unsolicitedLine);
        }
        signalfd_siginfo info{};
        // Blocks until SIGINT or SIGTERM and retries on EINTR. On any other read error info stays
        // zeroed, so the message reports signal 0.
        while (::read(signals.Get(), &info, sizeof info) < 0 && errno == EINTR) {
        }
        std::fprintf(stderr, "ferrotag-readersim: signal %u, ending\n", info.ssi_signo);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ferrotag-readersim: %s\n", error.what());
        return 1;
    }
    return 0;
}
