/*
 * Declares a factory that returns a parentless, caller-owned top-level window.
 */
#pragma once

#include <memory>

class QWidget;

namespace ferrotag {
std::unique_ptr<QWidget> MakePlaceholderWindow();
}
