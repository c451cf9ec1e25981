// The window's side of port selection: the port box, the line-settings dialog and the store.
#include "app/TextConstants.h"
#include "link/ComSettingsProfile.h"
#include "link/PortConfiguration.h"
#include "link/PortSelection.h"
#include "ui/FerrotagDlg.h"
#include "ui/LineSettingsDialog.h"
#include "ui/PortComboBox.h"

namespace ferrotag {

// Start-up port choice is handed to the shared port-selection routine with the port list, the
// store and the link; it fills this window's box through the PortBoxView overrides below.
void CFerrotagDlg::InitPortSelection() {
    SelectPortAtStartUp(*this, *services_.ports, *services_.store, m_link);
}

// Runs just before the box's list opens, because PortComboBox emits dropdown ahead of showPopup,
// so the list can be rebuilt from the current ports first.
void CFerrotagDlg::OnCbnDropdownComboPort() {
    ferrotag::OnCbnDropdownComboPort(*this, *services_.ports);
}

void CFerrotagDlg::OnCbnSelchangeComboPort() {
    ferrotag::OnCbnSelchangeComboPort(*this, m_link);
}

// This window is passed twice, as the box view and as the LineSettingsEditor, so the edit goes
// through EditLineSettings below.
void CFerrotagDlg::OnBnClickedConfiguration() {
    ferrotag::OnBnClickedConfiguration(*this, *this, m_link);
}

void CFerrotagDlg::OnClose() {
    // Saved before the port is closed, so the settings are stored even when closing fails; a link
    // that is not open is not closed and gives no error.
    SaveComSettings(*services_.store, m_link.m_strComPort, m_link.m_dcb);
    if (m_link.IsOpen() && !m_link.CloseComPort()) {
        ShowError(u"Can't close COM Port.");
    }
}

bool CFerrotagDlg::EditLineSettings(std::string_view portName, LineSettings& settings) {
    // A function set in the services takes precedence; otherwise the modal LineSettingsDialog
    // edits the record.
    if (services_.editLineSettings) {
        return services_.editLineSettings(portName, settings);
    }
    return EditLineSettingsInDialog(this, portName, settings);
}

void CFerrotagDlg::ClearEntries() {
    m_comboPort->clear();
}

void CFerrotagDlg::InsertEntry(int index, std::u16string_view text) {
    m_comboPort->insertItem(index, QString::fromStdU16String(std::u16string(text)));
}

int CFerrotagDlg::Count() const {
    return m_comboPort->count();
}

std::u16string CFerrotagDlg::EntryText(int index) const {
    return m_comboPort->itemText(index).toStdU16String();
}

int CFerrotagDlg::Selected() const {
    return m_comboPort->currentIndex();
}

void CFerrotagDlg::Select(int index) {
    // Not the user's pick: no selection change reaches the handler (that listens to activated).
    m_comboPort->setCurrentIndex(index);
}

}  // namespace ferrotag
