/*
 * Draws a frame with handles around a target widget and lets the mouse move or resize it. A press
 * fixes the zone that was hit, moves pass on the distance since the last event, and the release
 * gives the final rectangle to the target. Dragging the ring moves this frame alone, while a
 * handle goes through the editor. A second, non-interactive frame can serve as a ghost during the
 * drag.
 */
#include "layout/CSelectFrame.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "layout/LayoutEditor.h"
#include "layout/LayoutStore.h"
#include "layout/WidgetGeometry.h"
#include "platform/Messages.h"

namespace tavo::layout {
namespace {

Qt::CursorShape cursorOf(int zone) {
    switch (zone) {
        case ZoneTopLeft:
        case ZoneBottomRight:
            return Qt::SizeFDiagCursor;
        case ZoneTopRight:
        case ZoneBottomLeft:
            return Qt::SizeBDiagCursor;
        case ZoneTop:
        case ZoneBottom:
            return Qt::SizeVerCursor;
        case ZoneRight:
        case ZoneLeft:
            return Qt::SizeHorCursor;
        default:
            return Qt::SizeAllCursor;
    }
}

}  // namespace

CSelectFrame::CSelectFrame(QWidget* space, QWidget* target, bool interactive, LayoutEditor* editor)
    : QWidget(space), space_(space), target_(target), editor_(editor), interactive_(interactive) {
    setObjectName(interactive ? "selectFrame" : "selectGhost");
    // A ghost lets mouse events through to what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    setMouseTracking(interactive);
    placeIn(space_, this, frameAround(rectIn(space_, target), insets_));
}

void CSelectFrame::setActive(bool active) {
    active_ = active;
    update();
}

Rect CSelectFrame::frameRect() const {
    return rectIn(space_, this);
}

void CSelectFrame::SetFrameRect(const Rect& r) {
    // A refused size leaves the frame as it was.
    if (!acceptsFrameSize(r)) {
        return;
    }
    placeIn(space_, this, r);
    update();
}

// The size does not change, so no size test is needed. With apply false only the frame moves and
// the target stays behind until the release.
void CSelectFrame::MoveBy(int dx, int dy, bool apply) {
    const Rect r = frameRect().translated(dx, dy);
    placeIn(space_, this, r);
    if (apply) {
        ApplyToTarget(r);
    }
}

void CSelectFrame::ApplyToTarget(const Rect& r) {
    if (!target_) {
        return;
    }
    // The frame is larger than its target by the insets, which are taken off again here.
    const Rect inner = targetInside(r, insets_);
    placeIn(space_, target_, inner);
    target_->update();
    // The bulletin board follows its new rectangle; other targets ignore the message.
    const RECT placed = toRECT(inner);
    TavoEvent resized(Message{WM_BOARD_RESIZE, 0, 0,
                              BoardRect{placed.left, placed.top, placed.right, placed.bottom}});
    QCoreApplication::sendEvent(target_, &resized);
}

void CSelectFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QBrush(QColor(55, 55, 55), Qt::BDiagPattern));
    const QColor handle = active_ ? QColor(255, 0, 0) : QColor(12, 22, 132);
    for (const Rect& h : handleRects(width(), height(), insets_)) {
        p.fillRect(toQRect(h), handle);
    }
}

void CSelectFrame::resizeEvent(QResizeEvent*) {
    // Only the ring is part of the window, so the target stays visible and clickable.
    QRegion ring(rect());
    setMask(ring.subtracted(QRegion(toQRect(ringHole(width(), height(), insets_)))));
}

QPoint CSelectFrame::screenPoint(const QMouseEvent* e) const {
    // Measured in the parent space, because the frame itself moves during a drag and its own
    // coordinates would shift under the pointer.
    return space_->mapFromGlobal(e->globalPosition().toPoint());
}

void CSelectFrame::showZoneCursor(int zone) {
    setCursor(cursorOf(zone));
}

void CSelectFrame::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    // The mouse handlers do not move the ghost during the drag, so it marks where the frame
    // started.
    if (ghost_) {
        ghost_->show();
    }
    raise();
    lastPoint_ = screenPoint(e);
    mouseDown_ = true;
    // Kept until the release, so the drag stays a move or the same kind of resize even when the
    // pointer leaves the handle.
    hitZone_ = zoneAt(toPoint(e->position().toPoint()), width(), height(), insets_);
    showZoneCursor(hitZone_);
}

void CSelectFrame::mouseMoveEvent(QMouseEvent* e) {
    if (!mouseDown_) {
        showZoneCursor(zoneAt(toPoint(e->position().toPoint()), width(), height(), insets_));
        return;
    }
    const QPoint point = screenPoint(e);
    const QPoint d = point - lastPoint_;
    if (hitZone_ == ZoneRing) {
        MoveBy(d.x(), d.y(), false);
    } else if (editor_) {
        editor_->ResizeSelected(d.x(), d.y(), hitZone_, false);
    }
    // Makes the next distance relative to this event: x positions 100, 104 and 109 give 4, then 5.
    lastPoint_ = point;
}

void CSelectFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const Rect r = frameRect();
    if (ghost_) {
        ghost_->hide();
        ghost_->SetFrameRect(r);
    }
    SetFrameRect(r);
    // The last resize step passes true, unlike the steps during the drag. A ring drag needs no
    // such step.
    if (mouseDown_ && hitZone_ != ZoneRing && editor_) {
        const QPoint point = screenPoint(e);
        const QPoint d = point - lastPoint_;
        editor_->ResizeSelected(d.x(), d.y(), hitZone_, true);
        lastPoint_ = point;
    }
    mouseDown_ = false;
    // Reads the frame again, since the resize above may have changed it after r was taken.
    ApplyToTarget(frameRect());
    update();
}

}  // namespace tavo::layout
