/*
 * Paints the whole button itself from the public colour and font fields; enter and leave events
 * flip hover_ and request the repaint that picks the matching pair.
 */
#include "present/CFlatButton.h"

#include <QPainter>

#include "present/FontConvert.h"

namespace tavo {

namespace {

QFont ButtonFont() {
    LOGFONT lf;
    lf.lfHeight = 14;
    lf.lfWeight = 400;
    lf.setFaceName("Verdana");
    return FontFromLogFont(lf);
}

}  // namespace

CFlatButton::CFlatButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), font(ButtonFont()) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// The fields are already set by the caller; this only schedules the repaint.
void CFlatButton::SetColors() {
    update();
}

void CFlatButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CFlatButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void CFlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, hover_ ? hoverFill : normalFill);
    painter.setPen(frameColor);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by 1 to stay visible.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(hover_ ? hoverText : normalText);
    painter.setFont(font);
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace tavo
