#pragma once
// The list of level cards, top to bottom in drawing order with the default prize level last.
// The scroll position is the index of the first visible card; cards before it are hidden and
// the rest stand one below the other.

#include <QFrame>
#include <vector>

class QScrollBar;

namespace tavo {

class CLevelCard;
class TavoStatus;

class CLevelList : public QFrame {
    Q_OBJECT
public:
    CLevelList(TavoStatus& status, QWidget* parent);

    // One card per level: the ordinary levels, then the default one; card 0 selected.
    void fill();
    // Cards take their levels anew after the level list changed order or length.
    void relink();
    void addCardBeforeDefault();
    void removeCard(int card);

    // k outside the list selects the last card.
    void select(int card);
    int selected() const { return selected_; }
    void setScrollPosition(int first);
    int scrollPosition() const { return first_; }

    int count() const { return static_cast<int>(cards_.size()); }
    CLevelCard* card(int index) const { return cards_[index]; }
    QScrollBar* scrollBar() const { return bar_; }
    QWidget* viewport() const { return viewport_; }

signals:
    void selectionChanged(int card);
    void cardCommand(int card, int command);
    void contextMenuAt(int card, QPoint globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CLevelCard* makeCard(int index);
    void layoutCards();
    void updateScrollRange();
    void onCardClicked(CLevelCard* card, Qt::MouseButton button, QPoint globalPos);
    void onHover(CLevelCard* card);
    int indexOf(const CLevelCard* card) const;

    TavoStatus& status_;
    QWidget* viewport_;
    QScrollBar* bar_;
    std::vector<CLevelCard*> cards_;
    int selected_ = -1;
    int first_ = 0;
};

}  // namespace tavo
