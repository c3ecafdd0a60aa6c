/*
 * Draws the badge picture once at construction and copies it to the widget on each paint. The
 * widget's mask and the picture use the same ellipse, so a change to kEllipse moves both.
 */
#include "present/CDesignBadge.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavo {

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 67;
// The visible ellipse, inscribed in (0, 4) - (200, 66).
const QRect kEllipse(0, 4, 200, 62);

}  // namespace

CDesignBadge::CDesignBadge(QWidget* drawScreen) : QWidget(drawScreen), picture_(Picture()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kWidth, kHeight);
    setMask(QRegion(kEllipse, QRegion::Ellipse));
    hide();
}

QImage CDesignBadge::Picture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The white corners lie outside the ellipse and are cut off by the widget's mask.
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(80, 22), 120);
    shade.setColorAt(0.0, QColor(255, 250, 170));
    shade.setColorAt(0.6, QColor(250, 215, 40));
    shade.setColorAt(1.0, QColor(200, 150, 0));
    p.setPen(QPen(QColor(170, 120, 0), 2));
    p.setBrush(shade);
    // The pen is 2 pixels wide and centred on the path, so the inset of 1 keeps the outline within
    // the mask.
    p.drawEllipse(QRectF(kEllipse).adjusted(1, 1, -1, -1));
    QFont font("DejaVu Sans");
    font.setPixelSize(26);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(120, 100, 0, 110));
    // The translucent copy, shifted by 2 pixels, goes first so that it lies as a shadow under the
    // blue text.
    p.drawText(QRect(2, 2, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("Design Mode"));
    p.setPen(QColor(20, 50, 200));
    p.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("Design Mode"));
    return image;
}

void CDesignBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, kWidth, kHeight), picture_);
}

}  // namespace tavo
