// tavo-art OUTDIR: draws the Main tool's button pictures, nine 40 x 40 images side by side
// on a colour-key background: MainTool.bmp (normal and hot) and MainToolGrey.bmp (disabled).
// Image 0 stays blank because the level selector takes the first place of the tool bar.
// Drawn without antialiasing so that no edge pixel blends into the colour key.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// Draws tool bar pictures into one strip, derives a grey strip from it and saves both as BMP
// files. The list in main fixes the order of the pictures. drawStrip gives each drawing function
// its own cell with the origin at the cell's top left corner, so the functions use coordinates
// from 0 to 39 and may leave pen and brush changed. greyed then works on the finished pixels and
// needs to know nothing about the drawings.
constexpr int kSize = 40;
// greyed recognises the background by exact comparison, so a picture part painted in this colour
// counts as background too.
const QColor kKey(255, 0, 255);

using Drawing = std::function<void(QPainter&)>;

// Drawn upright around the origin, then moved to the middle of the cell and turned 45 degrees
// anticlockwise, so the head points to the upper left.
void wrench(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(150, 155, 170));
    p.save();
    p.translate(20, 20);
    p.rotate(-45);
    p.drawRect(-3, -4, 6, 22);            // handle
    p.drawEllipse(QPoint(0, -10), 9, 9);  // head
    // The jaw is cut out by painting the key colour over the head. The pen is off, as an outline
    // would leave a dark frame around the gap.
    p.setBrush(kKey);
    p.setPen(Qt::NoPen);
    p.drawRect(-3, -20, 6, 9);  // jaw opening
    p.restore();
}

void screen(QPainter& p) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(70, 70, 80));
    p.drawRect(4, 5, 32, 23);
    p.setBrush(QColor(90, 170, 240));
    p.drawRect(7, 8, 26, 17);
    p.setBrush(QColor(60, 160, 70));
    p.drawPolygon(
        QPolygon({QPoint(8, 24), QPoint(16, 15), QPoint(22, 21), QPoint(26, 17), QPoint(32, 24)}));
    p.setBrush(QColor(70, 70, 80));
    p.drawRect(17, 28, 6, 4);
    p.drawRect(11, 32, 18, 3);
}

void die(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(6, 6, 28, 28, 5, 5);
    p.setBrush(QColor(200, 20, 20));
    p.setPen(Qt::NoPen);
    for (QPoint c :
         {QPoint(13, 13), QPoint(27, 13), QPoint(20, 20), QPoint(13, 27), QPoint(27, 27)}) {
        p.drawEllipse(c, 3, 3);
    }
}

void flag(QPainter& p) {
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(120, 80, 40));
    // The pole ends at x = 8 + 3 = 11, where the cloth begins.
    p.drawRect(8, 4, 3, 33);
    p.setBrush(QColor(220, 30, 40));
    p.setPen(QPen(QColor(130, 10, 20), 1));
    QPainterPath cloth;
    cloth.moveTo(11, 6);
    cloth.cubicTo(18, 2, 24, 10, 34, 6);
    cloth.lineTo(34, 21);
    // The lower edge is the upper curve run backwards and 15 pixels down: control points (24, 10)
    // and (18, 2) become (24, 25) and (18, 17). Change both together to keep the cloth even.
    cloth.cubicTo(24, 25, 18, 17, 11, 21);
    cloth.closeSubpath();
    p.drawPath(cloth);
}

void noticeBoard(QPainter& p) {
    p.setPen(QPen(QColor(90, 55, 20), 1));
    p.setBrush(QColor(150, 95, 40));
    p.drawRect(3, 6, 34, 26);
    p.drawRect(8, 32, 3, 6);
    p.drawRect(29, 32, 3, 6);
    p.setBrush(QColor(250, 245, 200));
    p.drawRect(7, 10, 26, 18);
    p.setPen(QPen(QColor(40, 40, 160), 2));
    for (int y : {14, 19, 24}) {
        p.drawLine(10, y, 30, y);
    }
}

