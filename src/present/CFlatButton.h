#pragma once
// A flat push button that changes its colours while the mouse rests on it: the draw
// screen's on-screen buttons and the buttons of the level cards.

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace tavo {

class CFlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit CFlatButton(const QString& caption = {}, QWidget* parent = nullptr);

    // Callers that change the colours below call SetColors afterwards.
    void SetColors();
    bool IsHover() const { return hover_; }

    QFont font;  // Verdana, cell height 14 pixels, weight 400
    QColor normalText{0, 0, 0};
    QColor hoverText{255, 255, 255};
    QColor normalFill{204, 204, 204};
    QColor hoverFill{51, 102, 221};
    QColor frameColor{102, 102, 102};

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hover_ = false;
};

}  // namespace tavo
