#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/DialogUnits.h"
#include "label/DialogView.h"
#include "label/LabelFields.h"
#include "link/LineSettingsEditor.h"
#include "link/PortBoxView.h"
#include "link/PortSource.h"
#include "link/ProfileStore.h"
#include "link/SerialLink.h"
#include "link/Terminal.h"
#include "words/TransponderFileChooser.h"
#include "words/WordPanelState.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ferrotag {

class LabelOperations;
class MaskedLineEdit;
class PortComboBox;
class WordPanel;

// What the window needs from outside, so tests can run it against a simulated reader, a
// temporary store and without modal boxes.
struct DialogServices {
    PortOpener openPort;
    std::shared_ptr<const PortSource> ports;
    std::shared_ptr<ProfileStore> store;
    // Edits a copy of the line settings; by default the window's own settings dialog.
    std::function<bool(std::string_view portName, LineSettings& settings)> editLineSettings;
    // Shows an error message; by default a modal box with caption "Error" and the error icon.
    std::function<void(const QString&)> showError;
    // The menu's "Close": ends the process at once.
    std::function<void()> fileClose;
};

// The program's one window: builds its controls, runs the start-up sequence and routes every
// event to a thin handler; the logic lives in link/, label/ and words/.
class CFerrotagDlg : public QDialog,
                     public DialogView,
                     public TerminalView,
                     public TransponderFileChooser,
                     public PortBoxView,
                     public LineSettingsEditor {
    Q_OBJECT
  public:
    explicit CFerrotagDlg(DialogServices services, QWidget* parent = nullptr);
    ~CFerrotagDlg() override;

    // DialogView
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    std::u16string FieldText(int id) const override;
    void SetFieldText(int id, std::u16string_view text) override;
    void ShowPicture(int id, bool shown) override;
    void RedrawNow() override;
    void ShowError(std::u16string_view text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void RefreshTerminalOutput() override;

    // TerminalView
    std::u16string CommandLineText() const override;
    void SelectCommandLineAndFocus() override;
    std::u16string OutputText() const override;
    SerialLink::ReceivedSnapshot ShownReceivedText() const override;

    // TransponderFileChooser
    bool ChooseTransponderFile(bool open, std::string& path) override;

    // PortBoxView (ShowError is shared with DialogView)
    void ClearEntries() override;
    void InsertEntry(int index, std::u16string_view text) override;
    int Count() const override;
    std::u16string EntryText(int index) const override;
    int Selected() const override;
    void Select(int index) override;

    // LineSettingsEditor
    bool EditLineSettings(std::string_view portName, LineSettings& settings) override;

    // A control by identifier, for the window's own wiring and for tests.
    QWidget* Control(int id) const;
    SerialLink& Link() { return m_link; }
    const LabelFields& LabelState() const { return m_label; }
    const WordPanelState& WordState() const { return m_words; }

    // Handlers (routing table).
    void OnReadLabel();
    void OnWriteLabel();
    void OnBnClickedSend();
    void OnEnChangeEditReceived();
    void OnCommReceived();
    void OnBnClickedErase();
    void OnBnClickedModify();
    void OnBnClickedLogin();
    void OnBnClickedReadTagData();
    void OnBnClickedWriteDataToTag();
    void OnBnClickedWriteDataToFile();
    void OnBnClickedLoadDataFromFile();
    void OnMenuInfo();
    void OnFileClose();
    void OnClose();
    void OnCbnDropdownComboPort();
    void OnCbnSelchangeComboPort();
    void OnBnClickedConfiguration();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void BuildWordPanel(QWidget* parent);
    void OnInitDialog();
    void InitPortSelection();
    void OnFieldChanged(int id);
    void UpdateColours();
    void UpdateColour(int id);

    QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int w, int h);
    QRadioButton* AddRadio(QWidget* group, int id, const QString& name, int x, int y, int w, int h);
    MaskedLineEdit* AddMaskedField(QWidget* parent, int id, const QString& name);
    QPushButton* AddButton(QWidget* parent, int id, const QString& text);
    QCheckBox* AddCheck(QWidget* parent, int id, const QString& name);
    QLabel* AddTickMark(QWidget* parent, int id, const QString& name);

    DialogServices services_;
    QIcon m_hIcon;

    // link state
    SerialLink m_link;
    Terminal m_terminal;
    SerialLink::ReceivedSnapshot shownOutput_;  // the received text as last put into 1042
    QString shownOutputPlain_;                  // the same as the edit shows it

    // label state
    LabelFields m_label;
    std::unique_ptr<LabelOperations> labelOps_;

    // word-panel state
    WordPanelState m_words;
    std::unique_ptr<WordPanel> wordPanel_;
    bool m_bLoginEnabled = false;

    QFont m_fontTerminal;
    QFont m_fontField;
    QFont m_fontButton;

    QWidget* client_ = nullptr;
    std::optional<DialogUnits> du_;  // of the window font, set once it is chosen
    std::map<int, QWidget*> controls_;
    std::map<int, MaskedLineEdit*> fields_;
    PortComboBox* m_comboPort = nullptr;
    QLineEdit* m_editSend = nullptr;
    QPlainTextEdit* m_editReceived = nullptr;
    QCheckBox* m_checkModify = nullptr;
    QCheckBox* m_checkLogin = nullptr;
    MaskedLineEdit* m_editLogin = nullptr;
    QLabel* m_picReadMark = nullptr;
    QLabel* m_picWriteMark = nullptr;
    int busyDepth_ = 0;
};

}  // namespace ferrotag
