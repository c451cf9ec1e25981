/*
 * Tests the line-settings dialog by driving it as a user would. Each combo box is found by its
 * object name, entries are picked by their text and followed by an emitted activated signal, and
 * the resulting record is read back through Settings(). The cases cover showing a given record,
 * editing each shown member, the link between hardware flow and the RTS handshake, flow bits that
 * no choice can show, the speed range the OK button accepts, and the modal helper's confirm and
 * cancel paths. The modal case answers itself with a zero-delay timer that fires inside the
 * dialog's own event loop.
 */
#include "ui/LineSettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

namespace ferrotag {
namespace {

// The expectation is non-fatal, so a missing box is reported by its object name and the null
// pointer from findChild is returned as is.
QComboBox* Box(const QDialog& dialog, const char* name) {
    auto* box = dialog.findChild<QComboBox*>(QLatin1String(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// What the user does: picks an entry from the list.
void Pick(QComboBox* box, const QString& text) {
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so it
    // is emitted here to reach the dialog's handlers for user picks. The ASSERT returns only from
    // Pick.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Takes the first button box in the dialog and its OK button.
QPushButton* OkButton(const QDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// A record with no default value in any shown member: fInX alone reads as Xon/Xoff, fDtrControl 1
// as On, and the untouched fRtsControl as Off.
TEST(LineSettingsDialog, ShowsTheRecord) {
    LineSettings s;
    s.BaudRate = 31250;
    s.ByteSize = 7;
    s.Parity = kMarkParity;
    s.StopBits = kOne5StopBits;
    s.fInX = 1;
    s.fDtrControl = 1;
    LineSettingsDialog dialog("ttyUSB0", s);
    EXPECT_EQ(Box(dialog, "speed")->currentText(), "31250");
    EXPECT_EQ(Box(dialog, "dataBits")->currentText(), "7");
    EXPECT_EQ(Box(dialog, "parity")->currentText(), "Mark");
    EXPECT_EQ(Box(dialog, "stopBits")->currentText(), "1.5");
    EXPECT_EQ(Box(dialog, "flow")->currentText(), "Xon/Xoff");
    EXPECT_EQ(Box(dialog, "dtr")->currentText(), "On");
    EXPECT_EQ(Box(dialog, "rts")->currentText(), "Off");
    EXPECT_EQ(dialog.Settings(), s) << "untouched, the record comes back as it was";
}

TEST(LineSettingsDialog, EditsEveryShownMember) {
    LineSettingsDialog dialog("ttyUSB0", LineSettings{});
    // Speed is typed, not picked, because it takes free values such as 250000 that need not be in
    // the list.
    Box(dialog, "speed")->setEditText("250000");
    Pick(Box(dialog, "dataBits"), "5");
    Pick(Box(dialog, "parity"), "Space");
    Pick(Box(dialog, "stopBits"), "2");
    Pick(Box(dialog, "flow"), "Xon/Xoff");
    Pick(Box(dialog, "dtr"), "On");
    Pick(Box(dialog, "rts"), "On");
    const LineSettings s = dialog.Settings();
    EXPECT_EQ(s.BaudRate, 250000u);
    EXPECT_EQ(s.ByteSize, 5);
    EXPECT_EQ(s.Parity, kSpaceParity);
    EXPECT_EQ(s.StopBits, kTwoStopBits);
    // Xon/Xoff sets both directions, fOutX and fInX, and clears CTS flow.
    EXPECT_EQ(s.fOutX, 1u);
    EXPECT_EQ(s.fInX, 1u);
    EXPECT_EQ(s.fOutxCtsFlow, 0u);
    EXPECT_EQ(s.fDtrControl, 1u);
    EXPECT_EQ(s.fRtsControl, 1u);
}

TEST(LineSettingsDialog, HardwareFlowAndRtsHandshakeAreOneChoice) {
    LineSettingsDialog dialog("ttyUSB0", LineSettings{});
    // Picking hardware flow moves the RTS box to Handshake, giving fOutxCtsFlow 1 and fRtsControl
    // 2.
    Pick(Box(dialog, "flow"), "Hardware (RTS/CTS)");
    EXPECT_EQ(Box(dialog, "rts")->currentText(), "Handshake");
    EXPECT_EQ(dialog.Settings().fOutxCtsFlow, 1u);
    EXPECT_EQ(dialog.Settings().fRtsControl, 2u);

    // The tie works both ways: leaving Handshake in the RTS box resets flow to None, returning to
    // Handshake restores hardware flow, and flow None from hardware sets RTS to Off.
    Pick(Box(dialog, "rts"), "On");
    EXPECT_EQ(Box(dialog, "flow")->currentText(), "None");
    Pick(Box(dialog, "rts"), "Handshake");
    EXPECT_EQ(Box(dialog, "flow")->currentText(), "Hardware (RTS/CTS)");
    Pick(Box(dialog, "flow"), "None");
    EXPECT_EQ(Box(dialog, "rts")->currentText(), "Off");
}

TEST(LineSettingsDialog, FlowTheChoicesCannotShowStaysUntilAnotherIsPicked) {
    LineSettings s;
    // fOutX without fInX, together with DSR flow, is a mix that no flow entry stands for. Editing
    // another box keeps it, and only a flow pick rewrites those bits.
    s.fOutX = 1;  // out only
    s.fOutxDsrFlow = 1;
    s.fTXContinueOnXoff = 1;
    LineSettingsDialog dialog("ttyUSB0", s);
    Pick(Box(dialog, "parity"), "Odd");
    LineSettings expected = s;
    expected.Parity = kOddParity;
    EXPECT_EQ(dialog.Settings(), expected);

    Pick(Box(dialog, "flow"), "None");
    EXPECT_EQ(dialog.Settings().fOutX, 0u);
    EXPECT_EQ(dialog.Settings().fOutxDsrFlow, 0u);
    EXPECT_EQ(dialog.Settings().fTXContinueOnXoff, 1u) << "not a flow-control choice";
}

TEST(LineSettingsDialog, OnlyASpeedOfThirtyTwoBitsCanBeConfirmed) {
    LineSettingsDialog dialog("ttyUSB0", LineSettings{});
    QComboBox* speed = Box(dialog, "speed");
    // OK stays disabled for an empty speed, for zero and for 4294967296, which is 2^32; 4294967295
    // (2^32−1), the largest unsigned 32-bit value, enables it.
    for (const char* bad : {"", "0", "4294967296"}) {
        speed->setEditText(bad);
        EXPECT_FALSE(OkButton(dialog)->isEnabled()) << bad;
    }
    speed->setEditText("4294967295");
    EXPECT_TRUE(OkButton(dialog)->isEnabled());
}

// Answers the modal dialog once it shows.
void AnswerDialog(bool confirm, const QString& speed) {
    // The zero-delay timer runs once the modal loop started by EditLineSettingsInDialog processes
    // events, so the active modal widget is the dialog. The ASSERT returns only from the lambda.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<LineSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Box(*dialog, "speed")->setEditText(speed);
        if (confirm) {
            OkButton(*dialog)->click();
        } else {
            dialog->reject();
        }
    });
}

TEST(LineSettingsDialog, ConfirmGivesTheEditedCopyCancelKeepsTheRecord) {
    LineSettings s;
    // Cancelling after typing 57600 returns false and leaves s at its defaults; confirming returns
    // true and writes the edited speed into s.
    AnswerDialog(false, "57600");
    EXPECT_FALSE(EditLineSettingsInDialog(nullptr, "SIM0", s));
    EXPECT_EQ(s, LineSettings{});

    AnswerDialog(true, "57600");
    EXPECT_TRUE(EditLineSettingsInDialog(nullptr, "SIM0", s));
    EXPECT_EQ(s.BaudRate, 57600u);
}

}  // namespace
}  // namespace ferrotag
