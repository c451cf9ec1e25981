#pragma once

#include <QFont>

namespace ferrotag {

// The two faces the window's layout was drawn with.
enum class LayoutFace {
    Sans,       // "Microsoft Sans Serif": captions, labels
    Monospace,  // "Courier New": fields, terminal, the read and write buttons
};

// A font of the layout's face. Each face is preceded by a free face with the same metrics, so
// where that one is installed it is taken directly, without a substitution lookup for a face
// the machine lacks; elsewhere the layout's own face is used.
QFont LayoutFont(LayoutFace face, int pointSize = -1);

}  // namespace ferrotag
