/*
 * Maps a Scheme to a text and background colour pair and writes that pair into the control's
 * palette. It sets the Base, Window, Text and WindowText roles for the active, inactive and
 * disabled groups, so a disabled or read-only field shows the same colours as an editable one.
 */
#include "ui/ColourScheme.h"

#include <QPalette>
#include <QWidget>

namespace ferrotag {

void ApplyScheme(QWidget& control, Scheme scheme) {
    QColor text = Qt::black;
    QColor background = Qt::white;
    switch (scheme) {
        case Scheme::Neutral:
            break;
        case Scheme::Good:
            text = Qt::white;
            background = kGood;
            break;
        case Scheme::Bad:
            text = Qt::white;
            background = kBad;
            break;
        case Scheme::Greyed:
            background = kGrey;
            break;
        case Scheme::Label:
            text = Qt::white;
            background = Qt::black;
            break;
    }
    QPalette palette = control.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    // Comparing first skips setPalette when the scheme is already in place, so repeated
    // UpdateColours passes leave an unchanged control alone.
    if (palette != control.palette()) {
        control.setPalette(palette);
    }
}

}  // namespace ferrotag
