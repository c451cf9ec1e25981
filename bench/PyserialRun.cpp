/*
 * Runs a Python client script as a child process and turns what it prints into RoundSamples.
 * RunPyserial builds the argument list from the request; RunCapturing spawns the interpreter with
 * its stdout on a pipe, reads to end of file and then reaps the child; ParseResult takes the
 * failure count from the "pyserial" line and the elapsed time and round times from the
 * "pyserial-samples" line. A start failure, or output without both lines, gives an error text
 * instead of figures.
 */
#include "PyserialRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace ferrotag::bench {
namespace {

// Closes a pipe end when it goes.
class PipeEnd {
  public:
    // -1 marks no descriptor, so a second Close does nothing.
    explicit PipeEnd(int fd = -1) : fd_(fd) {}
    ~PipeEnd() { Close(); }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
};

// Runs argv with stdout into a pipe and collects that output. 0, or the error that kept the
// program from starting.
int RunCapturing(const std::vector<std::string>& argv, std::string& output, int& status) {
    std::array<int, 2> fds{};
    // Both ends are close-on-exec so neither leaks into the child; the dup2 onto stdout makes a
    // copy without that flag, which the child keeps.
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        return errno;
    }
    PipeEnd readEnd(fds[0]);
    PipeEnd writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so request.python must be a path to the interpreter.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading: read returns end of file only once no
    // process holds a write end open.
    writeEnd.Close();
    if (spawned != 0) {
        return spawned;
    }
    std::array<char, 4096> buffer{};
    // Reads until end of file, retrying on EINTR; any other error stops the reading, but the child
    // is still reaped.
    for (ssize_t n; (n = ::read(readEnd.Get(), buffer.data(), buffer.size())) != 0;) {
        if (n > 0) {
            output.append(buffer.data(), static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    // Retried on EINTR so the child is reaped and status filled.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 0 even when the child exits non-zero; its exit status only goes into the error text.
    return 0;
}

// Takes the failures from the result line and the round times from the samples line.
bool ParseResult(const std::string& output, RoundSamples& samples) {
    bool haveResult = false;
    bool haveSamples = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "pyserial") {
            for (std::string word; words >> word;) {
                if (word.rfind("failures=", 0) == 0) {
                    // std::stoul throws if no digits follow the '='.
                    samples.failures = std::stoul(word.substr(word.find('=') + 1));
                    haveResult = true;
                }
            }
        } else if (tag == "pyserial-samples") {
            std::string elapsed;
            std::string unit;
            // Expected shape: "pyserial-samples elapsed_s=<seconds> ms <time> <time> ..."; any
            // other shape fails the whole parse.
            if (!(words >> elapsed >> unit) || elapsed.rfind("elapsed_s=", 0) != 0 ||
                unit != "ms") {
                return false;
            }
            // 10 is the length of "elapsed_s=".
            samples.elapsed = std::chrono::duration<double>(std::stod(elapsed.substr(10)));
            // Reading stops at the first word that is not a number.
            for (double ms; words >> ms;) {
                samples.ms.push_back(ms);
            }
            haveSamples = true;
        }
    }
    // Both lines are needed; a repeated samples line replaces the elapsed time but adds its times
    // to the earlier ones.
    return haveResult && haveSamples;
}

}  // namespace

PyserialResult RunPyserial(const PyserialRequest& request) {
    std::vector<std::string> argv{request.python,
                                  request.script,
                                  request.port,
                                  "--rounds",
                                  std::to_string(request.rounds),
                                  "--warmup",
                                  std::to_string(request.warmup),
                                  "--writes",
                                  request.byteWrites ? "byte" : "line",
                                  "--samples"};
    // The commands follow --samples as further arguments.
    argv.insert(argv.end(), request.commands.begin(), request.commands.end());
    PyserialResult result;
    std::string output;
    int status = 0;
    if (const int error = RunCapturing(argv, output, status); error != 0) {
        result.error = "cannot start " + request.python + ": " + std::strerror(error);
        return result;
    }
    if (!ParseResult(output, result.samples)) {
        result.error = "no result line (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace ferrotag::bench
