#include <QApplication>
#include <QFileInfo>
#include <memory>

#include "app/FontConfigWarmUp.h"
#include "app/QtProfileStore.h"
#include "app/SessionBusWarmUp.h"
#include "ui/FerrotagDlg.h"
#ifdef _WIN32
#include "link/win/RegistryPortSource.h"
#include "link/win/WinPort.h"
#else
#include "link/PosixPort.h"
#include "link/SystemPortSource.h"
#endif

int main(int argc, char* argv[]) {
    ferrotag::FontConfigWarmUp fonts;
    // The menu belongs to the window's layout; asking the desktop for a global menu bar would
    // also wait on its session bus before the window is built.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    const ferrotag::SessionBusWarmUp sessionBus;
    // The per-user store lives under "Vessor_ID" and the executable's base name, so a renamed
    // copy keeps settings of its own.
    QApplication::setOrganizationName(QStringLiteral("Vessor_ID"));
    QApplication::setApplicationName(
        QFileInfo(QApplication::applicationFilePath()).completeBaseName());

    ferrotag::DialogServices services;
#ifdef _WIN32  // the comm API and the registry's port list
    services.openPort = ferrotag::OpenWinPort;
    services.ports = std::make_shared<ferrotag::RegistryPortSource>();
#else  // termios, the tty devices and the published simulator ports
    services.openPort = ferrotag::OpenPosixPort;
    services.ports = std::make_shared<ferrotag::SystemPortSource>();
#endif
    services.store = std::make_shared<ferrotag::QtProfileStore>();
    fonts.Finish();
    ferrotag::CFerrotagDlg dialog(std::move(services));
    dialog.exec();
    return 0;
}
