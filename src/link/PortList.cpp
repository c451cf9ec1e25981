/*
 * Builds the port box list. The source's names are joined into one ';'-separated text, which is
 * then split, and each name is inserted at its sorted place. Sorting uses a case fold limited to
 * ASCII.
 */
#include "link/PortList.h"

#include <algorithm>

#include "link/PortNames.h"

namespace ferrotag {
namespace {

char16_t FoldCase(char16_t c) {
    // Only a to z are folded; every other code unit compares by its value.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

int ComparePortTexts(std::u16string_view a, std::u16string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t ca = FoldCase(a[i]);
        const char16_t cb = FoldCase(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // Equal up to the shorter length: the shorter text sorts first, e.g. "COM1" before "COM10".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SamePortText(std::u16string_view a, std::u16string_view b) {
    return ComparePortTexts(a, b) == 0;
}

void AddSortedEntry(PortBoxView& box, std::u16string_view text) {
    int index = box.Count();
    // Walks back past the entries that sort after the text, so equal entries stay in insertion
    // order; with COM1 and COM3 listed, COM2 stops at index 1.
    while (index > 0 && ComparePortTexts(box.EntryText(index - 1), text) > 0) {
        --index;
    }
    box.InsertEntry(index, text);
}

bool EnumSerialPorts(const PortSource& source, std::u16string& portListText) {
    const auto names = source.ListPorts();
    if (!names) {
        return false;
    }
    for (const std::string& name : *names) {
        // Prepending reverses the order: names "a","b" on empty text give "b;a;".
        portListText = PortNameToText(name) + u';' + portListText;
    }
    return true;
}

bool FillPortList(PortBoxView& box, const PortSource& source) {
    std::u16string text;
    // A failed listing leaves the text empty, so the box is only cleared; the result is true
    // either way.
    EnumSerialPorts(source, text);
    box.ClearEntries();
    std::u16string_view rest = text;
    for (;;) {
        const std::size_t semicolon = rest.find(u';');
        // An empty name (";;" or a leading ';') ends the split, and whatever follows it is
        // dropped.
        if (semicolon == std::u16string_view::npos || semicolon == 0) {
            break;
        }
        AddSortedEntry(box, rest.substr(0, semicolon));
        rest.remove_prefix(semicolon + 1);
    }
    return true;
}

}  // namespace ferrotag
