/*
 * Handles the port box at start-up, when its list drops down and when the user picks an entry. The
 * handlers refill or read the box and turn the selected text back into a name in
 * link.m_strComPort. The start-up and pick handlers then open the port through SerialLink, the
 * pick closing any open port first, and failures go to the box's error box.
 */
#include "link/PortSelection.h"

#include <string>

#include "link/ComSettingsProfile.h"
#include "link/PortErrorTexts.h"
#include "link/PortList.h"
#include "link/PortNames.h"

namespace ferrotag {
namespace {

// The entry whose text equals `text` ignoring case; -1 when none does.
int FindEntry(const PortBoxView& box, std::u16string_view text) {
    for (int i = 0; i < box.Count(); ++i) {
        if (SamePortText(box.EntryText(i), text)) {
            return i;
        }
    }
    return -1;
}

bool HasSelection(const PortBoxView& box) {
    return box.Selected() >= 0 && box.Count() > 0;
}

void OpenSelectedPort(PortBoxView& box, SerialLink& link) {
    if (!link.OpenComPort(link.m_strComPort)) {
        box.ShowError(FaildToOpenText(link.m_strComPort));
    }
}

}  // namespace

void SelectPortAtStartUp(PortBoxView& box, const PortSource& source, const ProfileStore& store,
                         SerialLink& link) {
    FillPortList(box, source);
    const std::u16string stored = LoadStoredPortName(store);
    if (box.Count() > 0) {
        // An empty stored name is not searched, so the first entry is selected.
        const int found = stored.empty() ? -1 : FindEntry(box, stored);
        if (found >= 0) {
            box.Select(found);
            // Stored settings are loaded only for the stored port; selecting the first entry keeps
            // m_dcb as it is.
            LoadLineSettings(store, link.m_dcb);
        } else {
            box.Select(0);
        }
    }
    if (!HasSelection(box)) {
        return;
    }
    link.m_strComPort = PortTextToName(box.EntryText(box.Selected()));
    // An empty name opens nothing.
    if (!link.m_strComPort.empty()) {
        OpenSelectedPort(box, link);
    }
}

void OnCbnDropdownComboPort(PortBoxView& box, const PortSource& source) {
    // Without a selection the empty text is searched. FillPortList adds no empty entries, so the
    // first entry gets selected.
    const std::u16string before = HasSelection(box) ? box.EntryText(box.Selected()) : u"";
    FillPortList(box, source);
    if (box.Count() > 0) {
        const int found = FindEntry(box, before);
        box.Select(found >= 0 ? found : 0);
    }
}

void OnCbnSelchangeComboPort(PortBoxView& box, SerialLink& link) {
    if (!HasSelection(box)) {
        return;
    }
    link.m_strComPort = PortTextToName(box.EntryText(box.Selected()));
    // When closing fails the old port stays held and nothing is opened; when no port is open, it
    // goes straight to opening.
    if (link.IsOpen() && !link.CloseComPort()) {
        box.ShowError(kCantCloseComPortText);
        return;
    }
    OpenSelectedPort(box, link);
}

}  // namespace ferrotag
