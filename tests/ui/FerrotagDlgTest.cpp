/*
 * Drives the main window end to end with Qt's test tools. Each test builds the dialog over
 * injected services: real POSIX ports, a fixed port list, an in-memory profile store, and
 * callbacks that record messages, File-Close calls and settings requests. When a port is wanted,
 * the stored port points at a reader simulator behind a pseudo-terminal. Clicks and key presses go
 * through QTest, and the tests check fields, radios, marks, visibility, the commands the simulator
 * received and what went into the store. Received text reaches the link while the test waits, but
 * the output refreshes only through queued events, so waits run the event loop through
 * EventuallyTrue.
 */
#include "ui/FerrotagDlg.h"

#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "app/ControlIds.h"
#include "link/MemoryProfileStore.h"
#include "link/PosixPort.h"
#include "readersim/ReaderSimulator.h"
#include "ui/MaskedLineEdit.h"
#include "words/WordTable.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

// Hands the dialog the same list on every call, so the content of the port box is known to each
// test.
class FixedPorts : public PortSource {
  public:
    explicit FixedPorts(std::vector<std::string> names) : names_(std::move(names)) {}
    std::optional<std::vector<std::string>> ListPorts() const override { return names_; }

  private:
    std::vector<std::string> names_;
};

// Builds an HDX transponder from its protocol and type letters and the eight bytes of its first
// block; other members keep their defaults.
sim::HdxTransponder Hdx(char protocol, char type, std::array<std::uint8_t, 8> block) {
    sim::HdxTransponder hdx;
    hdx.protocol = protocol;
    hdx.type = type;
    hdx.block1 = block;
    return hdx;
}

// Lets queued events run until the condition holds or two seconds passed.
template <typename Condition>
bool EventuallyTrue(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 2000) {
            return false;
        }
        // Handling events in 10 ms slices lets queued refreshes from the link run between checks,
        // so a condition that depends on them can turn true.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Types characters as key presses carrying their text, as a keyboard of any layout would.
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class FerrotagDlgTest : public ::testing::Test {
  protected:
    // Builds the window over the given port list with the simulated reader's port among them.
    std::unique_ptr<CFerrotagDlg> Start(std::vector<std::string> ports) {
        // Every outside dependency of the dialog comes through DialogServices; here the message
        // box, File-Close and the settings dialog are callbacks that record each call.
        DialogServices services;
        services.openPort = OpenPosixPort;
        services.ports = std::make_shared<FixedPorts>(std::move(ports));
        services.store = store;
        services.showError = [this](const QString& text) { errors.push_back(text); };
        services.fileClose = [this] { ++fileCloses; };
        services.editLineSettings = [this](std::string_view port, LineSettings& settings) {
            editedPorts.emplace_back(port);
            // Each call is recorded even when cancelled; when confirmSettings is set, the callback
            // answers as if the operator chose 9600 baud.
            if (!confirmSettings) {
                return false;
            }
            settings.BaudRate = 9600;
            return true;
        };
        auto dialog = std::make_unique<CFerrotagDlg>(std::move(services));
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }

    std::unique_ptr<CFerrotagDlg> StartOnSimulator() {
        // Storing the simulator's slave path as COM_Port makes the dialog select and open it at
        // start.
        store->WriteProfileString("COM_Settings", "COM_Port", Port16());
        return Start({sim.SlavePath()});
    }

    // Each byte of the path becomes one UTF-16 unit, which holds for the ASCII paths of
    // pseudo-terminals.
    std::u16string Port16() const {
        const std::string path = sim.SlavePath();
        return std::u16string(path.begin(), path.end());
    }

    template <typename T>
    static T* Get(CFerrotagDlg& dialog, int id) {
        // qobject_cast yields null when the control with that id is not a T.
        return qobject_cast<T*>(dialog.Control(id));
    }

    static sim::SimulatorConfig Reader() {
        sim::SimulatorConfig config;
        // Block bytes 0x41 to 0x48 are the ASCII codes of A to H, so a read shows 4142434445464748
        // in the hex field and ABCDEFGH in the ASCII field.
        config.hdx = Hdx('T', 'W', {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
        return config;
    }

    sim::ReaderSimulator sim{Reader()};
    std::shared_ptr<MemoryProfileStore> store = std::make_shared<MemoryProfileStore>();
    std::vector<QString> errors;
    int fileCloses = 0;
    bool confirmSettings = true;
    std::vector<std::string> editedPorts;
};

TEST_F(FerrotagDlgTest, StartsWithNoPortsQuietlyWithDefaults) {
    // With an empty list nothing is opened and no message shows; the visible fields start as
    // underscores and the hidden data and login fields as X.
    auto dialog = Start({});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tallowin"));
    EXPECT_EQ(dialog->size(), QSize(800, 600));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dialog->Count(), 0);
    EXPECT_FALSE(dialog->Link().IsOpen());
    EXPECT_TRUE(dialog->IsChecked(id::kVessorId));
    EXPECT_TRUE(dialog->IsChecked(id::kReadOnly));
    EXPECT_FALSE(dialog->IsChecked(id::kTi));
    EXPECT_EQ(dialog->FieldText(id::kAsciiField), u"________");
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"________________");
    EXPECT_EQ(dialog->FieldText(words::DataFieldId(7)), u"XXXXXXXX");
    EXPECT_EQ(dialog->FieldText(id::kLoginField), u"XXXXXXXX");
    EXPECT_FALSE(dialog->Control(id::kReadMark)->isVisible());
    EXPECT_FALSE(dialog->Control(id::kWriteMark)->isVisible());
    // The command line has an empty geometry, so it can take focus without being seen.
    EXPECT_TRUE(dialog->Control(id::kCommandLine)->geometry().isEmpty()) << "out of view";
    for (int hidden : {id::kSend, id::kTerminalOutput, id::kErase, id::kReadTagData,
                       id::kWriteDataToTag, id::kModifyData, id::kLoginField, id::kArtNoField,
                       words::DataFieldId(0), words::ResultFieldId(15)}) {
        EXPECT_FALSE(dialog->Control(hidden)->isVisible()) << hidden;
    }
    for (int shown : {id::kPortBox, id::kConfiguration, id::kRead, id::kWrite, id::kAsciiField,
                      id::kHexField, id::kVessorId, id::kMultipage}) {
        EXPECT_TRUE(dialog->Control(shown)->isVisible()) << shown;
        EXPECT_FALSE(dialog->Control(shown)->accessibleName().isEmpty()) << shown;
    }
    EXPECT_FALSE(dialog->Control(words::DataFieldId(3))->isEnabled()) << "Modify Data unticked";
}

