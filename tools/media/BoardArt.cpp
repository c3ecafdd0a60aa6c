#include "BoardArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace tavo::media {

QPainterPath BoardOutline() {
    QPainterPath body;
    body.addRoundedRect(QRectF(30, 110, 740, 470), 46, 46);
    QPainterPath crest;
    crest.addEllipse(QRectF(170, 20, 460, 210));
    QPainterPath knobs;
    knobs.addEllipse(QRectF(8, 300, 70, 70));
    knobs.addEllipse(QRectF(722, 300, 70, 70));
    return body.united(crest).united(knobs).simplified();
}

QImage BoardSkin() {
    QImage image(kBoardWidth, kBoardHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);  // hard edges: a clean traced outline
    p.fillPath(BoardOutline(), QColor(230, 190, 80));
    return image;
}

QImage BoardBackground() {
    QImage image(kBoardWidth, kBoardHeight, QImage::Format_RGB32);
    image.fill(QColor(120, 20, 20));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = BoardOutline();

    // Gold frame along the edge.
    QLinearGradient gold(0, 0, 0, kBoardHeight);
    gold.setColorAt(0.0, QColor(255, 236, 150));
    gold.setColorAt(0.5, QColor(205, 150, 40));
    gold.setColorAt(1.0, QColor(150, 95, 20));
    p.fillPath(outline, gold);

    // Deep red velvet inside, lit from the top.
    QPainterPathStroker stroker;
    stroker.setWidth(36);
    const QPainterPath inner = outline.subtracted(stroker.createStroke(outline));
    QRadialGradient velvet(QPointF(400, 200), 520);
    velvet.setColorAt(0.0, QColor(190, 30, 45));
    velvet.setColorAt(0.7, QColor(110, 10, 25));
    velvet.setColorAt(1.0, QColor(60, 5, 15));
    p.fillPath(inner, velvet);

    // A thin light line inside the frame and a few stars on the crest.
    p.setPen(QPen(QColor(255, 230, 160, 160), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPathStroker innerLine;
    innerLine.setWidth(52);
    p.drawPath(outline.subtracted(innerLine.createStroke(outline)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 120));
    for (int i = 0; i < 5; ++i) {
        const QPointF c(280 + i * 60, 78 - (i == 2 ? 16 : (i % 2 ? 6 : 0)));
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 ? 6.0 : 14.0;
            const double a = -M_PI / 2 + k * M_PI / 5;
            star << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.drawPolygon(star);
    }
    return image;
}

}  // namespace tavo::media
