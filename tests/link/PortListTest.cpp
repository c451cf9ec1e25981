/*
 * Checks filling the port box and building the list text from a port source, converting port names
 * to text and back, and listing ports from a device tree in a temporary directory. Fill starts
 * from a box holding a stale entry, so every result also shows that the box was cleared first.
 */
#include "link/PortList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PortFakes.h"
#include "link/PortNames.h"
#include "link/SystemPortSource.h"
#include "link/VirtualPorts.h"

namespace ferrotag {
namespace {

using test::FakePortBox;
using test::FixedPortSource;
using Entries = std::vector<std::u16string>;

// The fill is expected to report success even for a source that cannot list.
Entries Fill(FixedPortSource source) {
    FakePortBox box;
    box.entries = {u"stale"};
    EXPECT_TRUE(FillPortList(box, source));
    return box.entries;
}

// Comparison uses character codes after upper-casing, so COM10 sorts before COM2 and case never
// decides the order.
TEST(PortList, BoxSortsLikeASortedComboBoxIgnoringCase) {
    EXPECT_EQ(Fill(FixedPortSource({"COM2", "COM10", "COM1"})),
              (Entries{u"COM1", u"COM10", u"COM2"}));
    EXPECT_EQ(Fill(FixedPortSource({"ttyUSB0", "TTYACM1", "ttyS4", "ttyACM0"})),
              (Entries{u"ttyACM0", u"TTYACM1", u"ttyS4", u"ttyUSB0"}));
    // Ordinal on the upper-case forms: '_' (0x5F) sorts after the letters.
    EXPECT_EQ(Fill(FixedPortSource({"a_", "AZ", "ab"})), (Entries{u"ab", u"AZ", u"a_"}));
}

TEST(PortList, DuplicatesStayAndEqualNamesKeepTheirListedOrder) {
    // The list text reverses the system's order, so the later listed name comes first.
    EXPECT_EQ(Fill(FixedPortSource({"COM3", "com3", "COM1", "COM3"})),
              (Entries{u"COM1", u"COM3", u"com3", u"COM3"}));
}

// Only the names listed after the empty one reach the box, sorted. With the empty name listed
// last, the box stays empty.
TEST(PortList, AnEmptyNameHidesTheNamesListedBeforeIt) {
    EXPECT_EQ(Fill(FixedPortSource({"COM1", "COM2", "", "COM7", "COM5"})),
              (Entries{u"COM5", u"COM7"}));
    EXPECT_EQ(Fill(FixedPortSource({"COM1", ""})), Entries{});
}

// Names go in front of the existing text, last listed first, each followed by a semicolon. A
// failing source returns false and leaves the text as it was.
TEST(PortList, ListTextHoldsTheNamesReversedAfterWhatWasThere) {
    std::u16string text = u"OLD;";
    ASSERT_TRUE(EnumSerialPorts(FixedPortSource({"COM1", "COM3", "COM4"}), text));
    EXPECT_EQ(text, u"COM4;COM3;COM1;OLD;");

    FixedPortSource failing;  // cannot list
    EXPECT_FALSE(EnumSerialPorts(failing, text));
    EXPECT_EQ(text, u"COM4;COM3;COM1;OLD;");
    EXPECT_EQ(Fill(failing), Entries{}) << "an unreadable source empties the box";
}

// Valid UTF-8 names round-trip. Other bytes are taken one byte per character, so 0xE9 becomes é.
TEST(PortNames, TextAndNameRoundTrip) {
    for (const std::string name : {"ttyUSB0", "SIM0", "Prüfplatz", "/dev/pts/7"}) {
        EXPECT_EQ(PortTextToName(PortNameToText(name)), name);
    }
    EXPECT_EQ(PortNameToText("Prüf"), u"Prüf");
    EXPECT_EQ(PortNameToText("\xE9t\xE9"), u"été") << "no UTF-8: byte for byte";
    EXPECT_FALSE(IsUtf8PortName("\xE9t\xE9"));
    EXPECT_TRUE(IsUtf8PortName("été"));
}

// A device tree in a temporary directory: <root>/sys/class/tty, <root>/dev, <root>/ports.
class FakeDeviceTree : public ::testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable array. sys, dev
    // and ports are handed to SystemPortSource in List; devices only holds the targets of the
    // device links.
    FakeDeviceTree() {
        char pattern[] = "/tmp/ferrotag-ports-XXXXXX";
        root_ = ::mkdtemp(pattern);
        for (const char* dir : {"sys", "dev", "ports", "devices"}) {
            std::filesystem::create_directories(root_ / dir);
        }
    }
    ~FakeDeviceTree() override { std::filesystem::remove_all(root_); }

