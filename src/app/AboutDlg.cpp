#include "app/AboutDlg.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/DialogUnits.h"

namespace ferrotag {

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Tallowin"));
    setObjectName(QStringLiteral("about"));
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    const DialogUnits du(font);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/res/logo.png"), "PNG"));
    logo->move(du.X(14), du.Y(13));
    logo->resize(234, 50);
    logo->setAccessibleName(QStringLiteral("Ferrotag logo"));

    auto* line = new QLabel(QStringLiteral("Ferrotag, RFID reader tool"), this);
    line->setGeometry(du.Rect(35, 77, 114, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du.Rect(136, 76, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The layout puts "OK" flush with the frame; keep a margin round it, and room for the
    // logo whatever the font's unit turns out to be.
    setFixedSize(std::max(du.X(186 + 7), du.X(14) + 234 + du.X(8)), du.Y(90 + 7));
}

}  // namespace ferrotag
