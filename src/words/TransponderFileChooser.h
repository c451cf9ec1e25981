#pragma once

#include <string>

namespace ferrotag {

// The window's file chooser for transponder data files: filters "Transponder Files (*.txt)"
// then "All Files (*.*)", default extension "txt", starting in the current directory with an
// empty name; the save chooser confirms replacing an existing file.
class TransponderFileChooser {
  public:
    virtual ~TransponderFileChooser() = default;
    // Asks for a file to open (true) or to save to (false). True with the chosen full path;
    // false with `path` emptied when the user cancelled.
    virtual bool ChooseTransponderFile(bool open, std::string& path) = 0;
};

}  // namespace ferrotag
