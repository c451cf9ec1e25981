/*
 * Builds and runs the main window: every control is created in dialog units and registered by id
 * in controls_ (masked fields also in fields_), and reached by id through the view methods that
 * LabelOperations, WordPanel, m_label, m_words and m_terminal call back into. Handlers hand the
 * work to those objects and then recolour the masked fields, each scheme chosen from the field's
 * edit state, the word data and the label state. Received serial text comes from the link's
 * receive thread as a queued OnCommReceived and is appended to the output edit, with shownOutput_
 * and shownOutputPlain_ recording what the edit already shows. The constructor's order matters:
 * service defaults, the operation objects, BuildControls, then OnInitDialog, which fills the
 * controls BuildControls made.
 */
#include "ui/FerrotagDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/AboutDlg.h"
#include "app/ControlIds.h"
#include "app/DialogUnits.h"
#include "app/TextConstants.h"
#include "label/LabelOperations.h"
#include "label/MaskedField.h"
#include "ui/ColourScheme.h"
#include "ui/LayoutFonts.h"
#include "ui/MaskedLineEdit.h"
#include "ui/PortComboBox.h"
#include "words/WordFieldColour.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"

namespace ferrotag {
namespace {

// The UTF-16 code units are taken as QChars one for one; the view's length is passed, so the text
// needs no terminating null.
QString ToQ(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// The images are PNG files among the resources. Naming the format spares the probing of every
// installed image plug-in that loading by file name alone would do.
QPixmap ResourceImage(const char* path) {
    return QPixmap(QString::fromLatin1(path), "PNG");
}

}  // namespace

// The link gets the port opener and a callback it runs for received text; the callback touches no
// widget itself.
CFerrotagDlg::CFerrotagDlg(DialogServices services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      m_hIcon(ResourceImage(":/res/ferrotag.png")),
      m_link(services_.openPort, [this] {
          // Runs on the receive thread: only queue the refresh for the window thread.
          QMetaObject::invokeMethod(
              this, [this] { OnCommReceived(); }, Qt::QueuedConnection);
      }) {
    // A caller-supplied error handler is kept; only an empty one is replaced by the critical
    // message box.
    if (!services_.showError) {
        services_.showError = [this](const QString& text) {
            QMessageBox::critical(this, QStringLiteral("Error"), text);
        };
    }
    if (!services_.fileClose) {
        // Without a supplied handler, "Close" in the menu ends the process at once with status 0
        // rather than closing the window.
        services_.fileClose = [] { std::exit(0); };
    }
    // Both operation objects take this dialog as their view and share m_link; the controls they
    // reach through it exist only once BuildControls has run.
    labelOps_ = std::make_unique<LabelOperations>(*this, m_link, m_label);
    wordPanel_ = std::make_unique<WordPanel>(m_link, *this, *this, m_words);
    BuildControls();
    // OnInitDialog sets texts, fonts and checks through controls_ and fields_, so it has to follow
    // BuildControls.
    OnInitDialog();
}

CFerrotagDlg::~CFerrotagDlg() {
    // Escape ends the window without a close request: the port is still closed, so the receive
    // thread never outlives the window it reports to.
    if (m_link.IsOpen()) {
        m_link.CloseComPort();
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

QLabel* CFerrotagDlg::AddLabel(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    // du_ is only emplaced at the start of BuildControls; every Add helper is called after that
    // point.
    const DialogUnits& du = *du_;
    auto* label = new QLabel(text, parent);
    label->setGeometry(du.Rect(x, y, w, h));
    return label;
}

// Positions are in dialog units relative to the group widget; the radio gets no text of its own,
// its caption being a separate label.
QRadioButton* CFerrotagDlg::AddRadio(QWidget* group, int id, const QString& name, int x, int y,
                                     int w, int h) {
    const DialogUnits& du = *du_;
    auto* radio = new QRadioButton(group);
    radio->setGeometry(du.Rect(x, y, w, h));
    radio->setAccessibleName(name);
    radio->setFocusPolicy(Qt::NoFocus);  // radio buttons take no part in tabbing
    // Registration by id lets Control, IsChecked and SetChecked find the button; a repeated id
    // would replace the earlier entry.
    controls_[id] = radio;
    return radio;
}

// The field's format comes from MaskedField::ForControl for this id; being in fields_ makes it
// part of every UpdateColours pass and of FieldText and SetFieldText.
MaskedLineEdit* CFerrotagDlg::AddMaskedField(QWidget* parent, int id, const QString& name) {
    auto field = MaskedField::ForControl(id);
    auto* edit = new MaskedLineEdit(id, *field, parent);
    edit->setAccessibleName(name);
    connect(edit, &MaskedLineEdit::fieldChanged, this,
            [this](int changed) { OnFieldChanged(changed); });
    controls_[id] = edit;
    fields_[id] = edit;
    return edit;
}

QPushButton* CFerrotagDlg::AddButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);  // Enter is the window's: it runs the default button "Send"
    button->setAccessibleName(text);
    controls_[id] = button;
    return button;
}

QCheckBox* CFerrotagDlg::AddCheck(QWidget* parent, int id, const QString& name) {
    auto* check = new QCheckBox(parent);
    check->setAccessibleName(name);
    controls_[id] = check;
    return check;
}

// The tick image gets a fixed 17 by 15 pixel size, not dialog units; the caller places it with
// move.
QLabel* CFerrotagDlg::AddTickMark(QWidget* parent, int id, const QString& name) {
    auto* mark = new QLabel(parent);
    mark->setPixmap(ResourceImage(":/res/tick.png"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setAccessibleName(name);
    mark->resize(17, 15);
    controls_[id] = mark;
    return mark;
}

// Creates every control once, hidden ones included, so each id the operations use resolves through
// controls_ or fields_ whether or not it is shown.
void CFerrotagDlg::BuildControls() {
    setObjectName(QStringLiteral("CFerrotagDlg"));
    setWindowTitle(QStringLiteral("Tallowin"));
    setWindowIcon(m_hIcon);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(LayoutFont(LayoutFace::Sans, 10));
    du_.emplace(font());  // measuring the font lays out text: once, not per control

    // The window is white on black, while Base and Text keep edit fields black on white unless
    // ApplyScheme changes them.
    QPalette black = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        black.setColor(group, QPalette::Window, Qt::black);
        black.setColor(group, QPalette::WindowText, Qt::white);
        black.setColor(group, QPalette::Base, Qt::white);
        black.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(black);
    // Without auto-fill the dialog would not paint its black Window colour behind the controls.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    // The menu stays in the window, above the layout's client area, also on desktops with a
    // global menu bar (main also keeps the toolkit from asking the desktop for one).
    menuBar->setNativeMenuBar(false);
    // The menu keeps the desktop's colours: every role set explicitly, or it would inherit the
    // window's black.
    QPalette desktop = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                      QPalette::ButtonText, QPalette::Base, QPalette::Text}) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            desktop.setColor(group, role, desktop.color(group, role));
        }
    }
    menuBar->setPalette(desktop);
    menuBar->setAutoFillBackground(true);
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("File"));
    fileMenu->addAction(QStringLiteral("Info"), this, [this] { OnMenuInfo(); });
    fileMenu->addAction(QStringLiteral("Close"), this, [this] { OnFileClose(); });
    // Set as the layout's menu bar, the menu sits above client_, which holds all the positioned
    // controls.
    layout->setMenuBar(menuBar);
    client_ = new QWidget(this);
    layout->addWidget(client_);

