/*
 * Shows a modal form of combo boxes for one port's line settings and turns the choices back into a
 * record. The constructor fills each box from the incoming record and remembers the flow, DTR and
 * RTS indices it started with. Settings starts from a copy of that record and overwrites only what
 * the controls own; it touches the flow bits and line modes only when the user moved them from
 * where they started. Two handlers keep the flow and RTS boxes in step, and OK is enabled only
 * while the typed speed parses.
 */
#include "ui/LineSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "link/PortNames.h"

namespace ferrotag {
namespace {

// Indices of the flow box's items; FlowOf maps the record's flow bits to one of them, and Settings
// maps a changed one back to bits.
enum Flow { kNoFlow = 0, kHardwareFlow = 1, kXonXoffFlow = 2 };
// Indices of the DTR and RTS boxes; Settings writes the index itself as the control value, so
// index 2 is stored as 2.
enum LineMode { kLineOff = 0, kLineOn = 1, kLineHandshake = 2 };

// The rates offered in the speed box; any other rate can still be typed.
constexpr std::uint32_t kCommonSpeeds[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                           19200, 38400, 57600, 115200, 230400, 460800, 921600};

// An out-of-range index is clamped so each box still shows an item, e.g. a parity of 7 with five
// items selects index 4.
QComboBox* Choice(QWidget* parent, const char* name, std::initializer_list<const char*> items,
                  int current) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const char* item : items) {
        box->addItem(QString::fromLatin1(item));
    }
    box->setCurrentIndex(std::clamp(current, 0, box->count() - 1));
    return box;
}

// CTS output flow takes precedence over the Xon/Xoff bits; e.g. CTS 0 with fInX 1 gives Xon/Xoff,
// and CTS 1 gives hardware whatever the Xon/Xoff bits say.
int FlowOf(const LineSettings& s) {
    if (s.fOutxCtsFlow != 0) {
        return kHardwareFlow;
    }
    return s.fOutX != 0 || s.fInX != 0 ? kXonXoffFlow : kNoFlow;
}

}  // namespace

LineSettingsDialog::LineSettingsDialog(std::string_view portName, const LineSettings& settings,
                                       QWidget* parent)
    : QDialog(parent), original_(settings) {
    setWindowTitle(tr("%1 settings").arg(QString::fromStdU16String(PortNameToText(portName))));

    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("speed"));
    // Editable with NoInsert, so a typed rate is read as text but never added to the list.
    speed_->setEditable(true);
    speed_->setInsertPolicy(QComboBox::NoInsert);
    for (std::uint32_t rate : kCommonSpeeds) {
        speed_->addItem(QString::number(rate));
    }
    // Up to ten digits pass the validator, which can exceed 32 bits; Speed refuses those.
    speed_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,10}")), speed_));
    // For a rate not in the list, findText gives -1 and no item is selected; setEditText still
    // shows the record's rate.
    speed_->setCurrentIndex(speed_->findText(QString::number(settings.BaudRate)));
    speed_->setEditText(QString::number(settings.BaudRate));

    // ByteSize 5 to 8 maps to indices 0 to 3; e.g. 8 gives 3.
    dataBits_ = Choice(this, "dataBits", {"5", "6", "7", "8"}, settings.ByteSize - 5);
    parity_ = Choice(this, "parity", {"None", "Odd", "Even", "Mark", "Space"}, settings.Parity);
    stopBits_ = Choice(this, "stopBits", {"1", "1.5", "2"}, settings.StopBits);
    initialFlow_ = FlowOf(settings);
    flow_ = Choice(this, "flow", {"None", "Hardware (RTS/CTS)", "Xon/Xoff"}, initialFlow_);
    // A value above handshake is shown as handshake; because initialDtr_ holds the shown index,
    // Settings keeps the original value unless the user picks another.
    initialDtr_ = std::min<int>(settings.fDtrControl, kLineHandshake);
    dtr_ = Choice(this, "dtr", {"Off", "On", "Handshake"}, initialDtr_);
    initialRts_ = std::min<int>(settings.fRtsControl, kLineHandshake);
    rts_ = Choice(this, "rts", {"Off", "On", "Handshake"}, initialRts_);

    auto* form = new QFormLayout;
    form->addRow(tr("Bits per second:"), speed_);
    form->addRow(tr("Data bits:"), dataBits_);
    form->addRow(tr("Parity:"), parity_);
    form->addRow(tr("Stop bits:"), stopBits_);
    form->addRow(tr("Flow control:"), flow_);
    form->addRow(tr("DTR:"), dtr_);
    form->addRow(tr("RTS:"), rts_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(speed_, &QComboBox::editTextChanged, this, &LineSettingsDialog::OnSpeedEdited);
    connect(flow_, &QComboBox::activated, this, &LineSettingsDialog::OnFlowChosen);
    connect(rts_, &QComboBox::activated, this, &LineSettingsDialog::OnRtsChosen);
    // The text above was set before this connection existed, so the OK button's first state is set
    // by hand.
    OnSpeedEdited();
}

