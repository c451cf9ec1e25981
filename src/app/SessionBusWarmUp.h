#pragma once

#include <thread>

namespace ferrotag {

// The desktop's accessibility bridge connects to the session bus when the first control
// announces its text, and the window thread waits for that connection (on a machine without a
// session bus, for the failed attempt to start one). Made right after the application object,
// on a thread of its own, the connection is there or under way by the time the window asks
// for it, so the wait overlaps the building of the window. Without D-Bus (Windows) it does
// nothing.
class SessionBusWarmUp {
  public:
    SessionBusWarmUp();

  private:
    std::jthread thread_;  // joined when the object ends
};

}  // namespace ferrotag