    const DialogUnits& du = *du_;
    QWidget* c = client_;

    // Shown controls, in tab order where they take the focus.
    AddLabel(c, QStringLiteral("serial interface"), 9, 8, 45, 8);
    m_comboPort = new PortComboBox(c);
    // Editable with NoInsert: a typed port name can be used but is never added to the list.
    m_comboPort->setEditable(true);
    m_comboPort->setInsertPolicy(QComboBox::NoInsert);
    // The width follows dialog units while the height comes from the combo box's own size hint.
    m_comboPort->setGeometry(du.X(10), du.Y(19), du.X(108), m_comboPort->sizeHint().height());
    m_comboPort->setAccessibleName(QStringLiteral("serial interface"));
    controls_[id::kPortBox] = m_comboPort;

    auto* configuration = AddButton(c, id::kConfiguration, QStringLiteral("configuration"));
    configuration->setGeometry(du.Rect(72, 6, 47, 11));

    auto* protocol = new QWidget(c);
    protocol->setGeometry(du.Rect(140, 7, 8, 21));
    // Each radio pair or triple has its own parent widget, because auto-exclusive radio buttons
    // form one group per parent; protocol and tag type stay independent.
    AddRadio(protocol, id::kVessorId, QStringLiteral("Vessor ID"), 0, 0, 8, 10);
    AddRadio(protocol, id::kTi, QStringLiteral("TI"), 0, 11, 8, 10);
    // adjustSize lets the label grow past the given width to fit its text.
    AddLabel(c, QStringLiteral("Vessor ID"), 148, 8, 23, 8)->adjustSize();
    AddLabel(c, QStringLiteral("TI"), 148, 19, 8, 8);

