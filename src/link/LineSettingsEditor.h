#pragma once

#include <string_view>

#include "link/LineSettings.h"

namespace ferrotag {

// The line-settings dialog as the configuration logic sees it. The window shows its dialog;
// tests answer from a script.
class LineSettingsEditor {
  public:
    virtual ~LineSettingsEditor() = default;

    // Lets the user edit `settings` for the named port. True when the user confirmed; on false
    // (cancelled, or the dialog could not be shown) the caller ignores `settings`.
    virtual bool EditLineSettings(std::string_view portName, LineSettings& settings) = 0;
};

}  // namespace ferrotag
