#pragma once

#include <thread>

namespace ferrotag {

// Reading the font configuration and its caches is the largest single cost of the window's
// first text, and nothing before the application object needs fonts. Started first thing in
// main, it runs on a thread of its own while the application object connects to the display;
// Finish() (or the end of the object) waits for it before the first font is used.
// Without fontconfig (Windows) it does nothing.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    void Finish();

  private:
    std::jthread thread_;
};

}  // namespace ferrotag