    auto* tagType = new QWidget(c);
    tagType->setGeometry(du.Rect(187, 7, 8, 32));
    AddRadio(tagType, id::kReadOnly, QStringLiteral("Read Only"), 0, 0, 8, 10);
    AddRadio(tagType, id::kReadWrite, QStringLiteral("Read/Write"), 0, 11, 8, 10);
    AddRadio(tagType, id::kMultipage, QStringLiteral("Multipage"), 0, 22, 8, 10);
    AddLabel(c, QStringLiteral("Read Only"), 195, 8, 35, 8)->adjustSize();
    AddLabel(c, QStringLiteral("Read/Write"), 195, 19, 36, 8)->adjustSize();
    AddLabel(c, QStringLiteral("Multipage"), 195, 30, 32, 8)->adjustSize();

    auto* logo = new QLabel(c);
    logo->setPixmap(ResourceImage(":/res/logo.png"));
    // The position is in dialog units but the size is the image's fixed pixel size.
    logo->setGeometry(du.X(248), du.Y(7), 234, 50);
    logo->setAccessibleName(QStringLiteral("Ferrotag logo"));

    AddLabel(c, QStringLiteral("memory content block 1: (8 digit ASCII)"), 22, 76, 114, 8)
        ->adjustSize();
    auto* ascii = AddMaskedField(c, id::kAsciiField,
                                 QStringLiteral("memory content block 1: (8 digit ASCII)"));
    ascii->setGeometry(du.Rect(22, 87, 204, 25));
    AddLabel(c, QStringLiteral("memory content block 1: (16 digit hexadecimal)"), 22, 118, 140, 8)
        ->adjustSize();
    auto* hex = AddMaskedField(c, id::kHexField,
                               QStringLiteral("memory content block 1: (16 digit hexadecimal)"));
    hex->setGeometry(du.Rect(22, 129, 204, 25));

    auto* read = AddButton(c, id::kRead, QStringLiteral("read"));
    read->setGeometry(du.Rect(259, 88, 107, 25));
    auto* write = AddButton(c, id::kWrite, QStringLiteral("write"));
    write->setGeometry(du.Rect(259, 129, 107, 25));

    m_picReadMark = AddTickMark(c, id::kReadMark, QStringLiteral("read mark"));
    m_picReadMark->move(du.X(373), du.Y(95));
    m_picWriteMark = AddTickMark(c, id::kWriteMark, QStringLiteral("write mark"));
    m_picWriteMark->move(du.X(373), du.Y(136));

    // Never shown: the terminal, the hidden label fields and the word panel.
    m_editSend = new QLineEdit(c);
    m_editSend->setAccessibleName(QStringLiteral("command line"));
    m_editSend->setGeometry(du.Rect(10, 165, 300, 14));
    controls_[id::kCommandLine] = m_editSend;
    auto* send = AddButton(c, id::kSend, QStringLiteral("Send"));
    send->setGeometry(du.Rect(315, 165, 40, 14));
    auto* erase = AddButton(c, id::kErase, QString());
    erase->setIcon(QIcon(ResourceImage(":/res/eraser.png")));
    erase->setIconSize(QSize(23, 23));
    erase->setAccessibleName(QStringLiteral("erase"));
    erase->setGeometry(du.X(360), du.Y(165), 27, 27);
    m_editReceived = new QPlainTextEdit(c);
    m_editReceived->setAccessibleName(QStringLiteral("received"));
    m_editReceived->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editReceived->setGeometry(du.Rect(10, 182, 377, 80));
    controls_[id::kTerminalOutput] = m_editReceived;

    // These labels are hidden here; their fields are hidden in the loop after the word panel is
    // built.
    AddLabel(c, QStringLiteral("Art.Nr: (4 Stellen dezimal)"), 10, 266, 100, 8)->hide();
    AddMaskedField(c, id::kArtNoField, QStringLiteral("Art.Nr: (4 Stellen dezimal)"))
        ->setGeometry(du.Rect(10, 276, 60, 20));
    AddLabel(c, QStringLiteral("Behälternummer: (6 Stellen dezimal)"), 120, 266, 130, 8)->hide();
    AddMaskedField(c, id::kContainerNoField, QStringLiteral("Behälternummer: (6 Stellen dezimal)"))
        ->setGeometry(du.Rect(120, 276, 80, 20));
    AddMaskedField(c, id::kLabelStateField, QStringLiteral("label state"))
        ->setGeometry(du.Rect(260, 276, 120, 20));

