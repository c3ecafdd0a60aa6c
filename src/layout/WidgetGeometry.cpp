#include "layout/WidgetGeometry.h"

#include <QWidget>

namespace tavo::layout {

Rect rectIn(const QWidget* space, const QWidget* w) {
    const QPoint origin = space->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
    return toRect(QRect(origin, w->size()));
}

void placeIn(const QWidget* space, QWidget* w, const Rect& r) {
    QPoint topLeft = space->mapToGlobal(QPoint(r.left, r.top));
    if (!w->isWindow() && w->parentWidget()) {
        topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    }
    // A widget's geometry cannot be negative; what refuses a size is the frame, not here.
    w->setGeometry(QRect(topLeft, QSize(std::max(0, r.width()), std::max(0, r.height()))));
}

}  // namespace tavo::layout
