#pragma once

#include <QColor>

class QWidget;

namespace ferrotag {

// The colour schemes of the window's controls.
enum class Scheme {
    Neutral,  // black on white
    Good,     // white on green
    Bad,      // white on red
    Greyed,   // black on grey
    Label,    // white on black
};

inline const QColor kGood{0, 180, 0};
inline const QColor kBad{255, 0, 0};
inline const QColor kGrey{190, 190, 190};

// Sets the control's text and background colours in every state (also disabled and read-only).
void ApplyScheme(QWidget& control, Scheme scheme);

}  // namespace ferrotag