    BuildWordPanel(c);

    // The command line takes the focus after a successful "Send", so the next keys go into it
    // and the next Enter sends them. A hidden widget cannot hold the focus here, so it stays
    // out of view at no size instead, and out of the tab chain.
    m_editSend->setGeometry(0, 0, 0, 0);
    // ClickFocus keeps the command line out of the tab chain, while SelectCommandLineAndFocus and
    // the erase button can still give it the focus by code.
    m_editSend->setFocusPolicy(Qt::ClickFocus);
    for (int hidden : {id::kSend, id::kErase, id::kTerminalOutput, id::kArtNoField,
                       id::kContainerNoField, id::kLabelStateField}) {
        controls_[hidden]->hide();
    }

    // The tab chain covers only the shown controls that take focus; radio buttons are excluded by
    // their NoFocus policy.
    setTabOrder(m_comboPort, configuration);
    setTabOrder(configuration, read);
    setTabOrder(read, write);
    setTabOrder(write, ascii);
    setTabOrder(ascii, hex);

    // PortComboBox's dropdown signal lets the port list be filled as the list opens.
    connect(m_comboPort, &PortComboBox::dropdown, this, [this] { OnCbnDropdownComboPort(); });
    connect(m_comboPort, qOverload<int>(&QComboBox::activated), this,
            [this](int) { OnCbnSelchangeComboPort(); });
    connect(configuration, &QPushButton::clicked, this, [this] { OnBnClickedConfiguration(); });
    connect(read, &QPushButton::clicked, this, [this] { OnReadLabel(); });
    connect(write, &QPushButton::clicked, this, [this] { OnWriteLabel(); });
    connect(send, &QPushButton::clicked, this, [this] { OnBnClickedSend(); });
    connect(erase, &QPushButton::clicked, this, [this] { OnBnClickedErase(); });
    connect(m_editReceived, &QPlainTextEdit::textChanged, this,
            [this] { OnEnChangeEditReceived(); });
    // Gaining focus in the label state field, not a text change, triggers m_label's handler.
    connect(fields_[id::kLabelStateField], &MaskedLineEdit::focusGained, this,
            [this](int) { m_label.OnChangeLabelStateField(); });
}

