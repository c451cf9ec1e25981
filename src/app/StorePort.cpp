// Stores a port name as the selected port in Ferrotag's per-user settings, the way the program
// itself saves it on closing. Used by ./run to select the simulated reader's port.
#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ferrotag-store-port <application name> <port name>\n");
        return 2;
    }
    QSettings store(QStringLiteral("Vessor_ID"), QString::fromLocal8Bit(argv[1]));
    store.setValue(QStringLiteral("COM_Settings/COM_Port"), QString::fromLocal8Bit(argv[2]));
    store.sync();
    return store.status() == QSettings::NoError ? 0 : 1;
}
