#pragma once

#include "label/DialogView.h"

namespace ferrotag::words {

// The busy cursor for the life of a scope, so it is removed on every way out.
class BusyCursor {
  public:
    explicit BusyCursor(DialogView& view) : view_(view) { view_.BeginBusy(); }
    ~BusyCursor() { view_.EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    DialogView& view_;
};

}  // namespace ferrotag::words
