/*
 * Keeps a vertical stack of card widgets in step with the levels in the draw status and scrolls it
 * by whole cards. Adding, removing, selecting and scrolling end in layoutCards, which places the
 * cards from first_ on. Signals from a card are turned into its current index before they go on,
 * so the owner deals in positions, not pointers. status_ must already hold the new level list when
 * addCardBeforeDefault, removeCard or relink runs, since they look levels up again by index.
 */
#include "settings/CLevelList.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "model/TavoStatus.h"
#include "settings/CLevelCard.h"
#include "settings/LevelRules.h"

namespace tavo {

CLevelList::CLevelList(TavoStatus& status, QWidget* parent) : QFrame(parent), status_(status) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    viewport_ = new QWidget(this);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    connect(bar_, &QScrollBar::valueChanged, this, &CLevelList::setScrollPosition);
}

CLevelCard* CLevelList::makeCard(int index) {
    auto* card = new CLevelCard(status_.levels[levelIndexOfCard(status_, index)].get(), viewport_);
    connect(card, &CLevelCard::clicked, this, &CLevelList::onCardClicked);
    connect(card, &CLevelCard::hovered, this, &CLevelList::onHover);
    // The index is looked up when the signal arrives, because insertions and removals shift a
    // card's position after it is made.
    connect(card, &CLevelCard::command, this,
            [this](CLevelCard* c, int command) { emit cardCommand(indexOf(c), command); });
    card->show();
    return card;
}

void CLevelList::fill() {
    for (CLevelCard* card : cards_) {
        delete card;
    }
    cards_.clear();
    // Both refer to the cards just deleted, so they are reset before select reads selected_.
    selected_ = -1;
    first_ = 0;
    for (int i = 0; i < cardCount(status_); ++i) {
        cards_.push_back(makeCard(i));
    }
    updateScrollRange();
    select(0);
}

void CLevelList::relink() {
    for (int i = 0; i < count(); ++i) {
        cards_[i]->setLevel(status_.levels[levelIndexOfCard(status_, i)].get());
    }
}

void CLevelList::addCardBeforeDefault() {
    // Needs the default card to be there already, since end() - 1 is invalid on an empty list.
    // With 3 cards the new one goes in at index 2 and a selected default card moves from 2 to 3.
    cards_.insert(cards_.end() - 1, makeCard(count() - 1));
    if (selected_ == count() - 2) {
        selected_ = count() - 1;  // the default card moved down by one
    }
    relink();
    updateScrollRange();
    layoutCards();
}

void CLevelList::removeCard(int card) {
    if (card < 0 || card >= count()) {
        return;
    }
    delete cards_[card];
    cards_.erase(cards_.begin() + card);
    if (selected_ == card) {
        selected_ = -1;
    } else if (selected_ > card) {
        --selected_;
    }
    first_ = std::min(first_, std::max(0, count() - 1));
    relink();
    updateScrollRange();
    layoutCards();
}

void CLevelList::select(int card) {
    if (card < 0 || card >= count()) {
        // In an empty list this gives -1: no card is touched and the signal carries -1.
        card = count() - 1;
    }
    if (selected_ >= 0 && selected_ < count() && selected_ != card) {
        cards_[selected_]->setSelected(false);
    }
    selected_ = card;
    if (card >= 0) {
        cards_[card]->setSelected(true);
    }
    layoutCards();
    emit selectionChanged(card);
}

void CLevelList::setScrollPosition(int first) {
    first_ = std::clamp(first, 0, std::max(0, count() - 1));
    {
        // Without the block, setValue would emit valueChanged and call this method again.
        const QSignalBlocker block(bar_);
        bar_->setValue(first_);
    }
    layoutCards();
}

void CLevelList::updateScrollRange() {
    const QSignalBlocker block(bar_);
    // With a single card the range is still 0 to 1; setScrollPosition clamps a 1 back to 0.
    bar_->setRange(0, std::max(1, count() - 1));
    bar_->setValue(first_);
}

void CLevelList::layoutCards() {
    const int width = viewport_->width();
    int y = 0;
    for (int i = 0; i < count(); ++i) {
        CLevelCard* card = cards_[i];
        if (i < first_) {
            card->hide();
            continue;
        }
        card->setGeometry(0, y, width, card->cardHeight());
        card->show();
        y += card->cardHeight();
    }
}

void CLevelList::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const QRect inner = contentsRect();
    const int barWidth = bar_->sizeHint().width();
    // QRect::right() is left + width - 1, hence the + 1: for left 1, width 300 and a bar of 17 the
    // bar starts at 284 and ends at 300.
    bar_->setGeometry(inner.right() - barWidth + 1, inner.top(), barWidth, inner.height());
    viewport_->setGeometry(inner.left(), inner.top(), inner.width() - barWidth, inner.height());
    layoutCards();
}

void CLevelList::wheelEvent(QWheelEvent* event) {
    // A wheel notch counts 120 and is positive when turned up, so 240 moves first_ from 5 to 3.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        setScrollPosition(first_ - steps);
    }
    event->accept();
}

void CLevelList::leaveEvent(QEvent*) {
    // No card equals null, so this clears the highlight on all of them.
    onHover(nullptr);
}

void CLevelList::onHover(CLevelCard* hovered) {
    for (CLevelCard* card : cards_) {
        card->setHover(card == hovered);
    }
}

int CLevelList::indexOf(const CLevelCard* card) const {
    auto it = std::find(cards_.begin(), cards_.end(), card);
    return it == cards_.end() ? -1 : static_cast<int>(it - cards_.begin());
}

void CLevelList::onCardClicked(CLevelCard* card, Qt::MouseButton button, QPoint globalPos) {
    const int index = indexOf(card);
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return;
    }
    select(index);
    if (button == Qt::RightButton) {
        emit contextMenuAt(index, globalPos);
    }
}

}  // namespace tavo