// The layout was drawn with two faces; the set-up installs free faces with the same metrics,
// and the controls must get those, not whatever the desktop would substitute.
TEST_F(FerrotagDlgTest, ControlsUseFacesWithTheLayoutsMetrics) {
    auto dialog = Start({});
    const QFontInfo window(dialog->font());
    EXPECT_EQ(window.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(window.pointSize(), 10);
    const QFontInfo field(Get<MaskedLineEdit>(*dialog, id::kAsciiField)->font());
    EXPECT_EQ(field.family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(field.pointSize(), 24);
    const QFontInfo button(dialog->Control(id::kRead)->font());
    EXPECT_EQ(button.family(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(button.bold());
    EXPECT_TRUE(button.italic());
    EXPECT_EQ(QFontInfo(dialog->Control(id::kTerminalOutput)->font()).family(),
              QStringLiteral("Liberation Mono"));
}

TEST_F(FerrotagDlgTest, StoredPortIsSelectedOpenedAndItsSettingsLoaded) {
    // The stored rate is applied as the port opens, so the link holds 9600 before any
    // configuration.
    store->WriteProfileInt("COM_Settings", "Baudrate", 9600);
    auto dialog = StartOnSimulator();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialog->Link().IsOpen());
    EXPECT_EQ(dialog->Link().m_dcb.BaudRate, 9600u);
    EXPECT_EQ(dialog->EntryText(dialog->Selected()), Port16());
}

TEST_F(FerrotagDlgTest, BusyStoredPortGivesExactlyOneMessage) {
    // Holding the slave open first makes the dialog's own open fail; the window must still show,
    // with exactly one message naming the path.
    auto holder = OpenPosixPort(sim.SlavePath());
    ASSERT_TRUE(holder);
    auto dialog = StartOnSimulator();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              QStringLiteral("Faild to open ") + QString::fromStdString(sim.SlavePath()));
    EXPECT_FALSE(dialog->Link().IsOpen());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FerrotagDlgTest, ReadFillsBothFieldsAndTheRadios) {
    auto dialog = StartOnSimulator();
    // Read sends RDX 1 once; the answer's 'T W' ticks TI and Read/Write and shows the read mark.
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kRead), Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"4142434445464748");
    EXPECT_EQ(dialog->FieldText(id::kAsciiField), u"ABCDEFGH");
    EXPECT_TRUE(dialog->IsChecked(id::kTi));
    EXPECT_FALSE(dialog->IsChecked(id::kVessorId));
    EXPECT_TRUE(dialog->IsChecked(id::kReadWrite));
    EXPECT_FALSE(dialog->IsChecked(id::kReadOnly));
    EXPECT_TRUE(dialog->Control(id::kReadMark)->isVisible());
    EXPECT_FALSE(dialog->Control(id::kWriteMark)->isVisible());
    EXPECT_EQ(sim.ReceivedCommands(), std::vector<std::string>{"RDX 1"});
}

