// The prize levels page and the level dialog, on a real draw status.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>

#include "SettingsTestSupport.h"
#include "present/CFlatButton.h"
#include "settings/CLevelBaseDlg.h"
#include "settings/CLevelCard.h"
#include "settings/CLevelList.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/LevelRules.h"

namespace tavo::test {
namespace {

// Tests how the prize levels page maps its cards onto status.levels and how its buttons, menu and
// dialog change them. The default level is levels[0] but its card stands last, so card i shows
// levels[i + 1] for the others. Adding, moving and deleting therefore have to keep the level
// order, lastLevelIndex and the selected card in step. The page runs on the fixture's status, and
// questions are answered in advance through messages. The level dialog and the symbol layout rule
// are also tested on their own, on a single GradeInfo.
class PrizeLevelsPageTest : public SettingsFixture {
protected:
    // An empty design function means that there is no draw screen to ask, which disables the
    // design buttons. Size and visibility are fixed here because several tests compare positions,
    // heights and hidden cards.
    std::unique_ptr<CPrizeLevelsPage> openPage(std::function<bool(int)> design = {}) {
        auto page = std::make_unique<CPrizeLevelsPage>(status, std::move(design), nullptr);
        page->resize(434, 468);
        page->show();
        return page;
    }

    std::vector<QString> cardTitles(const CPrizeLevelsPage& page) {
        std::vector<QString> titles;
        for (int i = 0; i < page.list()->count(); ++i) {
            titles.push_back(page.list()->card(i)->title());
        }
        return titles;
    }

    // The menu belongs to the caller, so it is held in a unique_ptr. The result is the enabled
    // state of Move Up, then of Move Down.
    std::pair<bool, bool> moveEntries(CPrizeLevelsPage& page, int card) {
        std::unique_ptr<QMenu> menu(page.itemSetMenu(card));
        const QList<QAction*> actions = menu->actions();
        EXPECT_EQ(actions[0]->text(), "Move Up");
        EXPECT_EQ(actions[1]->text(), "Move Down");
        return {actions[0]->isEnabled(), actions[1]->isEnabled()};
    }