// Lays out one hidden row per word: row n sits at y = 6 + 11n dialog units (word 3 at 39), with
// number, name, data field, result field and result number at x = 400, 412, 464, 511 and 558.
void CFerrotagDlg::BuildWordPanel(QWidget* c) {
    const DialogUnits& du = *du_;
    constexpr int kTop = 6;
    constexpr int kLeft = 400;
    constexpr int kRow = 11;
    for (int n = 0; n < words::kWordCount; ++n) {
        const int y = kTop + n * kRow;
        const QString number = QString::number(n);
        const QString label = ToQ(words::kWordLabels[static_cast<std::size_t>(n)]);
        auto* numberLabel = AddLabel(c, number, kLeft, y, 10, 10);
        numberLabel->setAlignment(Qt::AlignCenter);
        numberLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        numberLabel->hide();
        auto* name = AddLabel(c, label, kLeft + 12, y, 50, 10);
        name->setAlignment(Qt::AlignCenter);
        name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        name->hide();
        auto* data =
            AddMaskedField(c, words::DataFieldId(n), QStringLiteral("word %1 data").arg(number));
        data->setGeometry(du.Rect(kLeft + 64, y, 45, 10));
        data->hide();
        auto* result = AddMaskedField(c, words::ResultFieldId(n),
                                      QStringLiteral("word %1 result").arg(number));
        result->setGeometry(du.Rect(kLeft + 111, y, 45, 10));
        result->hide();
        auto* resultNumber = AddLabel(c, number, kLeft + 158, y, 10, 10);
        resultNumber->setAlignment(Qt::AlignCenter);
        resultNumber->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        resultNumber->hide();
    }
    // The buttons start four units below the last row; with kWordCount rows they sit at 6 + 11 *
    // kWordCount + 4 and 14 units further down.
    const int below = kTop + words::kWordCount * kRow + 4;
    struct ButtonSpec {
        int id;
        const char* text;
        int x;
        int y;
    };
    const ButtonSpec buttons[] = {
        {id::kReadTagData, "Read Tag Data", kLeft, below},
        {id::kWriteDataToTag, "Write Data toTag", kLeft + 60, below},
        {id::kLoadDataFromFile, "Load Data from File", kLeft, below + 14},
        {id::kWriteDataToFile, "Write Data to File", kLeft + 60, below + 14},
    };
    for (const auto& b : buttons) {
        auto* button = AddButton(c, b.id, QString::fromLatin1(b.text));
        button->setGeometry(du.Rect(b.x, b.y, 58, 12));
        button->hide();
    }
    m_checkModify = AddCheck(c, id::kModifyData, QStringLiteral("Modify Data"));
    m_checkModify->setGeometry(du.Rect(kLeft + 120, below, 10, 10));
    m_checkModify->hide();
    AddLabel(c, QStringLiteral("Modify Data"), kLeft + 132, below, 40, 8)->hide();
    m_checkLogin = AddCheck(c, id::kLoginCheck, QStringLiteral("Login:"));
    m_checkLogin->setGeometry(du.Rect(kLeft + 120, below + 14, 10, 10));
    m_checkLogin->hide();
    AddLabel(c, QStringLiteral("Login:"), kLeft + 132, below + 14, 22, 8)->hide();
    m_editLogin = AddMaskedField(c, id::kLoginField, QStringLiteral("Login:"));
    m_editLogin->setGeometry(du.Rect(kLeft + 156, below + 14, 45, 10));
    m_editLogin->hide();
    // Two hidden group boxes with the same caption, given no geometry.
    for (const char* caption : {"Statisch", "Statisch"}) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), c);
        box->hide();
    }

    // AddButton registered QPushButtons under these ids above, so the static_cast matches the
    // stored type.
    connect(static_cast<QPushButton*>(controls_[id::kReadTagData]), &QPushButton::clicked, this,
            [this] { OnBnClickedReadTagData(); });
    connect(static_cast<QPushButton*>(controls_[id::kWriteDataToTag]), &QPushButton::clicked, this,
            [this] { OnBnClickedWriteDataToTag(); });
    connect(static_cast<QPushButton*>(controls_[id::kLoadDataFromFile]), &QPushButton::clicked,
            this, [this] { OnBnClickedLoadDataFromFile(); });
    connect(static_cast<QPushButton*>(controls_[id::kWriteDataToFile]), &QPushButton::clicked, this,
            [this] { OnBnClickedWriteDataToFile(); });
    connect(m_checkModify, &QCheckBox::clicked, this, [this] { OnBnClickedModify(); });
    connect(m_checkLogin, &QCheckBox::clicked, this, [this] { OnBnClickedLogin(); });
}

// ---------------------------------------------------------------------------------------------
// Start-up

