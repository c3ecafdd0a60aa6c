// The draw screen's side of design mode with the real draw screen on the offscreen
// platform: entering and leaving, placing the symbols with the mouse, the edit-copy
// protocol around the dialogs and the closing messages of the modeless windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/CDrawScreenDlg.h"
#include "app/CInputLayer.h"
#include "app/TavoSym.h"
#include "layout/CAdjustToolDlg.h"
#include "layout/CSelectFrame.h"
#include "layout/DesignMode.h"
#include "layout/GuiApp.h"
#include "layout/LayoutStore.h"
#include "layout/WidgetGeometry.h"
#include "platform/MessageService.h"
#include "present/BulletinBoard.h"
#include "present/CDesignBadge.h"
#include "present/design/BoardPages.h"
#include "settings/CLevelList.h"
#include "settings/CPrizeLevelsPage.h"
#include "settings/CSettingsDlg.h"
#include "support/WaitFor.h"

namespace tavo::layout {
namespace {

namespace fs = std::filesystem;
using test::waitFor;

// Runs fn on the next modal dialog once it is up (the caller then blocks in exec()).
template <class Fn>
void onModal(Fn fn) {
    // Call this before the statement that opens the dialog. The zero timer fires only when an
    // event loop runs, which is normally the dialog's own exec(), and fn has to accept or reject
    // the dialog or the caller stays blocked. Whatever fn captures by reference must live until
    // then.
    QTimer::singleShot(0, [fn] {
        waitFor([] { return QApplication::activeModalWidget() != nullptr; });
        fn(QApplication::activeModalWidget());
    });
}

// Commands go in through OnCommand() and mouse events through the screen's window, while the
// results are read straight from the screen, the design mode object and the files in dir_.
class DesignModeTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. The directory is
        // emptied first in case an earlier process with the same id left files behind.
        dir_ = fs::temp_directory_path() / ("tavo-design-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& e : fs::directory_iterator(fs::path(TAVO_BINARY_DIR) / "defaults")) {
            fs::copy_file(e.path(), dir_ / e.path().filename());
        }
        screen_ = std::make_unique<CDrawScreenDlg>(dir_.string());
        // Design mode is built on a reference to the screen, so it is created after it, and
        // TearDown() resets it first.
        design_ = std::make_unique<DesignMode>(*screen_);
        screen_->setDesignModeHandler(design_.get());
        screen_->setScreenSize(QSize(1000, 700));
        screen_->Initialize();
        ASSERT_TRUE(waitFor([&] { return screen_->isVisible(); }));
    }
    void TearDown() override {
        design_.reset();
        // The sound players spin an event loop while they close; closing them while the
        // screen is whole keeps its timers from firing into a half-destroyed screen.
        if (screen_) {
            screen_->CloseLevelSounds();
        }
        screen_.reset();
        fs::remove_all(dir_);
    }

