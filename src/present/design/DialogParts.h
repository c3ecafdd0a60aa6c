#pragma once
// Small pieces the design dialogs share: the colour swatch that reports clicks, numeric
// edits that take digits only, and reading them back with the operator's message on error.

#include <QLineEdit>
#include <QWidget>
#include <optional>

namespace tavo::design {

// A static that shows a colour and reports clicks.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QColor color() const { return color_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_;
};

// An edit that accepts digits only, with the control id as object name.
QLineEdit* digitsEdit(int id, int value, QWidget* parent);
QLineEdit* textEdit(int id, const QString& text, QWidget* parent);
// Positions and sizes on the screen: far beyond any screen, small enough that x + width
// cannot overflow.
constexpr int kMaxScreenCoordinate = 100000;

// The edit's integer; an empty or out-of-range value shows the message and gives nullopt.
std::optional<int> readInt(QLineEdit* edit, int min = 0, int max = 0x7fffffff);

template <class W>
W* withId(W* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
}

}  // namespace tavo::design