void CFerrotagDlg::OnInitDialog() {
    // Guards lowered (their start value) so the texts set below cause no clearing.
    m_label.m_bHexArmed = m_label.m_bAsciiArmed = false;
    // The article and container number guards start lowered too, for the same reason.
    m_label.m_bArtNoArmed = m_label.m_bContainerNoArmed = false;
    // The start size is in pixels, not dialog units.
    resize(800, 600);
    // The system menu of the desktop cannot take items from here; "Info" stays in "File".
    setWindowIcon(m_hIcon);
    // Received text and command line share one monospace font.
    m_fontTerminal = LayoutFont(LayoutFace::Monospace, 12);
    m_editReceived->setFont(m_fontTerminal);
    m_editSend->setFont(m_fontTerminal);
    // Both tick marks start hidden until an operation shows them.
    ShowPicture(id::kReadMark, false);
    ShowPicture(id::kWriteMark, false);

    InitPortSelection();

    // Emptying the link's text and refreshing leaves shownOutput_ as the empty snapshot the later
    // appends build on.
    m_link.SetReceivedText({});
    RefreshTerminalOutput();
    m_terminal.m_strSend.clear();
    m_editSend->clear();
    // Running both check handlers once brings the word data fields and login field into line with
    // the checkboxes' start state.
    OnBnClickedModify();
    OnBnClickedLogin();
    m_words.m_nTagMode = 0;

    // The field font is 24, and the read and write buttons get a 40 pixel bold italic fixed-pitch
    // face.
    m_fontField = LayoutFont(LayoutFace::Monospace, 24);
    m_fontButton = LayoutFont(LayoutFace::Monospace);
    m_fontButton.setPixelSize(40);
    m_fontButton.setWeight(QFont::Bold);
    m_fontButton.setItalic(true);
    m_fontButton.setFixedPitch(true);
    m_fontButton.setStyleHint(QFont::TypeWriter);

    // SetChecked, not a click, selects the default protocol and tag type, so no handler runs.
    SetChecked(id::kVessorId, true);
    SetChecked(id::kReadOnly, true);
    Control(id::kRead)->setFont(m_fontButton);
    Control(id::kWrite)->setFont(m_fontButton);

    // These texts are set while the guards are still lowered, so they count as start values and
    // not user edits.
    for (int field : {id::kArtNoField, id::kAsciiField, id::kContainerNoField, id::kHexField,
                      id::kLabelStateField}) {
        SetFieldText(field, g_strEmpty);
        fields_[field]->setFont(m_fontField);
    }
    SetFieldText(id::kLoginField, g_strUnread);
    for (int n = 0; n < words::kWordCount; ++n) {
        SetFieldText(words::DataFieldId(n), g_strUnread);
        SetFieldText(words::ResultFieldId(n), g_strUnread);
    }
    // The guards are raised only after every start text is in place; from here on field changes
    // reach m_label's handlers.
    m_label.Arm();
    // Colours are set after all texts, since UpdateColour reads each field's text.
    UpdateColours();
    m_comboPort->setFocus();
}

// ---------------------------------------------------------------------------------------------
// DialogView

