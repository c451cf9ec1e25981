#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <memory>

#include "app/QtProfileStore.h"
#include "ui/FerrotagDlg.h"
#ifdef _WIN32
#include "link/win/RegistryPortSource.h"
#include "link/win/WinPort.h"
#else
#include "link/PosixPort.h"
#include "link/SystemPortSource.h"
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The per-user store lives under "Vessor_ID" and the executable's base name, so a renamed
    // copy keeps settings of its own.
    QApplication::setOrganizationName(QStringLiteral("Vessor_ID"));
    QApplication::setApplicationName(
        QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    // Free fonts with the same metrics as the faces the layout was drawn with.
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"));

    ferrotag::DialogServices services;
#ifdef _WIN32  // the comm API and the registry's port list
    services.openPort = ferrotag::OpenWinPort;
    services.ports = std::make_shared<ferrotag::RegistryPortSource>();
#else  // termios, the tty devices and the published simulator ports
    services.openPort = ferrotag::OpenPosixPort;
    services.ports = std::make_shared<ferrotag::SystemPortSource>();
#endif
    services.store = std::make_shared<ferrotag::QtProfileStore>();
    ferrotag::CFerrotagDlg dialog(std::move(services));
    dialog.exec();
    return 0;
}
