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
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

  private:
    std::thread thread_;
};

}  // namespace ferrotag
