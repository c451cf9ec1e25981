// Draws the program's pictures into res/: the program icon, the logo, the tick mark and the
// eraser. Run once after changing a drawing: ferrotag-makeimages <res directory>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// ARGB32 filled transparent keeps everything outside the drawn shapes see-through in the saved
// PNG.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A tag: a rounded card with an antenna coil, the program's mark.
void DrawTag(QPainter& p, const QRectF& r) {
    // All sizes scale with the rectangle's width, so one drawing serves the 64-pixel icon and the
    // 44-pixel logo mark; at width 44 the outline pen is 1.375 px.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(0xE8, 0x8A, 0x1A));
    fill.setColorAt(1, QColor(0xB0, 0x4A, 0x0C));
    p.setPen(QPen(QColor(0x40, 0x20, 0x05), r.width() / 32));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.width() / 6, r.width() / 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xF4, 0xE0), r.width() / 20));
    for (int i = 0; i < 3; ++i) {
        // Three nested coil loops inset by 18%, 28% and 38% of the width on each side; the
        // innermost is 24% of the width across.
        const double inset = r.width() * (0.18 + 0.1 * i);
        p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), r.width() / 12, r.width() / 12);
    }
}

QImage Icon(int size) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    // The 6% margin (3.84 px at size 64) leaves room for the half of the 2 px outline pen that
    // falls outside the rectangle.
    DrawTag(p, QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    return image;
}

QImage Logo() {
    QImage image = Blank(234, 50);
    QPainter p(&image);
    DrawTag(p, QRectF(3, 3, 44, 44));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xF0, 0x90, 0x20));
    // The text box starts at x 56, right of the mark spanning x 3 to 47, and ends at the image's
    // right edge, 56 + 178 = 234.
    p.drawText(QRectF(56, 0, 178, 50), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Ferrotag"));
    return image;
}

QImage Tick() {
    QImage image = Blank(17, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 8);
    path.lineTo(6.5, 12.5);
    path.lineTo(15, 2.5);
    p.setPen(QPen(QColor(0, 200, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return image;
}

QImage Eraser() {
    QImage image = Blank(23, 23);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Rotating about the image centre (11.5, 11.5) turns both rectangles together; they meet at x
    // = 2 and form one 20-wide bar.
    p.translate(11.5, 11.5);
    p.rotate(-35);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0xF2, 0x9C, 0xB0));
    p.drawRoundedRect(QRectF(-10, -5, 12, 10), 2, 2);
    p.setBrush(QColor(0x4A, 0x7F, 0xD0));
    p.drawRoundedRect(QRectF(2, -5, 8, 10), 2, 2);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // QGuiApplication takes argc by reference and removes the Qt options it recognises, so the
    // count is checked after it is built.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferrotag-makeimages <res directory>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = Icon(64).save(out.filePath(QStringLiteral("ferrotag.png")));
    // Each save stands left of the && and so runs even after an earlier failure; any failure gives
    // exit code 1.
    ok = Logo().save(out.filePath(QStringLiteral("logo.png"))) && ok;
    ok = Tick().save(out.filePath(QStringLiteral("tick.png"))) && ok;
    ok = Eraser().save(out.filePath(QStringLiteral("eraser.png"))) && ok;
    return ok ? 0 : 1;
}