TEST_F(FerrotagDlgTest, WriteTakesTheTypedFieldAndTheChosenCommandWord) {
    sim.SetHdx(Hdx('V', 'W', {}));
    auto dialog = StartOnSimulator();
    QTest::mouseClick(Get<QRadioButton>(*dialog, id::kReadWrite), Qt::LeftButton);
    EXPECT_FALSE(dialog->IsChecked(id::kReadOnly));
    auto* ascii = Get<MaskedLineEdit>(*dialog, id::kAsciiField);
    ascii->setFocus();
    // Worked example: A, B, space, 1, 2, space, c, d are 41 42 20 31 32 20 63 64, the data in the
    // WDW command below; small letters stay as typed in this field.
    Type(ascii, QStringLiteral("AB 12 cd"));
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"________________")
        << "typing empties the other field";
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kWrite), Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sim.ReceivedCommands(), std::vector<std::string>{"WDW 1 4142203132206364"});
    EXPECT_TRUE(dialog->Control(id::kWriteMark)->isVisible());

    auto* hex = Get<MaskedLineEdit>(*dialog, id::kHexField);
    hex->setFocus();
    // Typing into the hex field clears the ASCII field in the same way, and the hex text goes into
    // the command unchanged.
    Type(hex, QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(dialog->FieldText(id::kAsciiField), u"________");
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kWrite), Qt::LeftButton);
    ASSERT_EQ(sim.ReceivedCommands().size(), 2u);
    EXPECT_EQ(sim.ReceivedCommands()[1], "WDW 1 0123456789ABCDEF");
}

TEST_F(FerrotagDlgTest, TypingRulesOfTheTwoVisibleFields) {
    auto dialog = Start({});
    auto* hex = Get<MaskedLineEdit>(*dialog, id::kHexField);
    hex->setFocus();
    Type(hex, QStringLiteral("a"));  // small letters are refused in the hex field
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"________________");
    Type(hex, QStringLiteral("A"));
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"A_______________");

    auto* ascii = Get<MaskedLineEdit>(*dialog, id::kAsciiField);
    ascii->setFocus();
    // The ASCII field takes accented letters and shows eight characters, so the ninth, the final
    // !, does not appear.
    Type(ascii, QStringLiteral("h\u00E9 w\u00F6rld!"));
    EXPECT_EQ(dialog->FieldText(id::kAsciiField), u"h\u00E9 w\u00F6rld");
    EXPECT_EQ(dialog->FieldText(id::kHexField), u"________________");
}

TEST_F(FerrotagDlgTest, EnterSendsOneCarriageReturnAndMovesIntoTheCommandLine) {
    auto dialog = StartOnSimulator();
    auto* ascii = Get<MaskedLineEdit>(*dialog, id::kAsciiField);
    ascii->setFocus();
    // Return sends only a carriage return, which the simulator records as an empty command, and
    // moves focus into the command line.
    QTest::keyClick(ascii, Qt::Key_Return);
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    EXPECT_EQ(sim.ReceivedCommands(), std::vector<std::string>{""});
    EXPECT_EQ(dialog->focusWidget(), dialog->Control(id::kCommandLine));
}

TEST_F(FerrotagDlgTest, EnterWithoutPortDoesNothingVisible) {
    auto dialog = Start({});
    auto* ascii = Get<MaskedLineEdit>(*dialog, id::kAsciiField);
    ascii->setFocus();
    // Without an open port, Return neither sends nor moves the focus, and no message appears.
    QTest::keyClick(ascii, Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), ascii);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FerrotagDlgTest, EscapeEndsWithoutSavingButCloseRequestSaves) {
    {
        auto dialog = StartOnSimulator();
        const auto writesBefore = store->Writes().size();
        // Escape hides the window without writing a single profile value.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(store->Writes().size(), writesBefore);
    }
    {
        auto dialog = StartOnSimulator();
        const auto writesBefore = store->Writes().size();
        // A close request closes the port and writes 14 values, from COM_Port to fInX.
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->Link().IsOpen());
        ASSERT_EQ(store->Writes().size(), writesBefore + 14);
        EXPECT_EQ(store->Writes()[writesBefore].second, "COM_Port");
        EXPECT_EQ(store->Writes().back().second, "fInX");
    }
}

