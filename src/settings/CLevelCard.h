#pragma once
// One card of the prize level list: the level's name on white (blue when selected, 30 pixels
// taller), a blue frame while the mouse is over it, and two flat buttons that show only while
// the card is selected.

#include <QFont>
#include <QWidget>

namespace tavo {

class CFlatButton;
class GradeInfo;

class CLevelCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kSelectedGrowth = 30;
    enum Command { BaseSettings = 8, DesignMode = 9 };

    CLevelCard(GradeInfo* level, QWidget* parent);

    GradeInfo* level() const { return level_; }
    void setLevel(GradeInfo* level);
    QString title() const { return title_; }
    void refreshTitle();
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setHover(bool hover);
    bool hover() const { return hover_; }
    int cardHeight() const { return selected_ ? kHeight + kSelectedGrowth : kHeight; }

    CFlatButton* baseButton() const { return base_; }
    CFlatButton* designButton() const { return design_; }

signals:
    void command(CLevelCard* card, int command);
    void clicked(CLevelCard* card, Qt::MouseButton button, QPoint globalPos);
    void hovered(CLevelCard* card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    GradeInfo* level_;
    QString title_;
    bool selected_ = false;
    bool hover_ = false;
    QFont font_;
    CFlatButton* base_;
    CFlatButton* design_;
};

}  // namespace tavo
