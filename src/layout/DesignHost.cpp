/*
 * Translates mouse input into calls on the layout editor. Events come in through
 * handleInputLayerEvent-style callers or the event filter, are mapped to draw-screen coordinates
 * and meet in the four-argument Filter. There a left press selects and starts a drag, moves
 * continue it, and the release applies it and settles a selection that was put off at the press.
 */
#include "layout/DesignHost.h"

#include <QMouseEvent>
#include <QWidget>

#include "layout/WidgetGeometry.h"

namespace tavo::layout {

DesignHost::DesignHost(QWidget* drawScreen, QObject* parent)
    : QObject(parent), drawScreen_(drawScreen), editor_(this) {
    editor_.toolParent = drawScreen;
    editor_.frameParent = drawScreen;
}

// Elements are tried in the order they were added, so where two overlap the earlier one wins; an
// element whose target is gone is passed over.
std::optional<int> DesignHost::HitTest(Point p) const {
    for (int i = 0; i < editor_.count(); ++i) {
        const QWidget* t = editor_.element(i).target;
        if (t && rectIn(drawScreen_, t).contains(p)) {
            return i + 1;
        }
    }
    return std::nullopt;
}

void DesignHost::Filter(const QMouseEvent& e) {
    const QPoint p = drawScreen_->mapFromGlobal(e.globalPosition().toPoint());
    Filter(e.type(), e.button(), e.modifiers(), toPoint(p));
}

void DesignHost::Filter(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                        Point p) {
    auto targetAt = [&](int pos) { return editor_.element(pos - 1).target.data(); };
    if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
        downPoint_ = p;
        if (const auto hit = HitTest(p)) {
            QWidget* t = targetAt(*hit);
            if (mods & Qt::ControlModifier) {
                editor_.Select(t);
            } else if (editor_.SelectedCount() < 2) {
                editor_.SelectOnly(t);
            } else {
                // A plain press inside a group of two or more may start a group drag, so reducing
                // the selection to one waits for the release.
                pendingSelect_ = true;
            }
            if (editor_.IsSelected(t)) {
                editor_.BeginDrag(p);
            }
        }
    } else if (type == QEvent::MouseMove) {
        // A move event at the press position does not count as a drag.
        if (!(p == downPoint_)) {
            pendingSelect_ = false;
        }
        editor_.Drag(p);
    } else if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton) {
        editor_.EndDrag(p);
        if (pendingSelect_) {
            if (const auto hit = HitTest(p)) {
                editor_.SelectOnly(targetAt(*hit));
            }
        }
        pendingSelect_ = false;
    } else if (type == QEvent::MouseButtonPress && button == Qt::RightButton &&
               editor_.kind == EditKind::Symbols) {
        if (const auto hit = HitTest(p)) {
            // Elements run row by row: with 3 digits, element 5 gives (5 - 1) % 3 = bit 1.
            const int bit = digitCount_ > 0 ? (*hit - 1) % digitCount_ : 0;
            const QPoint global = drawScreen_->mapToGlobal(QPoint(p.x + 5, p.y + 5));
            emit symbolMenuRequested(bit, global);
        }
    }
}

bool DesignHost::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            Filter(*static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavo::layout