    void enter() {
        screen_->OnCommand(ID_ENTER_DESIGN_MODE);
        ASSERT_NE(design_->mainTool(), nullptr);
    }
    QComboBox* selector() { return design_->mainTool()->selector(); }
    // Together with selector() this shows whether the Main tool is locked, which the tests expect
    // while a dialog is open.
    bool dieEnabled() {
        return design_->mainTool()->toolBar()->buttonById(ID_ROLLING_SYMBOL_SETTINGS)->isEnabled();
    }
    // The events go to the top-level window rather than to a widget, so Qt picks the receiver by
    // position as it does for a real mouse. Both points are in screen_ coordinates; a drag from
    // (100, 100) to (140, 130) passes (120, 115).
    void drag(QPoint from, QPoint to) {
        QWindow* w = screen_->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    QApplication& app_ = ensureGuiApp();
    fs::path dir_;
    std::unique_ptr<CDrawScreenDlg> screen_;
    std::unique_ptr<DesignMode> design_;
    // Records the program's questions and answers them with what the test has queued, so no
    // message box waits for a user.
    MessageRecorder messages_;
};

TEST_F(DesignModeTest, EnterShowsTheToolOnTheCurrentLevelAndLeaveUndoesIt) {
    enter();
    EXPECT_TRUE(screen_->drawState().designMode);
    EXPECT_TRUE(screen_->flags().inputBlocked);
    EXPECT_TRUE(screen_->designBadge()->isVisible());
    EXPECT_TRUE(design_->mainTool()->isVisible());
    EXPECT_EQ(selector()->count(), 1) << "only the default prize level";
    EXPECT_EQ(selector()->currentIndex(), 0);
    // Addresses are compared: the tool must hold the level object of the status itself, not a
    // copy.
    EXPECT_EQ(design_->mainTool()->level(), screen_->status().levels[0].get());
    EXPECT_FALSE(screen_->EnterDesignMode(0)) << "one Main tool at a time";

    // Closing the tool's window asks the draw screen to leave.
    design_->mainTool()->close();
    // Closing the window takes effect through the event loop, so the tool has to be waited for.
    // The leave command, by contrast, takes effect before it returns.
    ASSERT_TRUE(waitFor([&] { return design_->mainTool() == nullptr; }));
    EXPECT_FALSE(screen_->drawState().designMode);
    EXPECT_FALSE(screen_->flags().inputBlocked);
    EXPECT_FALSE(screen_->designBadge()->isVisible());
}

TEST_F(DesignModeTest, PlacingSymbolsWithTheMouseStoresTheLayout) {
    enter();
    screen_->OnCommand(ID_ROLLING_SYMBOL_SETTINGS);
    EXPECT_TRUE(design_->layoutEditing());
    EXPECT_FALSE(design_->mainTool()->isVisible());
    LayoutEditor& editor = design_->host().editor();
    const int digits = screen_->status().numberBase.digitCount;
    // One element per digit, so the default level has a single row of symbols.
    ASSERT_EQ(editor.count(), digits);
    QWidget* first = editor.element(0).target;
    // Taken before the drag, in the same screen_ coordinates in which the layout is stored.
    const Rect before = rectIn(screen_.get(), first);
    const QPoint centre = toQRect(before).center();
    drag(centre, centre + QPoint(25, 15));
    EXPECT_EQ(rectIn(screen_.get(), first), before.translated(25, 15));

    // Quit stores the layout before trigger() returns, so the level can be checked without
    // waiting.
    editor.adjustTool()->action(ID_ADJUST_QUIT)->trigger();
    EXPECT_FALSE(design_->layoutEditing());
    EXPECT_TRUE(design_->mainTool()->isVisible());
    LotterySym& symbol = screen_->currentLevel().symbol;
    EXPECT_EQ(symbol.layoutValid, 1);
    const RECT stored = symbol.GetBitRect(0, 0);
    EXPECT_EQ(stored.left, before.left + 25);
    EXPECT_EQ(stored.top, before.top + 15);
}

// Another symbol file while placing: the symbols are placed anew, and must stay where the
// operator moved them, inside their frames.
TEST_F(DesignModeTest, ChoosingASymbolFileWhilePlacingKeepsTheMovedSymbols) {
    // The same content under another name: the change of path alone has to make the symbols be
    // placed anew.
    fs::copy_file(dir_ / "defsym.swf", dir_ / "other.swf");
    enter();
    screen_->OnCommand(ID_ROLLING_SYMBOL_SETTINGS);
    LayoutEditor& editor = design_->host().editor();
    ASSERT_GT(editor.count(), 0);
    QWidget* first = editor.element(0).target;
    const Rect before = rectIn(screen_.get(), first);
    const QPoint centre = toQRect(before).center();
    drag(centre, centre + QPoint(40, 30));
    const Rect moved = before.translated(40, 30);
    ASSERT_EQ(rectIn(screen_.get(), first), moved);
    ASSERT_NE(editor.element(0).frame, nullptr);
    // Kept as a rectangle and not as a pointer, so the later comparison also holds if the frame is
    // created again.
    const QRect frame = editor.element(0).frame->geometry();

    const std::string other = (dir_ / "other.swf").string();
    // Prepared before the action is triggered, because trigger() does not return until the dialog
    // is closed.
    onModal([&](QWidget* dlg) {
        dlg->findChild<QLineEdit*>("1039")->setText(QString::fromStdString(other));
        static_cast<QDialog*>(dlg)->accept();
    });
    editor.adjustTool()->action(ID_CHOOSE_SYMBOL_FILE)->trigger();
    ASSERT_EQ(screen_->currentLevel().symbol.file, other);
    // The new file loads in the background. Comparing earlier could pass on positions from before
    // the symbols were placed again.
    ASSERT_TRUE(waitFor([&] { return screen_->drawState().symbolsReady; }));
    EXPECT_EQ(rectIn(screen_.get(), first), moved);
    ASSERT_NE(editor.element(0).frame, nullptr);
    EXPECT_EQ(editor.element(0).frame->geometry(), frame);

    editor.adjustTool()->action(ID_ADJUST_QUIT)->trigger();
    const RECT stored = screen_->currentLevel().symbol.GetBitRect(0, 0);
    EXPECT_EQ(stored.left, moved.left);
    EXPECT_EQ(stored.top, moved.top);
}

TEST_F(DesignModeTest, ModelessBannerWindowCountsAsAnOpenDialog) {
    enter();
    // This command returns with the window still open, so onModal() is not needed and the test can
    // go on giving commands.
    screen_->OnCommand(ID_BANNER_OPTIONS);
    ASSERT_NE(design_->bannerDialog(), nullptr);
    EXPECT_EQ(design_->openDialogs(), 1);
    EXPECT_FALSE(selector()->isEnabled());
    EXPECT_FALSE(dieEnabled());
    screen_->OnCommand(ID_BANNER_OPTIONS);
    EXPECT_EQ(design_->openDialogs(), 1) << "one banner window at a time";

    // The same command that is refused here, with one dialog open, succeeds at the end of the test
    // once the count is back to 0.
    screen_->OnCommand(ID_LEAVE_DESIGN_MODE);
    EXPECT_NE(design_->mainTool(), nullptr) << "leaving waits for the dialog";

    design_->bannerDialog()->reject();
    // The pointer is cleared through the event loop after reject(), and the checks on the count
    // and the buttons rely on that.
    ASSERT_TRUE(waitFor([&] { return design_->bannerDialog() == nullptr; }));
    EXPECT_EQ(design_->openDialogs(), 0);
    EXPECT_TRUE(selector()->isEnabled());
    EXPECT_TRUE(dieEnabled());
    screen_->OnCommand(ID_LEAVE_DESIGN_MODE);
    EXPECT_EQ(design_->mainTool(), nullptr);
}

TEST_F(DesignModeTest, BackgroundDialogFollowsTheEditCopyProtocol) {
    enter();
    GradeInfo& level = screen_->currentLevel();
    const std::string jpg = (dir_ / "DefBBBg.jpg").string();
    // Both start with values the checks below reject, so a callback that never ran cannot pass.
    int openWhileShown = -1;
    bool selectorWhileShown = true;
    onModal([&](QWidget* dlg) {
        openWhileShown = design_->openDialogs();
        selectorWhileShown = selector()->isEnabled();
        dlg->findChild<QLineEdit*>("1029")->setText(QString::fromStdString(jpg));
        static_cast<QDialog*>(dlg)->accept();
    });
    screen_->OnCommand(ID_BACKGROUND_OPTIONS);
    EXPECT_EQ(openWhileShown, 1);
    EXPECT_FALSE(selectorWhileShown);
    EXPECT_EQ(level.background.file, jpg);
    EXPECT_EQ(design_->openDialogs(), 0);
    EXPECT_TRUE(selector()->isEnabled());

    // The field is changed before the dialog is cancelled. The level must still hold the path from
    // the first round, which shows that the dialog edits a copy and hands it over only on accept.
    onModal([](QWidget* dlg) {
        dlg->findChild<QLineEdit*>("1029")->setText("other.bmp");
        static_cast<QDialog*>(dlg)->reject();
    });
    screen_->OnCommand(ID_BACKGROUND_OPTIONS);
    EXPECT_EQ(level.background.file, jpg) << "Cancel changes nothing";
}

TEST_F(DesignModeTest, BaseSettingsAsksBeforeClearingWinners) {
    enter();
    // One winning number is entered, so TotalTaken() is 1 whatever the number itself is.
    screen_->status().levels[0]->taken.Add(3);
    // The answer is queued first because the question is asked inside OnCommand(). After No the
    // settings dialog must not open, so no onModal() is prepared for it.
    messages_.answerNext(MsgAnswer::No);
    screen_->OnCommand(ID_BASE_SETTINGS);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(screen_->status().TotalTaken(), 1) << "No keeps the winners";
    EXPECT_EQ(design_->openDialogs(), 0);

    // Yes: the winners are gone from the files too, before the dialog even opens.
    ASSERT_TRUE(screen_->status().SaveStatus());
    messages_.answerNext(MsgAnswer::Yes);
    // The winner was saved just above, so reading 0 back means the file was written again. The
    // start value -1 shows up if the dialog never opened.
    int winnersOnDisk = -1;
    onModal([&](QWidget* dlg) {
        // A second status object loads the files afresh, independent of what the screen holds in
        // memory.
        TavoStatus fresh;
        fresh.programDir = dir_.string();
        fresh.LoadStatus();
        winnersOnDisk = fresh.TotalTaken();
        // Cancelling the dialog does not bring the winners back: both counts are still expected to
        // be 0.
        static_cast<QDialog*>(dlg)->reject();
    });
    screen_->OnCommand(ID_BASE_SETTINGS);
    EXPECT_EQ(screen_->status().TotalTaken(), 0);
    EXPECT_EQ(winnersOnDisk, 0);
}

TEST_F(DesignModeTest, PlacingTheBoardAndItsNumbersArea) {
    enter();
    screen_->currentLevel().notify.enabled = 1;  // the pages are usable
    screen_->OnCommand(ID_BOARD_OPTIONS);
    design::CBoardSettingsDlg* dialog = design_->boardDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(design_->openDialogs(), 1);
    LotteryNotify& notify = screen_->currentLevel().notify;

    // The board: Quit writes its window rectangle into boardRect and the outline's bounds.
    dialog->positionPage()->boardDesign()->click();
    EXPECT_TRUE(design_->boardDesigning());
    EXPECT_TRUE(dialog->isHidden());
    LayoutEditor& editor = design_->host().editor();
    ASSERT_EQ(editor.count(), 1);
    // Measured before Quit, since this is the rectangle Quit is expected to store.
    const Rect board = rectIn(screen_.get(), screen_->board());
    editor.adjustTool()->action(ID_ADJUST_QUIT)->trigger();
    EXPECT_FALSE(design_->boardDesigning());
    EXPECT_EQ(notify.boardRect, toRECT(board));
    EXPECT_EQ(notify.shape.bounds, notify.boardRect);
    EXPECT_TRUE(dialog->isVisible());

    // The numbers area: moving the placeholder by (+5, 0) stores the area in board
    // coordinates.
    dialog->positionPage()->numbersDesign()->click();
    // The board has left the editor again, and the same editor now holds only the placeholder.
    ASSERT_EQ(editor.count(), 1);
    QWidget* placeholder = editor.element(0).target;
    const RECT before = notify.numbersRect;
    const Rect area = rectIn(screen_.get(), placeholder);
    // The stored area counts from the board's corner and the placeholder from the screen's. With
    // the board at x = 300 and a stored left of 50, the placeholder stands at 350, and 350 - 300
    // gives 50 again.
    const QPoint origin = screen_->board()->mapTo(screen_.get(), QPoint(0, 0));
    EXPECT_EQ(area.left - origin.x(), before.left);
    const QPoint centre = toQRect(area).center();
    drag(centre, centre + QPoint(5, 0));
    // The level's area already follows the drag here, before Quit is pressed.
    EXPECT_EQ(notify.numbersRect.left, before.left + 5);
    EXPECT_EQ(notify.numbersRect.right, before.right + 5);
    editor.adjustTool()->action(ID_ADJUST_QUIT)->trigger();
    EXPECT_FALSE(design_->boardDesigning());
    // After Quit the dialog's working copy holds the moved area as well, so it agrees with the
    // level.
    EXPECT_EQ(dialog->working().numbersRect.left, before.left + 5);

    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return design_->boardDialog() == nullptr; }));
    EXPECT_EQ(design_->openDialogs(), 0);
}

