#include "app/DialogUnits.h"

#include <QFontMetrics>

namespace ferrotag {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width over the 52 Latin letters, rounded, as the platform computes it.
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (width / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::X(int units) const {
    return (units * baseX_ + 2) / 4;
}
int DialogUnits::Y(int units) const {
    return (units * baseY_ + 4) / 8;
}

}  // namespace ferrotag
