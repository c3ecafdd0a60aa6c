#pragma once
// The hatched ring around a selected element: eight handles resize the selection, the ring
// itself moves this frame; on release the target is placed inside the frame. A ghost is a
// non-interactive copy that marks the old place during a drag.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "layout/FrameGeometry.h"
#include "layout/Geometry.h"

namespace tavo::layout {

class LayoutEditor;

class CSelectFrame : public QWidget {
    Q_OBJECT
public:
    // The frame is a child of space (the draw screen), like every window it places.
    CSelectFrame(QWidget* space, QWidget* target, bool interactive, LayoutEditor* editor);

    void setGhost(CSelectFrame* ghost) { ghost_ = ghost; }
    CSelectFrame* ghost() const { return ghost_; }
    void setActive(bool active);
    bool isActive() const { return active_; }
    bool isInteractive() const { return interactive_; }
    QWidget* target() const { return target_; }
    const Insets& insets() const { return insets_; }

    // The frame's rectangle in the coordinates of the draw screen.
    Rect frameRect() const;
    // Ignored when the width or the height would be 15 pixels or less.
    void SetFrameRect(const Rect& r);
    void MoveBy(int dx, int dy, bool apply);
    // Places the target inside r and tells it its new rectangle (WM_BOARD_RESIZE).
    void ApplyToTarget(const Rect& r);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint screenPoint(const QMouseEvent* event) const;
    void showZoneCursor(int zone);

    QWidget* space_;
    QPointer<QWidget> target_;
    LayoutEditor* editor_;
    CSelectFrame* ghost_ = nullptr;
    bool interactive_;
    bool active_ = false;
    bool mouseDown_ = false;
    int hitZone_ = ZoneRing;
    QPoint lastPoint_;
    Insets insets_;
};

}  // namespace tavo::layout
