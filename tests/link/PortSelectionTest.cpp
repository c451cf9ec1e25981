/*
 * Checks the port selection handlers. Start-up picks the stored port among the listed ones and
 * opens it with its stored settings. The drop-down refreshes the list without touching the open
 * port, and a selection change closes the port and opens the picked one. The configuration button
 * edits line settings and applies them. Most tests drive SerialLink through fake ports and a fixed
 * source; a few use pseudo-terminals and a link published under a runtime directory of their own.
 */
#include "link/PortSelection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "PortFakes.h"
#include "link/ComSettingsProfile.h"
#include "link/MemoryProfileStore.h"
#include "link/PortConfiguration.h"
#include "link/PortNames.h"
#include "link/PosixPort.h"
#include "link/SystemPortSource.h"
#include "link/VirtualPorts.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using test::FakePort;
using test::FakePortBox;
using test::FakePortOpener;
using test::FixedPortSource;

// Differs from the start values in baud rate, stop bits and fOutX, so loaded settings can be told
// from defaults.
LineSettings StoredSettings() {
    LineSettings s;
    s.BaudRate = 57600;
    s.StopBits = kTwoStopBits;
    s.fOutX = 1;
    return s;
}

class PortSelectionTest : public ::testing::Test {
  protected:
    // ports is declared before link, so the opener exists when link is built from it. Every open
    // the handlers attempt lands in ports.opened.
    PortSelectionTest() : link(ports.Opener(), {}) {
        for (const char* name : {"COM1", "COM2", "COM10"}) {
            ports.Add(name);
        }
    }

    void StartUp() { SelectPortAtStartUp(box, source, store, link); }

    FakePortOpener ports;
    FixedPortSource source{{"COM1", "COM2", "COM10"}};
    MemoryProfileStore store;
    FakePortBox box;
    SerialLink link;
};

// The stored com2 matches the listed COM2 regardless of case. Exactly one port is opened, and the
// link gets the stored settings.
TEST_F(PortSelectionTest, StartUpSelectsTheStoredPortIgnoringCaseAndLoadsItsSettings) {
    SaveComSettings(store, "com2", StoredSettings());
    StartUp();
    EXPECT_EQ(box.SelectedText(), u"COM2");
    EXPECT_EQ(link.m_strComPort, "COM2") << "the listed spelling wins";
    EXPECT_EQ(link.m_dcb, StoredSettings());
    EXPECT_EQ(ports.opened, std::vector<std::string>{"COM2"});
    EXPECT_TRUE(link.IsOpen());
    EXPECT_TRUE(box.errors.empty());
}

// A stored name missing from the list falls back to the first box entry, and the link keeps
// LineSettings{}.
TEST_F(PortSelectionTest, StartUpWithoutTheStoredPortOpensTheFirstWithStartValues) {
    SaveComSettings(store, "COM7", StoredSettings());
    StartUp();
    EXPECT_EQ(box.SelectedText(), u"COM1");
    EXPECT_EQ(link.m_dcb, LineSettings{}) << "settings of an unlisted port are not loaded";
    EXPECT_EQ(ports.opened, std::vector<std::string>{"COM1"});

    // The next close stores the first port's name with the start values.
    SaveComSettings(store, link.m_strComPort, link.m_dcb);
    EXPECT_EQ(LoadStoredPortName(store), u"COM1");
    LineSettings reloaded = StoredSettings();
    LoadLineSettings(store, reloaded);
    EXPECT_EQ(reloaded, LineSettings{});
}

TEST_F(PortSelectionTest, StartUpWithNothingStoredOpensTheFirstEntry) {
    StartUp();
    EXPECT_EQ(box.SelectedText(), u"COM1");
    EXPECT_EQ(ports.opened, std::vector<std::string>{"COM1"});
}

// With nothing listed, no entry is selected, nothing opens, no error is shown and the stored
// settings are not loaded.
TEST_F(PortSelectionTest, StartUpWithAnEmptyListOpensNothing) {
    source.names = std::vector<std::string>{};
    SaveComSettings(store, "COM1", StoredSettings());
    StartUp();
    EXPECT_EQ(box.selected, -1);
    EXPECT_TRUE(ports.opened.empty());
    EXPECT_EQ(link.m_dcb, LineSettings{});
    EXPECT_TRUE(link.m_strComPort.empty());
    EXPECT_TRUE(box.errors.empty());
}

