#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include "link/PosixPort.h"
#include "ui/FerrotagDlg.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The per-user store lives under "Vessor_ID" and the executable's base name, so a renamed
    // copy keeps settings of its own.
    QApplication::setOrganizationName(QStringLiteral("Vessor_ID"));
    QApplication::setApplicationName(
        QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    // Free fonts with the same metrics as the faces the layout was drawn with.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));

    ferrotag::CFerrotagDlg dialog(ferrotag::DialogServices{ferrotag::OpenPosixPort, {}, {}});
    dialog.exec();
    return 0;
}
