/*
 * Handles the configuration button. It reads the selected entry into link.m_strComPort, fills
 * m_dcb from the open port and lets the user edit a copy. On confirmation it applies the copy to
 * the open port, or opens the named port with it.
 */
#include "link/PortConfiguration.h"

#include "link/PortErrorTexts.h"
#include "link/PortNames.h"

namespace ferrotag {

void OnBnClickedConfiguration(PortBoxView& box, LineSettingsEditor& editor, SerialLink& link) {
    if (box.Selected() < 0 || box.Count() == 0) {
        box.ShowError(kNoPortSelectedText);
        return;
    }
    // The name is replaced here, even when the edit is cancelled below.
    link.m_strComPort = PortTextToName(box.EntryText(box.Selected()));
    if (Port* port = link.OpenPort()) {
        port->GetState(link.m_dcb);
    }
    LineSettings edited = link.m_dcb;
    if (!editor.EditLineSettings(link.m_strComPort, edited)) {
        return;
    }
    link.m_dcb = edited;
    if (Port* port = link.OpenPort()) {
        // The receive thread stays as it is, also when the settings were refused at open.
        if (!port->SetState(link.m_dcb)) {
            box.ShowError(kNoPortAccessText);
        }
        return;
    }
    if (!link.OpenComPort(link.m_strComPort)) {
        box.ShowError(FaildToOpenText(link.m_strComPort));
    }
}

}  // namespace ferrotag