void note(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 120));
    p.drawEllipse(QPoint(12, 30), 6, 5);
    p.drawEllipse(QPoint(28, 26), 6, 5);
    // Each stem ends at the height of its note head's centre, 8 + 22 = 30 and 4 + 22 = 26, and the
    // slanted beam joins the stem tops.
    p.drawRect(16, 8, 3, 22);
    p.drawRect(32, 4, 3, 22);
    p.drawPolygon(QPolygon({QPoint(16, 8), QPoint(35, 4), QPoint(35, 10), QPoint(16, 14)}));
}

// One seven-segment digit in a 10 x 18 cell; segments a..g as bits 0..6.
void segmentDigit(QPainter& p, int x, int y, int segments) {
    // The order must match the bits: top, upper right, lower right, bottom, lower left, upper
    // left, middle. The caller sets the brush and turns the pen off, or outlines would thicken the
    // segments.
    const QRect seg[7] = {{x + 2, y, 6, 2},      {x + 8, y + 2, 2, 6}, {x + 8, y + 10, 2, 6},
                          {x + 2, y + 16, 6, 2}, {x, y + 10, 2, 6},    {x, y + 2, 2, 6},
                          {x + 2, y + 8, 6, 2}};
    for (int i = 0; i < 7; ++i) {
        if (segments & (1 << i)) {
            p.drawRect(seg[i]);
        }
    }
}

void maskedDigits(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(1, 8, 38, 24);
    p.setBrush(QColor(80, 230, 90));
    segmentDigit(p, 3, 11, 0b0000110);   // 1
    // Bits 0 to 3 and 6 light the top, both right strokes, the bottom and the middle. The three
    // cells start 12 pixels apart, at x = 3, 15 and 27.
    segmentDigit(p, 27, 11, 0b1001111);  // 3
    // The masked middle position: a red cross over a grey block.
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(15, 11, 10, 18);
    p.setPen(QPen(QColor(230, 30, 30), 2));
    p.drawLine(15, 11, 24, 28);
    p.drawLine(24, 11, 15, 28);
}

void walkingMan(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 100, 40));
    p.drawRect(24, 4, 12, 32);  // door
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPoint(13, 8), 4, 4);
    // Lines are drawn with the pen alone, so it is switched on again after the door and head,
    // which have no outline.
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.drawLine(13, 12, 12, 24);  // body
    p.drawLine(12, 24, 6, 35);   // legs
    p.drawLine(12, 24, 19, 34);
    p.drawLine(13, 15, 6, 21);  // arms
    p.drawLine(13, 15, 21, 19);
}

QImage drawStrip(const std::vector<Drawing>& pictures) {
    QImage img(kSize * static_cast<int>(pictures.size()), kSize, QImage::Format_RGB888);
    img.fill(kKey);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // An empty entry keeps its cell in the key colour but still takes up its width; calling it
        // would throw.
        if (pictures[i]) {
            p.save();
            p.translate(kSize * static_cast<int>(i), 0);
            // Set after the translation, so the clip is in cell coordinates and keeps a drawing
            // out of its neighbours. The restore below undoes clip, origin, pen and brush.
            p.setClipRect(0, 0, kSize, kSize);
            pictures[i](p);
            p.restore();
        }
    }
    return img;
}

// Light greys of the same pictures; the key stays the key.
QImage greyed(const QImage& normal) {
    QImage out = normal.copy();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QColor c = out.pixelColor(x, y);
            if (c == kKey) {
                continue;
            }
            // Maps black to 150 and white to 240. The man's door (30, 100, 40) has grey value 66
            // and becomes 150 + 23 = 173.
            const int g = 150 + qGray(c.rgb()) * 90 / 255;
            out.setPixelColor(x, y, QColor(g, g, g));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-art OUTDIR\n");
        return 1;
    }
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QImage normal = drawStrip(
        {nullptr, wrench, screen, die, flag, noticeBoard, note, maskedDigits, walkingMan});
    bool ok = normal.save(out.filePath("MainTool.bmp"), "BMP");
    // The save stands before && so that the second file is tried even when the first one failed.
    ok = greyed(normal).save(out.filePath("MainToolGrey.bmp"), "BMP") && ok;
    if (!ok) {
        std::fprintf(stderr, "tavo-art: cannot write into %s\n", argv[1]);
        return 2;
    }
    return 0;
}