    // A tty class entry; `type` writes the serial core's port-type attribute.
    void AddTty(const std::string& name, bool withDevice, bool withNode,
                std::optional<std::string> type = std::nullopt) {
        const auto dir = root_ / "sys" / name;
        std::filesystem::create_directories(dir);
        if (withDevice) {
            std::filesystem::create_directories(root_ / "devices" / name);
            std::filesystem::create_directory_symlink(root_ / "devices" / name, dir / "device");
        }
        if (type) {
            std::ofstream(dir / "type") << *type << "\n";
        }
        if (withNode) {
            // A one-byte file under dev is enough for the name to count as having a node.
            std::ofstream(root_ / "dev" / name).put('\0');
        }
    }
    void Publish(const std::string& name, const std::filesystem::path& target) {
        std::filesystem::create_symlink(target, root_ / "ports" / name);
    }
    std::vector<std::string> List() const {
        return SystemPortSource(root_ / "sys", root_ / "dev", root_ / "ports").ListPorts().value();
    }

    std::filesystem::path root_;
};

// The tty names come sorted, followed by the published links. Left out are tty1 (no device link),
// ttyUSB9 (no node), ttyS1 (type 0), odd;name, GONE (dangling link), the dot-named link and the
// plain file. ttyS2's unreadable type keeps it in.
TEST_F(FakeDeviceTree, ListsRealSerialDevicesAndLivePublishedPorts) {
    AddTty("ttyUSB0", true, true);
    AddTty("ttyACM0", true, true);
    AddTty("ttyS0", true, true, "4");  // a UART answered
    AddTty("ttyS1", true, true, "0");  // reserved, no UART
    AddTty("ttyS2", true, true, "junk");
    AddTty("tty1", false, true);     // virtual console: no device behind it
    AddTty("ttyUSB9", true, false);  // no node under /dev
    AddTty("odd;name", true, true);
    Publish("SIM0", root_ / "dev" / "ttyUSB0");
    Publish("GONE", root_ / "dev" / "nothing");
    Publish(".SIM1.123.456", root_ / "dev" / "ttyUSB0");  // a publisher's temporary link
    std::ofstream(root_ / "ports" / "plainfile").put('x');

    EXPECT_EQ(List(), (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyUSB0", "SIM0"}));
}

// A missing tty class directory gives an empty list rather than a failure. A published link is
// listed when its target exists, even if that target is a directory.
TEST_F(FakeDeviceTree, MissingTreeListsNothingButThePublishedPorts) {
    EXPECT_EQ(SystemPortSource(root_ / "nope", root_ / "dev", root_ / "nope").ListPorts(),
              std::vector<std::string>{});
    Publish("SIM0", root_ / "dev");
    EXPECT_EQ(SystemPortSource(root_ / "nope", root_ / "dev", root_ / "ports").ListPorts(),
              std::vector<std::string>{"SIM0"});
}

// Each listing reads the tree afresh, so removing the class entry drops the port at once.
TEST_F(FakeDeviceTree, VanishedDeviceDropsOutOfTheNextListing) {
    AddTty("ttyUSB0", true, true);
    AddTty("ttyUSB1", true, true);
    ASSERT_EQ(List().size(), 2u);
    std::filesystem::remove_all(root_ / "sys" / "ttyUSB1");
    EXPECT_EQ(List(), std::vector<std::string>{"ttyUSB0"});
}

}  // namespace
}  // namespace ferrotag
