#include "BoardArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace tavo::media {

QPainterPath BoardOutline() {
    QPainterPath body;
    body.addRoundedRect(QRectF(30, 72, 740, 508), 46, 46);
    QPainterPath crest;
    crest.addEllipse(QRectF(150, 12, 500, 150));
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

    // Light ivory inside, lit from the top, so the default red numbers and title read well
    // on a projector.
    QPainterPathStroker stroker;
    stroker.setWidth(36);
    const QPainterPath inner = outline.subtracted(stroker.createStroke(outline));
    QRadialGradient ivory(QPointF(400, 200), 520);
    ivory.setColorAt(0.0, QColor(255, 253, 244));
    ivory.setColorAt(0.7, QColor(250, 240, 212));
    ivory.setColorAt(1.0, QColor(236, 218, 178));
    p.fillPath(inner, ivory);

    // A thin light line inside the frame and a soft gloss on the crest.
    p.setPen(QPen(QColor(190, 140, 50, 180), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPathStroker innerLine;
    innerLine.setWidth(52);
    p.drawPath(outline.subtracted(innerLine.createStroke(outline)));
    QRadialGradient gloss(QPointF(400, 60), 220);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.fillPath(inner, gloss);
    return image;
}

}  // namespace tavo::media
