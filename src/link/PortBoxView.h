#pragma once

#include <string>
#include <string_view>

namespace ferrotag {

// The port box of the main window as the port logic sees it: a list of texts with at most one
// selected entry, plus the window's error box. The window implements it; tests use a fake.
class PortBoxView {
  public:
    virtual ~PortBoxView() = default;

    virtual void ClearEntries() = 0;
    // Inserts before `index` (Count() appends). The logic finds the sorted place itself.
    virtual void InsertEntry(int index, std::u16string_view text) = 0;
    virtual int Count() const = 0;
    virtual std::u16string EntryText(int index) const = 0;
    // The selected entry, -1 when none.
    virtual int Selected() const = 0;
    // Selecting from the program is no selection change: it must not reach the handler.
    virtual void Select(int index) = 0;

    // Modal message box: caption "Error", error icon, one OK button.
    virtual void ShowError(std::u16string_view text) = 0;
};

}  // namespace ferrotag
