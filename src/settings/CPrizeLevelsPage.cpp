/*
 * Runs the page where prize levels are added, deleted, reordered and edited. Changes to the list
 * of levels are made in status_ first; then CLevelList is told to follow, and a final select
 * reports back through selectionChanged to set the Delete button. Adding, deleting and editing
 * must first pass clearWinnersFirst, whereas moving depends on canMoveUp and canMoveDown. Design
 * mode is entered through a callback, and its buttons are disabled when there is none.
 */
#include "settings/CPrizeLevelsPage.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "present/CFlatButton.h"
#include "settings/CLevelBaseDlg.h"
#include "settings/CLevelCard.h"
#include "settings/CLevelList.h"
#include "settings/DialogUnits.h"
#include "settings/LevelRules.h"
#include "settings/PageStyle.h"

namespace tavo {

const char* const CPrizeLevelsPage::kWinnersQuestion =
    "Some winning numbers have been pulled out! \nIf you press OK, all the winning numbers will "
    "be cleared\nMaybe you should backup these winning numbers first.";

namespace {

QPushButton* pageButton(QWidget* parent, const char* text, int x) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(duRect(x, 264, 83, 17));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CPrizeLevelsPage::CPrizeLevelsPage(TavoStatus& status, std::function<bool(int)> enterDesignMode,
                                   QWidget* parent)
    : QWidget(parent), status_(status), enterDesignMode_(std::move(enterDesignMode)) {
    paintPageWhite(this);
    auto* note = new QLabel(
        "The winning numbers will be pulled out in the order of prize levels list below.", this);
    note->setGeometry(duRect(7, 7, 275, 20));
    note->setWordWrap(true);
    list_ = new CLevelList(status_, this);
    add_ = pageButton(this, "Add a new prize level", 12);
    delete_ = pageButton(this, "Del current prize level", 103);
    design_ = pageButton(this, "Into design mode", 194);
    design_->setEnabled(static_cast<bool>(enterDesignMode_));
    connect(add_, &QPushButton::clicked, this, &CPrizeLevelsPage::onAdd);
    connect(delete_, &QPushButton::clicked, this, &CPrizeLevelsPage::onDelete);
    connect(design_, &QPushButton::clicked, this, &CPrizeLevelsPage::onDesignMode);
    connect(list_, &CLevelList::selectionChanged, this, &CPrizeLevelsPage::followSelection);
    connect(list_, &CLevelList::cardCommand, this, &CPrizeLevelsPage::onCardCommand);
    connect(list_, &CLevelList::contextMenuAt, this, &CPrizeLevelsPage::onContextMenu);
    // Comes after the connections, so the selection made by fill already reaches followSelection
    // and sets the Delete button.
    fillList();
}

void CPrizeLevelsPage::fillList() {
    // Must come before fill, which takes the number of cards from the status.
    prepareDefaultLevel(status_);
    list_->fill();
    for (int i = 0; i < list_->count(); ++i) {
        // fill creates new cards each time, so their design buttons have to be set again.
        list_->card(i)->designButton()->setEnabled(static_cast<bool>(enterDesignMode_));
    }
}

void CPrizeLevelsPage::followSelection(int card) {
    delete_->setEnabled(card >= 0 && !isDefaultCard(status_, card));
}

// Returns true when no winners are taken or they have been cleared. A refusal or a failed clearing
// gives false, and the caller must then change nothing.
bool CPrizeLevelsPage::clearWinnersFirst() {
    if (status_.TotalTaken() > 0) {
        if (showMessage(kWinnersQuestion, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes) {
            return false;
        }
        return clearWinnersDurably(status_);
    }
    return true;
}

void CPrizeLevelsPage::onAdd() {
    if (!clearWinnersFirst()) {
        return;
    }
    // The dialog works on a detached copy that is dropped on Cancel. Winners cleared just before
    // stay cleared even then.
    std::unique_ptr<GradeInfo> level = copyOfLastLevel(status_);
    CLevelBaseDlg dialog(*level, false, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Taken before the move: moving a unique_ptr hands over ownership but leaves the object at its
    // address.
    GradeInfo& added = *level;
    const int card = appendLevel(status_, std::move(level));
    list_->addCardBeforeDefault();
    list_->card(card)->designButton()->setEnabled(static_cast<bool>(enterDesignMode_));
    // The new card stands just before the default one. With 6 cards it has index 4 and the list
    // starts at 3, so one card is still visible above it.
    list_->setScrollPosition(std::max(0, list_->count() - 3));
    list_->select(card);
    checkSymbolLayout(added, status_.numberBase.digitCount);
}

void CPrizeLevelsPage::onDelete() {
    const int card = list_->selected();
    // The winners are asked about last, so the question does not appear for a card that cannot be
    // deleted.
    if (card < 0 || isDefaultCard(status_, card) || !clearWinnersFirst()) {
        return;
    }
    if (showMessage("Are you sure?", MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        return;
    }
    // The status loses the level before the list loses the card, because removeCard links the
    // remaining cards to the levels by index.
    const int next = removeCardLevel(status_, card);
    list_->removeCard(card);
    list_->select(next);
}

void CPrizeLevelsPage::onBaseSettings(int card) {
    if (card < 0 || card >= list_->count() || !clearWinnersFirst()) {
        return;
    }
    GradeInfo& level = *status_.levels[levelIndexOfCard(status_, card)];
    GradeInfo copy(level);
    CLevelBaseDlg dialog(copy, isDefaultCard(status_, card), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Assigns into the existing object, so the pointer held by the card stays valid and only its
    // title needs a refresh.
    level = copy;
    list_->card(card)->refreshTitle();
    checkSymbolLayout(level, status_.numberBase.digitCount);
}

void CPrizeLevelsPage::onDesignMode() {
    const int card = list_->selected();
    // The settings window is hidden only when the callback reports success.
    if (enterDesignMode_ && card >= 0 && enterDesignMode_(card)) {
        window()->hide();
    }
}

void CPrizeLevelsPage::onCardCommand(int card, int command) {
    // Selecting comes first because onDesignMode takes its card from the selection.
    list_->select(card);
    if (command == CLevelCard::BaseSettings) {
        onBaseSettings(card);
    } else if (command == CLevelCard::DesignMode) {
        onDesignMode();
    }
}

void CPrizeLevelsPage::moveCard(int card, bool up) {
    if (up ? !canMoveUp(status_, card) : !canMoveDown(status_, card)) {
        return;
    }
    const int next = moveCardLevel(status_, card, up);
    // The number of cards stays the same, so they keep their places and only take their levels
    // anew; the selection then goes to the index returned by the move.
    list_->relink();
    list_->select(next);
}

QMenu* CPrizeLevelsPage::itemSetMenu(int card) {
    auto* menu = new QMenu("ItemSet", this);
    // The card index is captured when the menu is built; moveCard tests it again when the action
    // runs.
    QAction* up = menu->addAction("Move Up", this, [this, card] { moveCard(card, true); });
    QAction* down = menu->addAction("Move Down", this, [this, card] { moveCard(card, false); });
    up->setEnabled(canMoveUp(status_, card));
    down->setEnabled(canMoveDown(status_, card));
    return menu;
}

void CPrizeLevelsPage::onContextMenu(int card, QPoint globalPos) {
    QMenu* menu = itemSetMenu(card);
    // popup returns at once, so the menu must outlive this call and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos + QPoint(5, 5));
}

void CPrizeLevelsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Margins in pixels: 40 on top leave room for the note and 50 below for the buttons.
    list_->setGeometry(rect().adjusted(10, 40, -10, -50));
}

}  // namespace tavo