    void rightClickCard(CPrizeLevelsPage& page, int card) {
        CLevelCard* c = page.list()->card(card);
        QTest::mouseClick(c, Qt::RightButton, {}, QPoint(5, 5));
    }
};

TEST_F(PrizeLevelsPageTest, DefaultLevelStandsLastWithTheNumberCount) {
    addLevels({"A", "B"});
    // An empty name and a wrong quantity are planted before the page opens. The card must fall
    // back to the standard title, and the quantity must be set to the 100 numbers in the store.
    status.levels[0]->base.name.clear();
    status.levels[0]->base.quantity = 7;
    auto page = openPage();
    EXPECT_EQ(cardTitles(*page), (std::vector<QString>{"A", "B", "Default prize level"}));
    EXPECT_EQ(status.levels[0]->base.quantity, 100);
    EXPECT_EQ(page->list()->selected(), 0);
    // The selected card is 70 high and the others 40, so the second card starts at y = 70.
    EXPECT_EQ(page->list()->card(0)->cardHeight(), 70);
    EXPECT_EQ(page->list()->card(1)->cardHeight(), 40);
    EXPECT_EQ(page->list()->card(1)->y(), 70);
    EXPECT_TRUE(page->deleteButton()->isEnabled());

    // Selecting the default level turns the delete button off, since that level must always exist.
    QTest::mouseClick(page->list()->card(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(page->list()->selected(), 2);
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    EXPECT_FALSE(page->list()->card(0)->isSelected());
}

// At most one card may be framed, so entering a card has to clear the hover state of the one
// before it.
TEST_F(PrizeLevelsPageTest, HoverFramesOneCardAndScrollingHidesTheCardsAbove) {
    addLevels({"A", "B", "C"});
    auto page = openPage();
    CLevelList* list = page->list();
    QTest::mouseMove(list->card(2), QPoint(10, 10));
    EXPECT_TRUE(list->card(2)->hover());
    EXPECT_FALSE(list->card(0)->hover());
    QTest::mouseMove(list->card(1), QPoint(10, 10));
    EXPECT_TRUE(list->card(1)->hover());
    EXPECT_FALSE(list->card(2)->hover());

    // The scroll bar counts cards, not pixels: four cards give the positions 0 to 3. At position 2
    // the cards 0 and 1 are hidden, card 2 moves to the top and card 3 follows at 40, the height
    // of an unselected card.
    EXPECT_EQ(list->scrollBar()->maximum(), 3);
    list->scrollBar()->setValue(2);
    EXPECT_EQ(list->scrollPosition(), 2);
    EXPECT_FALSE(list->card(1)->isVisible());
    EXPECT_EQ(list->card(2)->y(), 0);
    EXPECT_EQ(list->card(3)->y(), 40);
    list->select(3);
    EXPECT_EQ(list->card(3)->height(), 70);
}

TEST_F(PrizeLevelsPageTest, OnlyTheDefaultLevelCanNeitherBeDeletedNorMoved) {
    auto page = openPage();
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    EXPECT_EQ(moveEntries(*page, 0), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(page->designButton()->isEnabled());  // no design mode without the draw screen
    EXPECT_FALSE(page->list()->card(0)->designButton()->isEnabled());
}

// The dialog starts with the values of the last level, here the default level, but with the name
// open for editing. The new level becomes levels[1] and so gets card 0.
TEST_F(PrizeLevelsPageTest, AddCopiesTheLastLevelAndRebuildsItsSymbolLayout) {
    status.numberBase.digitCount = 3;
    auto page = openPage();
    onNextModal<CLevelBaseDlg>([](CLevelBaseDlg* dialog) {
        EXPECT_EQ(dialog->nameEdit()->text(), "Default prize level");
        EXPECT_TRUE(dialog->nameEdit()->isEnabled());
        EXPECT_EQ(dialog->quantityEdit()->text(), "100");
        dialog->onScreenEdit()->setText("2");
        click(buttonOf(dialog, "OK"));
    });
    click(page->addButton());
    ASSERT_EQ(status.lastLevelIndex, 1);
    EXPECT_EQ(cardTitles(*page),
              (std::vector<QString>{"Default prize level", "Default prize level"}));
    EXPECT_EQ(page->list()->selected(), 0);
    const GradeInfo& added = *status.levels[1];
    EXPECT_EQ(added.base.quantity, 100);
    // Two numbers on screen and three digits each need a layout of 2 by 3. A copied layout would
    // have the wrong shape, so it is rebuilt and marked as not valid.
    EXPECT_EQ(added.symbol.RowCount(), 2);
    EXPECT_EQ(added.symbol.BitCount(), 3);
    EXPECT_EQ(added.symbol.layoutValid, 0);

    // Cancel adds nothing.
    onNextModal<CLevelBaseDlg>([](CLevelBaseDlg* dialog) { click(buttonOf(dialog, "Cancel")); });
    click(page->addButton());
    EXPECT_EQ(status.lastLevelIndex, 1);
}

// Levels cannot be added while winners exist. No stops before the dialog opens and keeps the
// winner. Yes clears the winners at once, so they are gone even though the dialog is then
// cancelled.
TEST_F(PrizeLevelsPageTest, WinnersQuestionGuardsAddAndClearsOnYes) {
    addLevels({"A"});
    status.levels[1]->taken.Add(3);
    auto page = openPage();
    messages.answerNext(MsgAnswer::No);
    click(page->addButton());
    EXPECT_EQ(messages.texts().back(), CPrizeLevelsPage::kWinnersQuestion);
    EXPECT_EQ(status.TotalTaken(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    messages.answerNext(MsgAnswer::Yes);
    onNextModal<CLevelBaseDlg>([](CLevelBaseDlg* dialog) { click(buttonOf(dialog, "Cancel")); });
    click(page->addButton());
    EXPECT_EQ(status.TotalTaken(), 0);
}

// The first card cannot move up, and the last ordinary card cannot move down, because the default
// level has to stay at the end. A move swaps neighbours in status.levels, and the selection
// follows the moved level instead of staying at its old position.
TEST_F(PrizeLevelsPageTest, MoveDownThenUpThroughTheMenu) {
    addLevels({"A", "B", "C"});
    auto page = openPage();
    EXPECT_EQ(moveEntries(*page, 0), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(moveEntries(*page, 2), (std::pair<bool, bool>{true, false}));
    EXPECT_EQ(moveEntries(*page, 3), (std::pair<bool, bool>{false, false}));

    rightClickCard(*page, 0);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Stops the test here if no menu came up, before the pointer is used.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "ItemSet");
    menu->actions()[1]->trigger();
    menu->close();
    EXPECT_EQ(levelNames(), (std::vector<std::string>{"Default prize level", "B", "A", "C"}));
    EXPECT_EQ(page->list()->selected(), 1);
    EXPECT_EQ(page->list()->card(1)->title(), "A");

    // The second argument true means up, so this undoes the move made through the menu.
    page->moveCard(1, true);
    EXPECT_EQ(levelNames(), (std::vector<std::string>{"Default prize level", "A", "B", "C"}));
    EXPECT_EQ(page->list()->selected(), 0);
    EXPECT_EQ(cardTitles(*page), (std::vector<QString>{"A", "B", "C", "Default prize level"}));
}

// Deleting A moves B down to levels[1] and lastLevelIndex from 2 to 1. The selection does not pass
// to B, which takes over card 0, but to the default level, now card 1.
TEST_F(PrizeLevelsPageTest, DeletingTheFirstCardSelectsTheDefaultLevel) {
    addLevels({"A", "B"});
    auto page = openPage();
    messages.answerNext(MsgAnswer::No);
    click(page->deleteButton());
    EXPECT_EQ(messages.texts().back(), "Are you sure?");
    EXPECT_EQ(status.lastLevelIndex, 2);

    messages.answerNext(MsgAnswer::Yes);
    click(page->deleteButton());
    EXPECT_EQ(levelNames(), (std::vector<std::string>{"Default prize level", "B"}));
    EXPECT_EQ(status.lastLevelIndex, 1);
    EXPECT_EQ(page->list()->selected(), 1);
    EXPECT_EQ(cardTitles(*page), (std::vector<QString>{"B", "Default prize level"}));
}

// The page hides only if the draw screen accepts; a refusal leaves it open. The page's button and
// the card's own button both pass the card position, so B is asked for as 1 although it is
// levels[2].
TEST_F(PrizeLevelsPageTest, DesignModeAsksTheDrawScreenAndHidesOnlyWhenAccepted) {
    addLevels({"A", "B"});
    std::vector<int> asked;
    bool accept = false;
    auto page = openPage([&](int position) {
        asked.push_back(position);
        return accept;
    });
    page->list()->select(1);
    click(page->designButton());
    EXPECT_TRUE(page->isVisible());
    accept = true;
    click(page->list()->card(1)->designButton());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));
}

// The default level's quantity is tied to the number count and its name is fixed, so the dialog
// locks both fields but lets the rest be changed. Clicking a button on the card also selects that
// card, which was not selected before.
TEST_F(PrizeLevelsPageTest, BaseSettingsOfTheDefaultLevelKeepItsNameAndQuantity) {
    addLevels({"A"});
    auto page = openPage();
    onNextModal<CLevelBaseDlg>([](CLevelBaseDlg* dialog) {
        EXPECT_FALSE(dialog->nameEdit()->isEnabled());
        EXPECT_FALSE(dialog->quantityEdit()->isEnabled());
        click(dialog->autoDrawBox());
        EXPECT_TRUE(dialog->intervalEdit()->isEnabled());
        click(buttonOf(dialog, "OK"));
    });
    click(page->list()->card(1)->baseButton());
    EXPECT_EQ(status.levels[0]->base.autoDraw, 1);
    EXPECT_EQ(page->list()->selected(), 1);
}

// Opens the level dialog directly on a GradeInfo. The dialog writes its result into that object on
// OK, so the level is kept in the fixture, where it outlives the dialog.
class LevelBaseDlgTest : public SettingsFixture {
protected:
    GradeInfo level;
};

TEST_F(LevelBaseDlgTest, OnScreenMessageShowsOnceAndNotOnTheWayToCancel) {
    level.base.quantity = 5;
    CLevelBaseDlg dialog(level, false, nullptr);
    dialog.show();
    // Focus changes are delivered only within the active window, and the message depends on focus.
    QApplication::setActiveWindow(&dialog);
    QLineEdit* box = dialog.onScreenEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "0");
    ASSERT_EQ(messages.texts(), std::vector<std::string>{CLevelBaseDlg::kOnScreenMessage});
    // The refused text is left selected, so that the next key replaces it instead of being added
    // to it.
    EXPECT_EQ(box->selectedText(), "0");
    // The new value is wrong as well, but while typing and on leaving the box the message is not
    // repeated.
    QTest::keyClicks(box, "9");
    box->clearFocus();
    EXPECT_EQ(messages.shown().size(), 1u);

    // OK still refuses the broken value, with the message again.
    click(buttonOf(&dialog, "OK"));
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(dialog.isVisible());

    // A broken value left for Cancel says nothing; left for another box it is named.
    for (bool towardCancel : {true, false}) {
        messages.clear();
        // A new dialog is needed for each round, because the first one has already shown its
        // message.
        CLevelBaseDlg fresh(level, false, nullptr);
        fresh.show();
        QApplication::setActiveWindow(&fresh);
        fresh.onScreenEdit()->setFocus();
        fresh.onScreenEdit()->setText("9");
        if (towardCancel) {
            click(fresh.cancelButton());
            EXPECT_FALSE(fresh.isVisible());
            EXPECT_TRUE(messages.shown().empty());
        } else {
            // Moving on to another box names the broken value once and puts the focus back,
            // whereas moving to Cancel closes the dialog without a word.
            fresh.nameEdit()->setFocus();
            EXPECT_EQ(messages.shown().size(), 1u);
            EXPECT_TRUE(fresh.onScreenEdit()->hasFocus());
        }
    }
}

// Works through the stop styles: 0 stops number by number, 1 digit by digit, and 2 stops all rows
// at once. A digit at a time makes sense for one row only, so typing 3 after ticking the box
// unticks and disables it, and the saved style falls back to 0.
TEST_F(LevelBaseDlgTest, StopStyleFollowsTheBoxes) {
    struct Case {
        const char* name;
        int onScreen;
        std::function<void(CLevelBaseDlg&)> act;
        int stopStyle;
    } cases[] = {
        {"one row, a digit at a time", 1, [](CLevelBaseDlg& d) { click(d.digitBox()); }, 1},
        {"one row, a number at a time", 1, [](CLevelBaseDlg&) {}, 0},
        {"three rows, all at once", 3, [](CLevelBaseDlg& d) { click(d.stopAllRadio()); }, 2},
        {"ticked, then three rows", 1,
         [](CLevelBaseDlg& d) {
             click(d.digitBox());
             d.onScreenEdit()->selectAll();
             QTest::keyClicks(d.onScreenEdit(), "3");
             EXPECT_FALSE(d.digitBox()->isChecked());
             EXPECT_FALSE(d.digitBox()->isEnabled());
         },
         0},
    };
    for (const Case& c : cases) {
        // Each case gets its own level, so a style saved by one cannot show up in the next.
        GradeInfo copy;
        copy.base.quantity = 5;
        CLevelBaseDlg dialog(copy, false, nullptr);
        dialog.show();
        dialog.onScreenEdit()->setText(QString::number(c.onScreen));
        dialog.onScreenEdit()->selectAll();
        // The value is typed again over the selected text because QLineEdit emits textEdited for
        // typing, not for setText.
        QTest::keyClicks(dialog.onScreenEdit(), QString::number(c.onScreen));
        c.act(dialog);
        click(buttonOf(&dialog, "OK"));
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(copy.takeStyle.stopStyle, c.stopStyle) << c.name;
    }
    // None of the valid values may bring up a message on the way to OK.
    EXPECT_TRUE(messages.shown().empty());
}

// The controls must be right as soon as the dialog is constructed, so it is never shown here. With
// one row, stopping all at once is not on offer and the digit order is. With two rows it is the
// other way round.
TEST_F(LevelBaseDlgTest, OpeningShowsTheStoredStopStyleAndItsEnabledStates) {
    level.base.quantity = 5;
    level.takeStyle.stopStyle = kStopDigit;
    level.takeStyle.digitOrder = 1;
    CLevelBaseDlg single(level, false, nullptr);
    EXPECT_TRUE(single.stopOneRadio()->isChecked());
    EXPECT_FALSE(single.stopAllRadio()->isEnabled());
    EXPECT_TRUE(single.digitBox()->isChecked());
    EXPECT_TRUE(single.leftToRightRadio()->isChecked());
    EXPECT_TRUE(single.leftToRightRadio()->isEnabled());
    // The interval matters only for automatic drawing, which is off in this level.
    EXPECT_FALSE(single.intervalEdit()->isEnabled());

    level.base.onScreen = 2;
    level.takeStyle.stopStyle = kStopAll;
    CLevelBaseDlg several(level, false, nullptr);
    EXPECT_TRUE(several.stopAllRadio()->isChecked());
    EXPECT_TRUE(several.stopAllRadio()->isEnabled());
    EXPECT_FALSE(several.digitBox()->isEnabled());
    EXPECT_FALSE(several.rightToLeftRadio()->isEnabled());
}

// An emptied box is not read as 0: OK names the field with its range and stays open. The interval
// box filters earlier and does not let the letter in, so its 800 stays.
TEST_F(LevelBaseDlgTest, NumberBoxesNamedWhenTheyHoldNoNumber) {
    CLevelBaseDlg dialog(level, false, nullptr);
    dialog.show();
    dialog.quantityEdit()->clear();
    click(buttonOf(&dialog, "OK"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.texts().back(),
              "The quantity of the winning numbers must be a whole number from 0 to 2147483647.");
    QTest::keyClicks(dialog.intervalEdit(), "x");  // refused while typing
    EXPECT_EQ(dialog.intervalEdit()->text(), "800");
}

// The function returns true when it had to rebuild. Two rows of four digits are built first.
TEST(LevelRules, SymbolLayoutIsRebuiltOnlyWhenItsShapeIsWrong) {
    GradeInfo level;
    level.base.onScreen = 2;
    EXPECT_TRUE(checkSymbolLayout(level, 4));
    EXPECT_EQ(level.symbol.RowCount(), 2);
    EXPECT_EQ(level.symbol.BitCount(), 4);
    // Marks the layout as arranged, so a rebuild can be recognised by the mark being lost. The
    // same shape keeps it at 1; with five digits the 2 by 4 layout no longer fits, and the rebuild
    // sets it back to 0.
    level.symbol.layoutValid = 1;
    EXPECT_FALSE(checkSymbolLayout(level, 4));
    EXPECT_EQ(level.symbol.layoutValid, 1);
    EXPECT_TRUE(checkSymbolLayout(level, 5));
    EXPECT_EQ(level.symbol.layoutValid, 0);
}

}  // namespace
}  // namespace tavo::test
