#pragma once
// Bridges between the plain layout rectangles and widgets. Every rectangle the editor
// handles is in the coordinates of the frame parent (the draw screen, which covers the
// screen from its origin), whether the widget is a child or a window of its own.

#include <QRect>

#include "layout/Geometry.h"

class QWidget;

namespace tavo::layout {

inline Rect toRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}
inline Point toPoint(const QPoint& p) {
    return {p.x(), p.y()};
}

// The widget's rectangle in the coordinates of space.
Rect rectIn(const QWidget* space, const QWidget* widget);
// Moves and sizes the widget to r, given in the coordinates of space.
void placeIn(const QWidget* space, QWidget* widget, const Rect& r);

}  // namespace tavo::layout
