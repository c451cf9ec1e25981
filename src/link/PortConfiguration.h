#pragma once

#include "link/LineSettingsEditor.h"
#include "link/PortBoxView.h"
#include "link/SerialLink.h"

namespace ferrotag {

// The "configuration" button: takes the selected port's name, starts from the settings in force
// on the open port, lets the user edit a copy and, when confirmed, applies it to the open port
// or opens the selected port with it.
void OnBnClickedConfiguration(PortBoxView& box, LineSettingsEditor& editor, SerialLink& link);

}  // namespace ferrotag
