/*
 * Runs the reader simulator executable as a child process through posix_spawn, with its stdout and
 * stderr on pipes and XDG_RUNTIME_DIR pointed at a temporary directory, so its published port link
 * lands there. SimulatorProcess owns the child and both read ends. Every read polls with a
 * five-second limit, so a silent child makes a read fail instead of hanging the test. The
 * parameterised test reads the first stdout line to learn the slave path and the published name,
 * talks through the link, stops the child with SIGTERM or SIGINT and checks the exit status, the
 * link's removal and the command log on stderr. A second test checks that an unknown option ends
 * with status 2 and a message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestClient.h"

extern char** environ;

namespace ferrotag::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One end of a pipe, closed when it goes.
struct PipeEnd {
    int fd = -1;
    // The default of -1 means nothing is closed when pipe creation failed before the descriptor
    // was set.
    ~PipeEnd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The simulator executable running as a child with its stdout and stderr on pipes.
class SimulatorProcess {
  public:
    SimulatorProcess(std::vector<std::string> args, const fs::path& runtimeDir) {
        int out[2];
        int err[2];
        // All four ends are close-on-exec. dup2 onto stdout and stderr gives the child its only
        // copies, so the parent's read ends do not leak into the child. If this returns early,
        // pid_ stays -1 and Started() is false.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        stdout_.fd = out[0];
        stderr_.fd = err[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

        // posix_spawn takes mutable char pointers, so argv points into args, which must live until
        // the spawn returns.
        args.insert(args.begin(), READERSIM_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The test's XDG_RUNTIME_DIR comes first and any inherited one is dropped; 16 is the
        // length of "XDG_RUNTIME_DIR=".
        std::vector<std::string> envStrings{"XDG_RUNTIME_DIR=" + runtimeDir.string()};
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).substr(0, 16) != "XDG_RUNTIME_DIR=") {
                envStrings.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (auto& e : envStrings) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // Not the PATH-searching variant, so the executable path is used as given.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        // The parent's write ends are closed after the spawn, so a read sees EOF once the child
        // has exited.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
    }
    // Kills and reaps a child that was never stopped. StopWith sets pid_ to -1 after reaping, so a
    // stopped child is not signalled again.
    ~SimulatorProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool Started() const { return pid_ > 0; }

    // The first line on stdout, without its LF.
    std::optional<std::string> FirstLine() {
        // Reads chunks until the text ends in LF. It returns nullopt when a read fails, times out
        // or meets EOF, for example when the child exits without printing anything.
        std::string line;
        while (line.empty() || line.back() != '\n') {
            if (!ReadSome(stdout_.fd, line)) {
                return std::nullopt;
            }
        }
        line.pop_back();
        return line;
    }

    // Sends the signal; the exit status once the child has ended (-1 if it did not in time).
    int StopWith(int signal) {
        ::kill(pid_, signal);
        // Drains stdout to EOF before waiting. The result follows the shell rule: the exit code
        // for a normal exit, otherwise 128 plus the signal number, so SIGTERM (15) would give 143.
        std::string ignored;
        while (ReadSome(stdout_.fd, ignored)) {  // EOF once the child is gone
        }
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Everything on stderr up to its end (the child has ended).
    std::string Stderr() {
        // Stops at EOF, on a read error or after five seconds without data.
        std::string text;
        while (ReadSome(stderr_.fd, text)) {
        }
        return text;
    }

  private:
    // False on a poll timeout or error, and on EOF or a read error; otherwise appends up to 256
    // bytes.
    static bool ReadSome(int fd, std::string& into) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 5000) <= 0) {
            return false;
        }
        std::array<char, 256> buffer{};
        auto got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
            return false;
        }
        into.append(buffer.data(), static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    PipeEnd stdout_;
    PipeEnd stderr_;
};

// The parameter is the signal that stops the simulator.
class ExecutableTest : public testing::TestWithParam<int> {};

TEST_P(ExecutableTest, ServesPublishesLogsAndEndsCleanlyOnSignal) {
    test::TempDir runtime;
    const auto link = runtime.Path() / "ferrotag" / "ports" / "SIMX";
    SimulatorProcess process({"--publish", "SIMX", "--hdx", "V,M,0011223344556677"},
                             runtime.Path());
    ASSERT_TRUE(process.Started());
    auto first = process.FirstLine();
    ASSERT_TRUE(first);
    // The first line is "<slave path> <published name>", split at its first space.
    const auto space = first->find(' ');
    ASSERT_NE(space, std::string::npos) << *first;
    const std::string slave = first->substr(0, space);
    EXPECT_EQ(first->substr(space + 1), "SIMX");
    EXPECT_EQ(fs::read_symlink(link), slave);
    {
        // The client is scoped, so its descriptor is closed before the signal arrives.
        test::TestClient client(link.string());
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(client.Ask("RDX 1"), "V M 0011223344556677");
        EXPECT_EQ(client.Ask("GT"), "XXXXXXXX");
    }
    // The child exits with status 0 on either signal and removes its link on the way out.
    EXPECT_EQ(process.StopWith(GetParam()), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    // Each line is logged once its answer is out, so the end message may come between them.
    const auto log = process.Stderr();
    EXPECT_NE(log.find("> RDX 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> GT\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Simulator, ExecutableTest, testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             return info.param == SIGTERM ? "Sigterm" : "Sigint";
                         });

TEST(ExecutableOptions, UnknownOptionEndsWithUsage) {
    test::TempDir runtime;
    SimulatorProcess process({"--no-such-option"}, runtime.Path());
    ASSERT_TRUE(process.Started());
    EXPECT_EQ(process.FirstLine(), std::nullopt);  // nothing served, nothing printed
    // Signal 0 delivers nothing, so the child ends on its own with status 2 after rejecting the
    // option.
    EXPECT_EQ(process.StopWith(0), 2);
    EXPECT_NE(process.Stderr().find("unknown option: --no-such-option"), std::string::npos);
}

}  // namespace
}  // namespace ferrotag::sim
