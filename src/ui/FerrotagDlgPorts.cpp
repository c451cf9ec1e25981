// Port box, line settings and their store: the window's side of port selection.
#include <QComboBox>

#include "ui/FerrotagDlg.h"
#include "ui/PortComboBox.h"

namespace ferrotag {

void CFerrotagDlg::InitPortSelection() {}
void CFerrotagDlg::OnCbnDropdownComboPort() {}
void CFerrotagDlg::OnCbnSelchangeComboPort() {
    m_link.m_strComPort = m_comboPort->currentText().toStdString();
    if (m_link.IsOpen() && !m_link.CloseComPort()) {
        ShowError(u"Can't close COM Port.");
        return;
    }
    m_link.OpenComPort(m_link.m_strComPort);
}
void CFerrotagDlg::OnBnClickedConfiguration() {}
void CFerrotagDlg::OnClose() {
    if (m_link.IsOpen()) {
        m_link.CloseComPort();
    }
}

}  // namespace ferrotag
