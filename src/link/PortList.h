#pragma once

#include <string>
#include <string_view>

#include "link/PortBoxView.h"
#include "link/PortSource.h"

namespace ferrotag {

// The order of a sorted combo box: ordinal, ignoring case, so COM1 < COM10 < COM2.
// Negative, zero or positive as a sorts before, with or after b.
int ComparePortTexts(std::u16string_view a, std::u16string_view b);
bool SamePortText(std::u16string_view a, std::u16string_view b);

// Adds the text where a sorted box puts it: after every entry that does not sort after it.
void AddSortedEntry(PortBoxView& box, std::u16string_view text);

// Puts each listed name in front of the port list text, followed by ';', so the text holds them
// in reverse: name;...;oldtext. False, text unchanged, when the source cannot list.
bool EnumSerialPorts(const PortSource& source, std::u16string& portListText);

// Refills the box from the source: the names of the port list text up to the first empty one,
// sorted in, duplicates kept.
bool FillPortList(PortBoxView& box, const PortSource& source);

}  // namespace ferrotag