TEST_F(FerrotagDlgTest, ReceivedTextIsShownInFullWithItsLastLineInView) {
    auto dialog = StartOnSimulator();
    auto* output = Get<QPlainTextEdit>(*dialog, id::kTerminalOutput);
    // At 200 by 60 pixels the 22 received lines overflow the output, so the test can check that
    // the view ends on the last line.
    output->resize(200, 60);
    sim.SendUnsolicited("ACK");
    for (int i = 0; i < 20; ++i) {
        sim.SendUnsolicited("LINE " + std::to_string(i));
    }
    sim.SendUnsolicited("OK");
    // The link keeps CR LF line ends while the output shows plain line feeds, hence two separate
    // conditions.
    ASSERT_TRUE(EventuallyTrue([&] { return dialog->Link().ReceivedText().ends_with(u"OK\r\n"); }));
    ASSERT_TRUE(
        EventuallyTrue([&] { return output->toPlainText().endsWith(QStringLiteral("OK\n")); }));
    EXPECT_TRUE(dialog->Link().ReceivedText().starts_with(u"ACK\r\nLINE 0\r\n"));
    EXPECT_EQ(output->verticalScrollBar()->value(), output->verticalScrollBar()->maximum());
}

// A line can come in after the output was refreshed and before a key typed into it is handled.
// The typed character still goes out alone, and the line is still shown after it.
TEST_F(FerrotagDlgTest, TypingIntoTheOutputWhileALineComesIn) {
    auto dialog = StartOnSimulator();
    auto* output = Get<QPlainTextEdit>(*dialog, id::kTerminalOutput);
    sim.SendUnsolicited("ACK");
    ASSERT_TRUE(EventuallyTrue([&] { return output->toPlainText() == QStringLiteral("ACK\n"); }));

    sim.SendUnsolicited("OK");  // its refresh stays queued: no events are handled meanwhile
    // Sleeping instead of handling events lets the OK line reach the link while the refresh of the
    // output waits in the queue.
    for (int i = 0; i < 400 && !dialog->Link().ReceivedText().ends_with(u"OK\r\n"); ++i) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(dialog->Link().ReceivedText().ends_with(u"OK\r\n"));
    output->moveCursor(QTextCursor::End);
    // The x is typed before that refresh runs, so the change handler sees an output that still
    // lacks OK.
    Type(output, QStringLiteral("x"));

    Get<QLineEdit>(*dialog, id::kCommandLine)->setText(QStringLiteral("TS"));
    Get<QPushButton>(*dialog, id::kSend)->click();
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    // The x carried no carriage return, so the reader takes it and the sent TS as one command
    // line.
    EXPECT_EQ(sim.ReceivedCommands(), std::vector<std::string>{"xTS"});
    ASSERT_TRUE(EventuallyTrue(
        [&] { return output->toPlainText().startsWith(QStringLiteral("ACK\nxOK\n")); }));
    EXPECT_TRUE(dialog->Link().ReceivedText().starts_with(u"ACK\r\nxOK\r\n"));
}

TEST_F(FerrotagDlgTest, ConfigurationAppliesToTheOpenPortAndIsSavedOnClose) {
    auto dialog = StartOnSimulator();
    // Cancelling leaves the link at 19200, the rate it has when no Baudrate is stored.
    confirmSettings = false;
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kConfiguration), Qt::LeftButton);
    EXPECT_EQ(dialog->Link().m_dcb.BaudRate, 19200u) << "cancelled: nothing changes";

    confirmSettings = true;
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kConfiguration), Qt::LeftButton);
    // Both calls name the open port, and the confirmed 9600 is read back from the port itself, not
    // from the link's copy.
    EXPECT_EQ(editedPorts, (std::vector<std::string>{sim.SlavePath(), sim.SlavePath()}));
    EXPECT_TRUE(errors.empty());
    LineSettings applied;
    ASSERT_TRUE(dialog->Link().OpenPort()->GetState(applied));
    EXPECT_EQ(applied.BaudRate, 9600u);

    dialog->close();
    // Closing saves the applied rate under COM_Settings.
    EXPECT_EQ(store->GetProfileInt("COM_Settings", "Baudrate", 0), 9600);
}

TEST_F(FerrotagDlgTest, ConfigurationWithoutAPortSaysSo) {
    auto dialog = Start({});
    QTest::mouseClick(Get<QPushButton>(*dialog, id::kConfiguration), Qt::LeftButton);
    // With nothing selected, Configuration shows a message and never calls the settings dialog.
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("No Port selected !")});
    EXPECT_TRUE(editedPorts.empty());
}

TEST_F(FerrotagDlgTest, MenuCloseEndsAtOnceWithoutSaving) {
    auto dialog = StartOnSimulator();
    const auto writesBefore = store->Writes().size();
    dialog->OnFileClose();
    // OnFileClose calls the injected fileClose once and writes nothing to the store.
    EXPECT_EQ(fileCloses, 1);
    EXPECT_EQ(store->Writes().size(), writesBefore);
}

}  // namespace
}  // namespace ferrotag