// ttyUSB3 is listed but unknown to the opener, so the open fails and the box shows the open error.
TEST_F(PortSelectionTest, StartUpReportsAPortThatWillNotOpen) {
    source.names = std::vector<std::string>{"ttyUSB3"};
    StartUp();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"Faild to open ttyUSB3"});
}

// The refill sorts COM11 in, and the selection is found again by its text.
TEST_F(PortSelectionTest, DropdownKeepsTheSelectedEntryAcrossTheRefresh) {
    StartUp();
    box.Pick(u"COM10");
    source.names->push_back("COM11");
    OnCbnDropdownComboPort(box, source);
    EXPECT_EQ(box.entries, (std::vector<std::u16string>{u"COM1", u"COM10", u"COM11", u"COM2"}));
    EXPECT_EQ(box.SelectedText(), u"COM10");
}

// When the open port drops out of the list, the box falls back to its first entry while the link
// keeps the old name and stays open. An empty list leaves nothing selected and the port still
// open.
TEST_F(PortSelectionTest, DropdownAfterTheOpenPortVanishedKeepsItOpen) {
    SaveComSettings(store, "COM2", StoredSettings());
    StartUp();
    source.names = std::vector<std::string>{"COM1", "COM10"};
    OnCbnDropdownComboPort(box, source);
    EXPECT_EQ(box.SelectedText(), u"COM1");
    EXPECT_EQ(link.m_strComPort, "COM2");
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(ports.opened.size(), 1u) << "a drop-down opens nothing";

    source.names = std::vector<std::string>{};
    OnCbnDropdownComboPort(box, source);
    EXPECT_EQ(box.selected, -1);
    EXPECT_TRUE(link.IsOpen());
}

// m_dcb carries over to the newly opened port, which GetState confirms.
TEST_F(PortSelectionTest, SelectionChangeMovesToThePickedPortWithTheSameSettings) {
    SaveComSettings(store, "COM1", StoredSettings());
    StartUp();
    box.Pick(u"COM10");
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(link.m_strComPort, "COM10");
    EXPECT_EQ(ports.opened, (std::vector<std::string>{"COM1", "COM10"}));
    EXPECT_EQ(link.m_dcb, StoredSettings());
    LineSettings inForce;
    ASSERT_TRUE(link.OpenPort()->GetState(inForce));
    EXPECT_EQ(inForce, StoredSettings());
}

// Picking the port already open closes it and opens it again.
TEST_F(PortSelectionTest, SelectionOfTheOpenPortReopensIt) {
    StartUp();
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(ports.opened, (std::vector<std::string>{"COM1", "COM1"}));
    EXPECT_TRUE(link.IsOpen());
    EXPECT_TRUE(box.errors.empty());
}

// COM9 is listed but unknown to the opener. The old port is closed and the open fails, yet
// m_strComPort takes the new name.
TEST_F(PortSelectionTest, SelectionOfAMissingPortLeavesNoPortOpen) {
    StartUp();
    source.names->push_back("COM9");
    OnCbnDropdownComboPort(box, source);
    box.Pick(u"COM9");
    OnCbnSelchangeComboPort(box, link);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.m_strComPort, "COM9");
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"Faild to open COM9"});
}

// When COM1 refuses to close, the handler reports it and opens nothing. The link has already taken
// the new name and stopped receiving, while COM1 stays held.
TEST_F(PortSelectionTest, CloseFailureKeepsTheOldPortAndOpensNothing) {
    ports.Add("COM1", {.acceptSettings = true, .closeSucceeds = false});
    StartUp();
    ASSERT_TRUE(link.IsReceiving());
    box.Pick(u"COM2");
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"Can't close COM Port."});
    EXPECT_EQ(ports.opened, std::vector<std::string>{"COM1"});
    EXPECT_TRUE(link.IsOpen()) << "the old port stays held";
    EXPECT_FALSE(link.IsReceiving());
    EXPECT_EQ(link.m_strComPort, "COM2");
}