QWidget* CFerrotagDlg::Control(int id) const {
    // Unknown ids give null; every view method below checks for that and does nothing.
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

bool CFerrotagDlg::IsChecked(int id) const {
    // A control that is not a button, or an unknown id, reads as unchecked.
    const auto* button = qobject_cast<const QAbstractButton*>(Control(id));
    return button != nullptr && button->isChecked();
}

void CFerrotagDlg::SetChecked(int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (button == nullptr) {
        return;
    }
    // A radio group would refuse to uncheck its last checked button; the operations may
    // leave a whole group unchecked.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
    // Exclusivity was off while checking, so the other radio buttons under the same parent are
    // unchecked by hand to keep one choice per group.
    if (checked && exclusive) {
        for (auto* sibling : button->parentWidget()->findChildren<QRadioButton*>()) {
            if (sibling != button) {
                sibling->setChecked(false);
            }
        }
    }
}

std::u16string CFerrotagDlg::FieldText(int id) const {
    const auto found = fields_.find(id);
    // Ids without a masked field read as empty text.
    return found == fields_.end() ? std::u16string() : found->second->FieldText();
}

void CFerrotagDlg::SetFieldText(int id, std::u16string_view text) {
    const auto found = fields_.find(id);
    if (found != fields_.end()) {
        found->second->SetFieldText(text);
    }
}

void CFerrotagDlg::ShowPicture(int id, bool shown) {
    if (QWidget* picture = Control(id)) {
        picture->setVisible(shown);
    }
}

void CFerrotagDlg::RedrawNow() {
    // repaint draws at once, unlike update, so new colours show even while the caller keeps the
    // event loop from running.
    UpdateColours();
    repaint();
}

void CFerrotagDlg::ShowError(std::u16string_view text) {
    services_.showError(ToQ(text));
}

void CFerrotagDlg::BeginBusy() {
    // Busy calls nest: Begin, Begin, End keeps the wait cursor until the second End; only the
    // outermost pair sets and restores it.
    if (busyDepth_++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void CFerrotagDlg::EndBusy() {
    // An EndBusy with no matching BeginBusy finds the depth at zero and is ignored.
    if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void CFerrotagDlg::RefreshTerminalOutput() {
    // Takes one consistent copy of the link's text and append count, so the text shown and the
    // count recorded belong together.
    SerialLink::ReceivedSnapshot received = m_link.ReceivedTextSnapshot();
    {
        // Putting the program's own text in sends nothing, so the change handler can be skipped.
        const QSignalBlocker quiet(m_editReceived);
        // While the text has only grown since it was shown, the edit takes just the new lines,
        // so a refresh costs what came in, not the whole text. Once the oldest lines were
        // dropped, or the text was replaced, the whole (bounded) text is set.
        if (received.text.starts_with(shownOutput_.text) &&
            m_editReceived->toPlainText() == shownOutputPlain_) {
            // Example: shown "A\r\n", received "A\r\nB\r\n"; only "B\r\n" is inserted at the end.
            QTextCursor end(m_editReceived->document());
            end.movePosition(QTextCursor::End);
            end.insertText(
                ToQ(std::u16string_view(received.text).substr(shownOutput_.text.size())));
        } else {
            m_editReceived->setPlainText(ToQ(received.text));
        }
    }
    shownOutput_ = std::move(received);
    // The edit's own plain text is kept for comparison, since it may render line ends differently
    // from the received text.
    shownOutputPlain_ = m_editReceived->toPlainText();
    // The view always jumps to the newest line after a refresh.
    m_editReceived->verticalScrollBar()->setValue(m_editReceived->verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------------------------------------
// TerminalView

std::u16string CFerrotagDlg::CommandLineText() const {
    return m_editSend->text().toStdU16String();
}

void CFerrotagDlg::SelectCommandLineAndFocus() {
    m_editSend->selectAll();
    m_editSend->setFocus();
}

std::u16string CFerrotagDlg::OutputText() const {
    // The edit shows line ends its own way; the received text keeps them as they came.
    const QString plain = m_editReceived->toPlainText();
    // Example: shownOutputPlain_ "a\nb" and plain "a\nbc" give the stored received text followed
    // by "c".
    if (plain.startsWith(shownOutputPlain_)) {
        return shownOutput_.text + plain.mid(shownOutputPlain_.size()).toStdU16String();
    }
    QString text = plain;
    // When the edit no longer starts with what was shown, every "\n" becomes "\r\n" in the text
    // returned.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdU16String();
}

SerialLink::ReceivedSnapshot CFerrotagDlg::ShownReceivedText() const {
    // Returns a copy, so callers cannot alter what the dialog records as shown.
    return shownOutput_;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void CFerrotagDlg::OnFieldChanged(int id) {
    m_label.OnFieldChanged(id, *this);
    // Only the changed field is recoloured, not the whole set.
    UpdateColour(id);
}

void CFerrotagDlg::OnReadLabel() {
    // The word results flag is cleared before the label operation; the UpdateColours that follows
    // recolours the word fields from the updated m_words.
    m_words.m_bWordResultsShown = false;
    labelOps_->OnReadLabel();
    UpdateColours();
}

void CFerrotagDlg::OnWriteLabel() {
    m_words.m_bWordResultsShown = false;
    labelOps_->OnWriteLabel();
    UpdateColours();
}

void CFerrotagDlg::OnBnClickedSend() {
    // The terminal logic reads the command line and writes to the link through this dialog as its
    // view.
    m_terminal.OnBnClickedSend(m_link, *this);
}

void CFerrotagDlg::OnEnChangeEditReceived() {
    // The edit's text is captured before the terminal logic runs, since it then becomes the shown
    // received text.
    std::u16string edit = OutputText();
    m_terminal.OnEnChangeEditReceived(m_link, *this);
    // The edit now shows the received text up to the shown count; lines that came in meanwhile
    // follow with their own refresh.
    shownOutput_.text = std::move(edit);
    shownOutputPlain_ = m_editReceived->toPlainText();
}

void CFerrotagDlg::OnCommReceived() {
    // One call is queued per line. When the lines come faster than the edit takes the text, the
    // first queued call shows them all and the rest find nothing new: the refresh is skipped, so
    // the queue drains instead of growing with the stream.
    if (m_link.ReceivedTextAppended() == shownOutput_.appended) {
        return;
    }
    RefreshTerminalOutput();
}

void CFerrotagDlg::OnBnClickedErase() {
    // With an empty link text that no longer starts with the shown text, the refresh replaces the
    // edit's whole content.
    m_link.SetReceivedText({});
    RefreshTerminalOutput();
    // The focus returns to the command line after erasing, ready for the next command.
    m_editSend->setFocus();
}

void CFerrotagDlg::OnBnClickedModify() {
    // Checked makes the word data fields enabled and writable; UpdateColour then treats them as
    // edit requests and gives them Neutral instead of Label.
    const bool editable = m_checkModify->isChecked();
    for (int n = 0; n < words::kWordCount; ++n) {
        auto* field = fields_[words::DataFieldId(n)];
        field->setEnabled(editable);
        field->setReadOnly(!editable);
    }
    UpdateColours();
}

void CFerrotagDlg::OnBnClickedLogin() {
    // The login flag follows the checkbox, and the login field is enabled only while it is
    // checked.
    m_bLoginEnabled = m_checkLogin->isChecked();
    m_editLogin->setEnabled(m_bLoginEnabled);
}

void CFerrotagDlg::OnBnClickedReadTagData() {
    // After reading or writing tag data the word fields' colours follow the new results.
    wordPanel_->OnBnClickedReadTagData();
    UpdateColours();
}

void CFerrotagDlg::OnBnClickedWriteDataToTag() {
    wordPanel_->OnBnClickedWriteDataToTag();
    UpdateColours();
}

void CFerrotagDlg::OnBnClickedWriteDataToFile() {
    // Writing to a file changes no field, so no recolouring follows.
    wordPanel_->OnBnClickedWriteDataToFile();
}

void CFerrotagDlg::OnBnClickedLoadDataFromFile() {
    wordPanel_->OnBnClickedLoadDataFromFile();
    UpdateColours();
}

void CFerrotagDlg::OnMenuInfo() {
    // The about box runs modally until it is closed.
    CAboutDlg about(this);
    about.exec();
}

void CFerrotagDlg::OnFileClose() {
    // Runs either the supplied handler or the exit default installed in the constructor.
    services_.fileClose();
}

// Opening needs an existing file, saving accepts any name, with .txt added when none is typed; on
// cancel the path is cleared and false returned.
bool CFerrotagDlg::ChooseTransponderFile(bool open, std::string& path) {
    const QString filters = QStringLiteral("Transponder Files (*.txt);;All Files (*.*)");
    QFileDialog chooser(this, QString(), QDir::currentPath(), filters);
    chooser.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    chooser.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    chooser.setDefaultSuffix(QStringLiteral("txt"));
    // Overwrite confirmation stays on, so saving over an existing file asks first.
    chooser.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        path.clear();
        return false;
    }
    // Only the first selected file is used, converted to the file system's local encoding.
    path = QFile::encodeName(chooser.selectedFiles().front()).toStdString();
    return true;
}

void CFerrotagDlg::closeEvent(QCloseEvent* event) {
    // OnClose runs before the base class handles the close event.
    OnClose();
    QDialog::closeEvent(event);
}

void CFerrotagDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused push button takes Enter itself; anywhere else it runs the default button.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            OnBnClickedSend();
        }
        // Returning here keeps QDialog's own Enter handling from also triggering a button; other
        // keys, Escape included, go to the base class.
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Colours

void CFerrotagDlg::UpdateColour(int id) {
    // Controls that are not masked fields keep their colours.
    QWidget* control = Control(id);
    if (control == nullptr) {
        return;
    }
    if (const auto field = fields_.find(id); field != fields_.end()) {
        MaskedLineEdit* edit = field->second;
        // An enabled, writable field is an edit request and starts as Neutral; any other starts as
        // Label, white on black.
        const bool editRequest = edit->isEnabled() && !edit->isReadOnly();
        const auto word = WordFieldColour(id, edit->FieldText(), m_words, !editRequest);
        Scheme scheme = editRequest ? Scheme::Neutral : Scheme::Label;
        // WordFieldColour gives a scheme only for the fields it knows; Default keeps the start
        // scheme.
        if (word) {
            switch (*word) {
                case WordFieldScheme::Default:
                    break;
                case WordFieldScheme::Neutral:
                    scheme = Scheme::Neutral;
                    break;
                case WordFieldScheme::Good:
                    scheme = Scheme::Good;
                    break;
                case WordFieldScheme::Bad:
                    scheme = Scheme::Bad;
                    break;
                case WordFieldScheme::Greyed:
                    scheme = Scheme::Greyed;
                    break;
            }
        } else if (id == id::kLabelStateField) {
            const Scheme byState[] = {Scheme::Neutral, Scheme::Good, Scheme::Bad};
            const int state = m_label.m_nLabelState;
            // Label state 0, 1 and 2 give Neutral, Good and Bad; state 1 gives green, and any
            // other value keeps the start scheme.
            scheme = state >= 0 && state <= 2 ? byState[state] : scheme;
        }
        ApplyScheme(*edit, scheme);
    }
}

void CFerrotagDlg::UpdateColours() {
    // Every registered masked field is recoloured, hidden ones included.
    for (const auto& [id, field] : fields_) {
        UpdateColour(id);
    }
}

}  // namespace ferrotag
