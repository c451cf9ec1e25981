#include <QApplication>
#include <QFileInfo>

#include "ui/PlaceholderWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The per-user store lives under "Vessor_ID" and the executable's base name, so a renamed
    // copy keeps settings of its own.
    QApplication::setOrganizationName(QStringLiteral("Vessor_ID"));
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    auto window = ferrotag::MakePlaceholderWindow();
    window->show();
    return QApplication::exec();
}