TEST_F(PortSelectionTest, NoSelectionIsNoChange) {
    StartUp();
    box.selected = -1;
    OnCbnSelchangeComboPort(box, link);
    EXPECT_EQ(ports.opened.size(), 1u);
    EXPECT_EQ(link.m_strComPort, "COM1");
}

// A real busy device: another holder keeps the pty, so the selection cannot open it.
TEST(PortSelectionOnDevices, BusyPortIsReportedAndTheOldOneIsClosed) {
    test::PtyPair first;
    test::PtyPair busy;
    auto holder = OpenPosixPort(busy.SlavePath());
    ASSERT_TRUE(holder);
    SerialLink link(OpenPosixPort, {});
    FakePortBox box;
    FixedPortSource source({first.SlavePath(), busy.SlavePath()});
    MemoryProfileStore store;
    SaveComSettings(store, first.SlavePath(), LineSettings{});
    SelectPortAtStartUp(box, source, store, link);
    ASSERT_TRUE(link.IsReceiving());

    box.Pick(PortNameToText(busy.SlavePath()));
    OnCbnSelchangeComboPort(box, link);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(box.errors,
              std::vector<std::u16string>{u"Faild to open " + PortNameToText(busy.SlavePath())});
    EXPECT_TRUE(OpenPosixPort(first.SlavePath())) << "the old port was let go";
}

// A simulator's port published under a runtime directory of the test's own.
class PublishedPortTest : public ::testing::Test {
  protected:
    // XDG_RUNTIME_DIR points at a fresh directory so that VirtualPortDirectory resolves inside it.
    // The destructor restores the earlier value, or removes the variable if it was unset.
    PublishedPortTest() {
        char pattern[] = "/tmp/ferrotag-runtime-XXXXXX";
        runtime_ = ::mkdtemp(pattern);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            oldRuntime_ = old;
        }
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        std::filesystem::create_directories(VirtualPortDirectory());
    }
    ~PublishedPortTest() override {
        if (oldRuntime_) {
            ::setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(runtime_);
    }

    std::filesystem::path runtime_;
    std::optional<std::string> oldRuntime_;
};

// A SIM0 link to the pty is listed by the default source and matched to the stored sim0 regardless
// of case. It is opened with the stored baud rate, and a command written to it arrives on the pty.
TEST_F(PublishedPortTest, StoredSimulatorPortIsListedAndOpenedByItsShortName) {
    test::PtyPair pty;
    std::filesystem::create_symlink(pty.SlavePath(), VirtualPortDirectory() / "SIM0");
    SystemPortSource source;
    MemoryProfileStore store;
    LineSettings stored;
    stored.BaudRate = 115200;
    SaveComSettings(store, "sim0", stored);
    SerialLink link(OpenPosixPort, {});
    FakePortBox box;
    SelectPortAtStartUp(box, source, store, link);
    EXPECT_EQ(link.m_strComPort, "SIM0");
    EXPECT_TRUE(link.IsReceiving());
    EXPECT_TRUE(box.errors.empty());
    LineSettings inForce;
    ASSERT_TRUE(link.OpenPort()->GetState(inForce));
    EXPECT_EQ(inForce.BaudRate, 115200u);

    ASSERT_EQ(link.WriteCommand(u"GT\r"), 0);
    EXPECT_EQ(pty.Read(3), "GT\r") << "the published link leads to the simulator's pty";
}

// The configuration dialog, answered from the test.
class ScriptedEditor final : public LineSettingsEditor {
  public:
    // Records the port name and the settings it was shown with. It then either replaces the
    // settings with result and confirms, or cancels.
    bool EditLineSettings(std::string_view portName, LineSettings& settings) override {
        shownFor.emplace_back(portName);
        shownWith = settings;
        if (!confirm) {
            settings.BaudRate = 1;  // a cancelled dialog's scribbles must not matter
            return false;
        }
        settings = result;
        return true;
    }

    bool confirm = true;
    LineSettings result;
    LineSettings shownWith;
    std::vector<std::string> shownFor;
};

class ConfigurationTest : public PortSelectionTest {
  protected:
    ScriptedEditor editor;
};

