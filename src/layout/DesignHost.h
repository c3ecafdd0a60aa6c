#pragma once
// Turns the mouse input of the draw screen into the layout editor's selection and drag
// rules while design mode places windows.

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <optional>

#include "layout/Geometry.h"
#include "layout/LayoutEditor.h"

class QMouseEvent;

namespace tavo::layout {

class DesignHost : public QObject {
    Q_OBJECT
public:
    explicit DesignHost(QWidget* drawScreen, QObject* parent = nullptr);

    LayoutEditor& editor() { return editor_; }
    QWidget* drawScreen() const { return drawScreen_; }

    // 1-based position of the first element whose target contains p, or nullopt.
    std::optional<int> HitTest(Point p) const;
    // Every mouse event of the draw screen while editing; p in draw-screen coordinates.
    void Filter(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods, Point p);
    void Filter(const QMouseEvent& event);
    bool pendingSelect() const { return pendingSelect_; }
    // D of the symbol layout being edited: a right click reports the element's bit.
    void setDigitCount(int d) { digitCount_ = d; }

signals:
    // Right click on symbol element of digit position bit, at global position.
    void symbolMenuRequested(int bit, QPoint globalPos);

protected:
    // Windows laid over the screen (the numbers-area placeholder) hand their mouse here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* drawScreen_;
    LayoutEditor editor_;
    Point downPoint_;
    bool pendingSelect_ = false;
    int digitCount_ = 1;
};

}  // namespace tavo::layout
