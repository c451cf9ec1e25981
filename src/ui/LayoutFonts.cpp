/*
 * Builds a font from a list of families, a free face ahead of the layout's own face for each kind,
 * and sets the point size only when it is positive, so the default -1 leaves the font's default
 * size.
 */
#include "ui/LayoutFonts.h"

#include <QStringList>

namespace ferrotag {

QFont LayoutFont(LayoutFace face, int pointSize) {
    QFont font;
    if (face == LayoutFace::Monospace) {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New")});
    } else {
        font.setFamilies(
            {QStringLiteral("Liberation Sans"), QStringLiteral("Microsoft Sans Serif")});
    }
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    return font;
}

}  // namespace ferrotag
