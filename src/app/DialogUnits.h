#pragma once

#include <QFont>
#include <QRect>

namespace ferrotag {

// Window layouts are given in dialog units of the window's font: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int w, int h) const { return {X(x), Y(y), X(w), Y(h)}; }

  private:
    int baseX_;
    int baseY_;
};

}  // namespace ferrotag