// Empty, non-numeric, zero or over-32-bit text gives no value; e.g. "4294967296" is refused,
// "4294967295" is accepted.
std::optional<std::uint32_t> LineSettingsDialog::Speed() const {
    bool ok = false;
    const qulonglong rate = speed_->currentText().toULongLong(&ok);
    if (!ok || rate == 0 || rate > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(rate);
}

void LineSettingsDialog::OnSpeedEdited() {
    ok_->setEnabled(Speed().has_value());
}

// The CTS/RTS handshake is one choice shown in two places: keep them agreeing.
void LineSettingsDialog::OnFlowChosen(int index) {
    if (index == kHardwareFlow) {
        rts_->setCurrentIndex(kLineHandshake);
    } else if (rts_->currentIndex() == kLineHandshake) {
        rts_->setCurrentIndex(kLineOff);
    }
}

// Mirror of OnFlowChosen: an RTS handshake selects hardware flow, and moving RTS away from
// handshake drops hardware flow to none.
void LineSettingsDialog::OnRtsChosen(int index) {
    if (index == kLineHandshake) {
        flow_->setCurrentIndex(kHardwareFlow);
    } else if (flow_->currentIndex() == kHardwareFlow) {
        flow_->setCurrentIndex(kNoFlow);
    }
}

LineSettings LineSettingsDialog::Settings() const {
    LineSettings s = original_;
    // OK is disabled while the speed fails to parse, and the original rate is kept as the
    // fallback.
    s.BaudRate = Speed().value_or(original_.BaudRate);
    s.ByteSize = static_cast<std::uint8_t>(5 + dataBits_->currentIndex());
    s.Parity = static_cast<std::uint8_t>(parity_->currentIndex());
    s.StopBits = static_cast<std::uint8_t>(stopBits_->currentIndex());
    const int flow = flow_->currentIndex();
    // Flow bits are rewritten only after a change, so a record with e.g. DSR flow keeps it when
    // the user leaves flow alone; any new choice clears both DSR bits.
    if (flow != initialFlow_) {
        s.fOutxCtsFlow = flow == kHardwareFlow ? 1 : 0;
        s.fOutX = s.fInX = flow == kXonXoffFlow ? 1 : 0;
        s.fOutxDsrFlow = 0;
        s.fDsrSensitivity = 0;
    }
    if (dtr_->currentIndex() != initialDtr_) {
        s.fDtrControl = static_cast<std::uint32_t>(dtr_->currentIndex());
    }
    if (rts_->currentIndex() != initialRts_) {
        s.fRtsControl = static_cast<std::uint32_t>(rts_->currentIndex());
    }
    return s;
}

// On cancel, settings is left untouched and the result is false.
bool EditLineSettingsInDialog(QWidget* parent, std::string_view portName, LineSettings& settings) {
    LineSettingsDialog dialog(portName, settings, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    settings = dialog.Settings();
    return true;
}

}  // namespace ferrotag
