/*
 * Creates a parentless widget with a fixed title, an 800 by 600 size and one label repeating that
 * title; the caller owns it.
 */
#include "ui/PlaceholderWindow.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace ferrotag {

std::unique_ptr<QWidget> MakePlaceholderWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Tallowin"));
    window->resize(800, 600);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Tallowin"), window.get()));
    return window;
}

}  // namespace ferrotag