// The settings window deletes the level on screen, then asks for design mode: the switch
// into design mode must not read the deleted level (AddressSanitizer catches it if it does).
TEST_F(DesignModeTest, EnteringFromTheSettingsWindowAfterTheShownLevelWasDeleted) {
    // Any question on the way, such as one about deleting, is answered with Yes.
    messages_.setFallback(MsgAnswer::Yes);
    // Opens the settings window and returns its levels page. The check is an EXPECT because a
    // fatal assertion cannot be used in a lambda that returns a value.
    auto settings = [&] {
        screen_->OnCommand(ID_SETTINGS);
        auto* window = qobject_cast<CSettingsDlg*>(screen_->settingsWindow());
        EXPECT_NE(window, nullptr);
        return window->prizeLevelsPage();
    };
    auto closeSettings = [&] {
        screen_->settingsWindow()->close();
        // The window goes away through the event loop. The level on screen is checked only after
        // that, since it changes when the window closes.
        ASSERT_TRUE(waitFor([&] { return screen_->settingsWindow() == nullptr; }));
    };
    // Adding a level opens a modal dialog, which is accepted unchanged.
    onModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    settings()->onAdd();  // an ordinary level, which the draw screen shows once the window closes
    closeSettings();
    ASSERT_EQ(&screen_->currentLevel(), screen_->status().levels[1].get());

    CPrizeLevelsPage* page = settings();
    page->list()->select(0);
    page->onDelete();
    ASSERT_EQ(screen_->status().levels.size(), 1u);
    // The window stays open after the deletion, so design mode is asked for while the draw
    // screen's former level is gone. The one remaining level has to be selected first.
    page->list()->select(0);
    page->onDesignMode();
    ASSERT_NE(design_->mainTool(), nullptr);
    // The address must be that of the remaining level; a pointer kept from before the deletion
    // would differ.
    EXPECT_EQ(&screen_->currentLevel(), screen_->status().levels[0].get());
}

}  // namespace
}  // namespace tavo::layout
