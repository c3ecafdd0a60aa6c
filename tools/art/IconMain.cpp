// tavo-icon OUTFILE: draws the program's icon, a raffle ball with a 7 on a dark stage,
// 256 x 256 PNG with transparent corners. The program shows it as its window icon and the
// installation puts it where desktops look for application icons.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

constexpr int kSize = 256;

QImage drawIcon() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Stage: a rounded square from deep purple to night blue, lit from above.
    QLinearGradient stage(0, 0, 0, kSize);
    stage.setColorAt(0.0, QColor(74, 28, 120));
    stage.setColorAt(1.0, QColor(22, 16, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(stage);
    p.drawRoundedRect(QRectF(8, 8, kSize - 16, kSize - 16), 44, 44);

    // Ball: red with a gold rim and a highlight at the top left.
    const QRectF ball(40, 40, 176, 176);
    QRadialGradient red(QPointF(100, 92), 150);
    red.setColorAt(0.0, QColor(255, 120, 110));
    red.setColorAt(0.45, QColor(220, 30, 40));
    red.setColorAt(1.0, QColor(120, 8, 20));
    p.setBrush(red);
    p.setPen(QPen(QColor(240, 196, 80), 8));
    p.drawEllipse(ball);

    // A white disc carries the number, as on a raffle drum's balls.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 240));
    p.drawEllipse(QRectF(78, 78, 100, 100));
    QFont font("DejaVu Sans");
    font.setPixelSize(86);
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen(QColor(170, 12, 28));
    p.drawText(QRectF(78, 74, 100, 104), Qt::AlignCenter, "7");
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-icon OUTFILE\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!drawIcon().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "tavo-icon: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
