/*
 * Tests PublishedPort, which keeps a symlink named after a port in a directory for as long as it
 * lives and points that link at a device path. The file also tests how the simulator uses it. Each
 * test gets its own TempDir, and Ports() builds the same ferrotag/ports layout that
 * VirtualPortDirectory builds under XDG_RUNTIME_DIR. The cases cover creating and removing the
 * link, stale and newer links, rejected names, the choice of directory and the simulator's vanish
 * and reappear cycle.
 */
#include "readersim/PublishedPort.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "TempDir.h"
#include "TestClient.h"
#include "readersim/ReaderSimulator.h"

namespace ferrotag::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

class PublishedPortTest : public testing::Test {
  protected:
    fs::path Ports() const { return temp.Path() / "ferrotag" / "ports"; }
    TempDir temp;
};

TEST_F(PublishedPortTest, LinkPointsAtTheTargetWhileItLives) {
    {
        PublishedPort port(Ports(), "SIM0", "/dev/pts/99");
        EXPECT_EQ(port.LinkPath(), Ports() / "SIM0");
        EXPECT_EQ(fs::read_symlink(Ports() / "SIM0"), "/dev/pts/99");
        // The constructor creates both the ports directory and its parent with mode 0700.
        for (const auto& dir : {Ports(), Ports().parent_path()}) {
            struct stat info {};
            ASSERT_EQ(::stat(dir.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u) << dir;
        }
    }
    EXPECT_FALSE(fs::is_symlink(Ports() / "SIM0"));
}

TEST_F(PublishedPortTest, ReplacesAStaleLinkAndLeavesANewerOne) {
    fs::create_directories(Ports());
    // A link left at construction time is replaced. A link put in its place afterwards is kept at
    // destruction.
    fs::create_symlink("/dev/pts/1", Ports() / "SIM0");  // left by a crashed run
    {
        PublishedPort port(Ports(), "SIM0", "/dev/pts/2");
        EXPECT_EQ(fs::read_symlink(Ports() / "SIM0"), "/dev/pts/2");
        // Another simulator takes the name over; ours must not remove its link.
        fs::remove(Ports() / "SIM0");
        fs::create_symlink("/dev/pts/3", Ports() / "SIM0");
    }
    EXPECT_EQ(fs::read_symlink(Ports() / "SIM0"), "/dev/pts/3");
}

TEST_F(PublishedPortTest, RefusesNamesThatAreNotPlainFileNames) {
    // Rejected names: the empty name, the dot entries and any name with a path separator.
    for (const char* name : {"", ".", "..", "a/b", "../SIM0"}) {
        EXPECT_THROW(PublishedPort(Ports(), name, "/dev/pts/1"), std::invalid_argument) << name;
    }
}

TEST_F(PublishedPortTest, DirectoryFollowsXdgRuntimeDir) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    // Used when XDG_RUNTIME_DIR is empty or unset: /tmp/ferrotag-<uid>/ports.
    const fs::path fallback = "/tmp/ferrotag-" + std::to_string(::getuid()) + "/ports";

    ::setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    EXPECT_EQ(VirtualPortDirectory(), Ports());
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(VirtualPortDirectory(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(VirtualPortDirectory(), fallback);

    // Restores the variable. If it was unset before, the earlier unsetenv already left it that
    // way.
    if (previous) {
        ::setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
    }
}

TEST_F(PublishedPortTest, SimulatorPublishesFollowsAndRemovesItsPort) {
    SimulatorConfig config;
    // publishDirectory overrides the directory taken from the environment.
    config.publishName = "SIMTEST";
    config.publishDirectory = Ports();
    const auto link = Ports() / "SIMTEST";
    {
        ReaderSimulator sim(config);
        EXPECT_EQ(sim.PublishedLink(), link);
        EXPECT_EQ(fs::read_symlink(link), sim.SlavePath());
        test::TestClient client(link.string());
        // With no transponder in the config, the reader answers "No Read" through the link.
        EXPECT_EQ(client.Ask("RDX 1"), "No Read");

        // Vanish removes the link and clears PublishedLink. Reappear publishes it again at the
        // simulator's current slave path, and a new client reaches the reader through it.
        sim.Vanish();
        EXPECT_FALSE(fs::is_symlink(link));
        EXPECT_EQ(sim.PublishedLink(), std::nullopt);
        sim.Reappear();
        EXPECT_EQ(fs::read_symlink(link), sim.SlavePath());
        test::TestClient again(link.string());
        EXPECT_EQ(again.Ask("RDX 1"), "No Read");
    }
    EXPECT_FALSE(fs::is_symlink(link));
}

}  // namespace
}  // namespace ferrotag::sim