// Before start-up nothing is selected, so the handler reports it and never calls the editor.
TEST_F(ConfigurationTest, WithoutASelectionNothingIsShown) {
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"No Port selected !"});
    EXPECT_TRUE(editor.shownFor.empty());
}

TEST_F(ConfigurationTest, ConfirmedSettingsApplyToTheOpenPort) {
    StartUp();
    editor.result = StoredSettings();
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(editor.shownFor, std::vector<std::string>{"COM1"});
    EXPECT_EQ(link.m_dcb, StoredSettings());
    LineSettings inForce;
    ASSERT_TRUE(link.OpenPort()->GetState(inForce));
    EXPECT_EQ(inForce, StoredSettings());
    EXPECT_EQ(ports.opened.size(), 1u) << "applied in place, not reopened";
    EXPECT_TRUE(box.errors.empty());
}

// m_dcb stays at its start values even though the cancelled editor wrote to its settings.
TEST_F(ConfigurationTest, CancelChangesNothing) {
    StartUp();
    editor.confirm = false;
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(link.m_dcb, LineSettings{});
    EXPECT_TRUE(box.errors.empty());
}

// The dialog gets the port's own state, and m_dcb takes that state even when the edit is
// cancelled.
TEST_F(ConfigurationTest, DialogStartsFromTheSettingsInForce) {
    StartUp();
    ASSERT_TRUE(link.OpenPort()->SetState(StoredSettings()));  // changed behind m_dcb's back
    editor.confirm = false;
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(editor.shownWith, StoredSettings());
    EXPECT_EQ(link.m_dcb, StoredSettings());
}

// A port that refuses SetState is reported, yet m_dcb keeps the confirmed settings.
TEST_F(ConfigurationTest, RefusedSettingsAreReportedAndKept) {
    ports.Add("COM1", {.acceptSettings = false});
    StartUp();
    ASSERT_TRUE(link.IsOpen());
    editor.result = StoredSettings();
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"No Port access !"});
    EXPECT_EQ(link.m_dcb, StoredSettings());
}

// Sorted, COM2 comes first, so start-up opens it. Later, with the port closed and COM5 picked,
// confirming tries to open COM5, reports the failure and still keeps the name.
TEST_F(ConfigurationTest, WithNoPortOpenTheSelectedPortOpensWithTheNewSettings) {
    source.names = std::vector<std::string>{"COM5", "COM2"};
    StartUp();  // COM2 opens, COM5 is unknown to the opener
    ASSERT_TRUE(link.IsOpen());
    ASSERT_TRUE(link.CloseComPort());
    editor.result = StoredSettings();
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(ports.opened.back(), "COM2");
    LineSettings inForce;
    ASSERT_TRUE(link.OpenPort()->GetState(inForce));
    EXPECT_EQ(inForce, StoredSettings());

    ASSERT_TRUE(link.CloseComPort());
    box.Pick(u"COM5");
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(box.errors, std::vector<std::u16string>{u"Faild to open COM5"});
    EXPECT_EQ(link.m_strComPort, "COM5");
}

// The drop-down moves the box to COM10, the first sorted entry, while COM1 stays open. The dialog
// and m_strComPort use COM10, but the settings land on the held COM1.
TEST_F(ConfigurationTest, SelectedNameWinsOverTheOpenPortAfterItVanished) {
    StartUp();  // COM1 open
    source.names = std::vector<std::string>{"COM2", "COM10"};
    OnCbnDropdownComboPort(box, source);  // COM1 vanished, COM10 selected in the box
    editor.result = StoredSettings();
    OnBnClickedConfiguration(box, editor, link);
    EXPECT_EQ(editor.shownFor, std::vector<std::string>{"COM10"});
    EXPECT_EQ(link.m_strComPort, "COM10");
    EXPECT_EQ(ports.opened, std::vector<std::string>{"COM1"}) << "applied to the open COM1";
    LineSettings inForce;
    ASSERT_TRUE(link.OpenPort()->GetState(inForce));
    EXPECT_EQ(inForce, StoredSettings());
}

}  // namespace
}  // namespace ferrotag
