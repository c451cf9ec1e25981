#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ferrotag {

// An event that stays set until it is reset, and wakes every waiter while set.
class ManualResetEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was set within the time-out.
    bool Wait(std::chrono::milliseconds timeout) const;
    void WaitForever() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace ferrotag
