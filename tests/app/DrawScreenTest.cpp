// The draw screen on the offscreen platform, in a temporary program directory with the
// default presentation files: start-up, keys, mouse, context menu, playback messages,
// saving after a draw, the winners list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/CDrawScreenDlg.h"
#include "app/CInputLayer.h"
#include "app/CWinningNumbersDlg.h"
#include "app/PlaySym.h"
#include "app/TavoSym.h"
#include "movie/CShockwaveFlash.h"
#include "platform/MessageService.h"
#include "pool/WinnersCsv.h"
#include "present/BulletinBoard.h"
#include "support/WaitFor.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

// Runs the draw screen's tests, each in a fresh temporary directory that SetUp fills through
// copyDefaults. A test may first save a prepared scheme there; start() then builds the screen on
// that directory and waits until it shows. Input goes in as keys, clicks, commands or posted
// messages, and results are read back through status(), drawState() and ListSymbols(). The files
// in the directory are the state that outlives a screen, so a restart is screen.reset() followed
// by start(). The winners list test at the end needs no screen and works on a DrawRig.
void copyDefaults(const std::string& to) {
    const fs::path defaults = fs::path(TAVO_BINARY_DIR) / "defaults";
    // Iterating a missing directory would throw, so without built defaults the tests simply start
    // in an empty directory.
    if (!fs::exists(defaults)) {
        return;
    }
    for (const auto& entry : fs::directory_iterator(defaults)) {
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

class DrawScreenTest : public ::testing::Test {
protected:
    void SetUp() override { copyDefaults(dir.path()); }

    // Starts a draw screen in the directory and waits until it shows.
    void start() {
        // The new screen is built before the assignment destroys an old one. A test that restarts
        // must therefore call screen.reset() first, or two screens share the directory for a
        // moment.
        screen = std::make_unique<CDrawScreenDlg>(dir.path());
        screen->setScreenSize(QSize(800, 600));
        screen->Initialize();
        // An ASSERT returns from the function it stands in, so start() has to stay void, and a
        // failure here ends start() but not the test that called it.
        ASSERT_TRUE(waitFor([&] { return screen->isVisible(); })) << "never became visible";
        ASSERT_TRUE(screen->drawState().symbolsReady);
    }
    // The condition never holds, so waitFor uses up its whole limit of 100 while timers and posted
    // messages run.
    void settle() {
        waitFor([] { return false; }, 100);
    }
    // Counts over the levels together, not just the current one: one winner in each of two levels
    // gives 2.
    int winners() { return screen->status().TotalTaken(); }
    void clickLayer(QPoint at, bool dbl = false) {
        QWidget* layer = screen->inputLayer();
        if (dbl) {
            QTest::mouseDClick(layer, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, at);
        }
        // Delivers what the click has queued, so that the test can look at the state right
        // afterwards.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the screen goes first, while the recorder still
    // takes its messages and the directory still exists for its last save.
    TempDir dir;
    MessageRecorder messages;
    std::unique_ptr<CDrawScreenDlg> screen;
};

TEST_F(DrawScreenTest, FirstStartShowsOneRowOfThreeRollingSymbols) {
    start();
    // Nothing was prepared, so these are the program's own starting values: 100 numbers and a
    // single level. With three digits and one row on screen that makes the three symbols checked
    // below.
    EXPECT_EQ(screen->status().numberBase.numberCount, 100);
    EXPECT_EQ(screen->status().levels.size(), 1u);
    const auto symbols = screen->ListSymbols(3);
    ASSERT_EQ(symbols.size(), 3u);
    for (TavoSym* s : symbols) {
        EXPECT_TRUE(s->isVisible());
        // A symbol that has not been stopped stands on frame 0; a stopped one stands on the frame
        // of its character, such as 9 for "7".
        EXPECT_EQ(s->player()->currentFrame(), 0);
        EXPECT_GT(s->width(), 0);
    }
    // The streamed front() is evaluated only when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

TEST_F(DrawScreenTest, LostStatisticsAreRescannedAtStart) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // The screen has to go before the file is removed, because a clean end saves and would write
    // the statistics again.
    screen.reset();
    fs::remove(dir.file("TavoStatus.dat"));  // the store stays, its statistics are gone
    start();
    // With the statistics file gone, the count and the digits can only come from reading the store
    // again.
    EXPECT_EQ(screen->status().numberBase.numberCount, 100);
    EXPECT_EQ(screen->status().numberBase.digitCount, 3);
    EXPECT_EQ(winners(), 1) << "the winners live in the scheme";
}

TEST_F(DrawScreenTest, StartsWithoutAnyDefaultFile) {
    // SetUp has already copied the defaults, so they are taken away again before the screen looks
    // for them.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        fs::remove(entry.path());
    }
    start();
    // The missing symbol movie is reported; the screen still runs and draws.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1);
}

TEST_F(DrawScreenTest, KeysDrawRestartAndIgnoreOthers) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    // Modifiers are part of a key's match: Space with Shift is not the draw key.
    QTest::keyClick(screen.get(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(winners(), 0);
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1);
    EXPECT_TRUE(screen->drawState().stopped);
    QTest::keyClick(screen.get(), Qt::Key_Space);  // refused while stopped
    EXPECT_EQ(winners(), 1);
    QTest::keyClick(screen.get(), Qt::Key_Return);
    EXPECT_FALSE(screen->drawState().stopped);
    // close() returns false when the window refuses the close event.
    EXPECT_FALSE(screen->close()) << "the window manager's close must not end the program";
    EXPECT_TRUE(screen->isVisible()) << "Escape and Enter must not close the screen";

    // a key changed on the options page takes effect when the table is rebuilt
    screen->status().options.accel[0] = {FVIRTKEY | FALT, 0x44, 104};
    // Entry 0 held Space as the draw key and now holds Alt+D (0x44 is the key code of D). The
    // options alone change nothing until the table is built from them.
    screen->RebuildAccelerators();
    // The screen was restarted above and is not stopped, so this Space fails because its key is
    // gone, not because a draw is refused.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1);
    QTest::keyClick(screen.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(winners(), 2);
}

TEST_F(DrawScreenTest, StopFramesReachTheSymbols) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // The stops travel to the symbols as messages, so the frames are compared only after these
    // have been handled.
    settle();
    const std::string number = screen->drawState().currentWinner.number;
    const auto symbols = screen->ListSymbols(3);
    const std::vector<int> frames = screen->controller().FramesOf(number);
    for (int bit = 0; bit < 3; ++bit) {
        // Symbols count from the last digit, FramesOf from the first. With three digits, bit 0
        // belongs to frames[2], bit 1 to frames[1] and bit 2 to frames[0].
        EXPECT_EQ(symbols[bit]->player()->currentFrame(), frames[2 - bit]) << "bit " << bit;
    }
}

TEST_F(DrawScreenTest, MouseDrawsRestartsAndSkipsTheButtonStrip) {
    start();
    // On the 800 by 600 screen this point lies 5 pixels from the right and the bottom edge, inside
    // the strip kept for the buttons.
    clickLayer({795, 595});  // bottom-right strip
    EXPECT_EQ(winners(), 0);
    clickLayer({100, 100});
    EXPECT_EQ(winners(), 1);
    clickLayer({100, 100}, true);  // double-click: restart, its release draws nothing
    EXPECT_FALSE(screen->drawState().stopped);
    EXPECT_EQ(winners(), 1);

    // The double-click left the screen rolling, so a click would draw now if the mouse were still
    // in control.
    screen->status().options.mouseControl = 0;
    clickLayer({100, 100});
    EXPECT_EQ(winners(), 1);

    screen->status().options.mouseControl = 1;
    screen->status().options.mouseMode = 1;  // restart only
    clickLayer({100, 100});
    EXPECT_EQ(winners(), 1);
}

// An absent winner voided through the winners list, then the program killed: the restart
// keeps the winner as voided and the next draw fills the level's place.
TEST_F(DrawScreenTest, VoidAndRedrawSurviveAKill) {
    start();
    auto level = std::make_unique<GradeInfo>();
    level->base.name = "Prize";
    level->base.quantity = 2;
    level->base.onScreen = 1;
    screen->status().levels.push_back(std::move(level));
    // Drawing runs from level 1 up to this index, so the new level is both the first and the last
    // one.
    screen->status().lastLevelIndex = 1;
    ASSERT_TRUE(screen->status().SaveStatus());
    // The level was added behind the running screen's back. Saving and starting again lets the
    // screen set itself up for it from the files.
    screen.reset();
    start();
    ASSERT_EQ(screen->status().currentLevelIndex, 1);
    // Return comes first because a draw is refused while the last winner stands. Two rounds fill
    // the level's quantity of 2.
    for (int draw = 0; draw < 2; ++draw) {
        QTest::keyClick(screen.get(), Qt::Key_Return);
        QTest::keyClick(screen.get(), Qt::Key_Space);
        settle();
    }
    ASSERT_EQ(screen->status().levels[1]->taken.count, 2);
    // Copied now, since the entry is voided below and the value is needed to recognise it after
    // the restart.
    const std::uint32_t absent = screen->status().levels[1]->taken.items[0].value;

    messages.answerNext(MsgAnswer::Yes);
    // OnCommand does not return until the winners list closes. The answer and the timer are
    // therefore set up beforehand, and the timer fires inside the dialog's own event loop.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* list = qobject_cast<CWinningNumbersDlg*>(w)) {
                list->list()->selectRow(0);
                list->VoidSelected();
                list->accept();
            }
        }
    });
    screen->OnCommand(ID_SHOW_WINNERS);

    // killed: the files as they are now, without the save of a clean end
    TempDir copy;
    // The copy is taken while the screen is alive. Its destruction afterwards saves into the old
    // directory and cannot reach the copy.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        fs::copy_file(entry.path(), fs::path(copy.path()) / entry.path().filename());
    }
    screen.reset();
    screen = std::make_unique<CDrawScreenDlg>(copy.path());
    screen->setScreenSize(QSize(800, 600));
    screen->Initialize();
    ASSERT_TRUE(waitFor([&] { return screen->isVisible(); }));
    const TakedNu& taken = screen->status().levels[1]->taken;
    // A voided winner keeps its entry: two are stored but one is valid, which leaves one of the
    // two places open.
    ASSERT_EQ(taken.count, 2);
    EXPECT_TRUE(TakedNu::IsVoided(taken.items[0]));
    EXPECT_EQ(taken.items[0].value, absent);
    EXPECT_EQ(screen->status().currentLevelIndex, 1) << "the level has a place again";
    QTest::keyClick(screen.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(taken.count, 3);
    // Three entries less the voided one make 2, so the level is full again.
    EXPECT_EQ(taken.Valid(), 2);
    // The new winner is appended as the third entry, and the voided number must not come up again.
    EXPECT_NE(taken.items[2].value, absent);
    const auto journal = readFile(copy.file("DrawJournal.csv"));
    ASSERT_TRUE(journal);
    // The journal line was written before the copy was made, so it shows that voiding reaches the
    // disk without a clean end.
    EXPECT_NE(journal->find(",void,Prize,"), std::string::npos);
}

TEST_F(DrawScreenTest, ContextMenuOffersTheMainEntries) {
    start();
    QStringList seen;
    // The press below blocks while the menu is open, so the timer has to be set first; it reads
    // the entries and closes the menu from within.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu the list stays empty and the comparison below fails.
        if (!menu) {
            return;
        }
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                seen << a->text();
            }
        }
        menu->close();
    });
    QTest::mousePress(screen->inputLayer(), Qt::RightButton, Qt::NoModifier, {200, 200});
    EXPECT_EQ(seen, (QStringList{"Settings...", "Show winning numbers", "Enter design mode", "Help",
                                 "Reset", "Quit"}));
    QTest::mouseRelease(screen->inputLayer(), Qt::RightButton, Qt::NoModifier, {200, 200});
}

TEST_F(DrawScreenTest, EveryDrawIsOnDiskAtOnce) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // A second status reads the directory while the screen is still alive, so a save made at its
    // destruction cannot help this test pass.
    TavoStatus reread;
    reread.programDir = dir.path();
    reread.LoadStatus({});
    ASSERT_GE(reread.levels.size(), 1u);
    ASSERT_EQ(reread.levels[0]->taken.count, 1);
    // A taken entry stores the winner's index in the store, not the number's text.
    EXPECT_EQ(int(reread.levels[0]->taken.items[0].value), screen->drawState().currentWinner.index);
}

TEST_F(DrawScreenTest, ResetAnsweredNoChangesNothing) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_Space);
    messages.answerNext(MsgAnswer::No);
    screen->OnCommand(ID_RESET);
    EXPECT_FALSE(screen->hasQuit());
    messages.answerNext(MsgAnswer::Yes);
    screen->OnCommand(ID_RESET);
    EXPECT_TRUE(screen->hasQuit());
    screen.reset();  // the destruction saves nothing after a reset
    EXPECT_FALSE(fs::exists(dir.file("TavoStatus.dat")));
    EXPECT_FALSE(fs::exists(dir.file("default.TavoScheme")));
    // A reset removes the options and the levels with their winners, but the numbers themselves
    // stay.
    EXPECT_TRUE(fs::exists(dir.file("data.dat")));
}

TEST_F(DrawScreenTest, TwoLevelsFollowEachOther) {
    {
        TavoStatus prepared;
        prepared.programDir = dir.path();
        // Level 0 stands outside the sequence once other levels exist: drawing starts at level 1
        // and ends at lastLevelIndex, here 2.
        prepared.levels.push_back(std::make_unique<GradeInfo>());
        for (const char* name : {"First", "Second"}) {
            auto level = std::make_unique<GradeInfo>();
            level->base.name = name;
            level->base.quantity = 1;
            prepared.levels.push_back(std::move(level));
        }
        prepared.lastLevelIndex = 2;
        ASSERT_TRUE(prepared.SaveScheme(kWorkingSchemeName));
    }
    start();
    EXPECT_EQ(screen->status().currentLevelIndex, 1);
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // The first level's quantity of 1 is used up, so this restart also moves on to the next level.
    QTest::keyClick(screen.get(), Qt::Key_Return);
    EXPECT_EQ(screen->status().currentLevelIndex, 2);
    EXPECT_FALSE(screen->drawState().symbolsReady) << "not ready until the symbols are placed";
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1) << "a draw before the symbols stand is refused";
    ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }));
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 2);
    EXPECT_EQ(screen->status().levels[2]->taken.count, 1);
}

TEST_F(DrawScreenTest, AutomaticDrawRunsOnItsTimersUntilTheLevelIsFull) {
    {
        TavoStatus prepared;
        prepared.programDir = dir.path();
        prepared.levels.push_back(std::make_unique<GradeInfo>());
        auto level = std::make_unique<GradeInfo>();
        level->base.quantity = 3;
        level->base.autoDraw = 1;
        // Short times keep the three draws far below the limit of 5000 used further down.
        level->base.showTime = 40;
        level->base.autoInterval = 40;
        prepared.levels.push_back(std::move(level));
        prepared.lastLevelIndex = 1;
        ASSERT_TRUE(prepared.SaveScheme(kWorkingSchemeName));
    }
    start();
    // One key press starts the cycle; the second and third winners come from the timers.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return winners() == 3; }, 5000));
    // Showing and pausing take 40 each, so 300 leaves time for more than three further rounds if
    // the cycle failed to end.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(winners(), 3) << "the cycle ends with the level";
    EXPECT_TRUE(screen->drawState().stopped) << "the last winners stay on screen";
    EXPECT_EQ(screen->status().currentLevelIndex, 1);
}

TEST_F(DrawScreenTest, StartStoppedOnTheStartCharacterWithoutButtons) {
    {
        TavoStatus prepared;
        prepared.programDir = dir.path();
        prepared.levels.push_back(std::make_unique<GradeInfo>());
        prepared.lastLevelIndex = 0;
        prepared.options.startStop = 1;
        prepared.options.startChar = '7';
        prepared.options.showButtons = 0;
        ASSERT_TRUE(prepared.SaveScheme(kWorkingSchemeName));
    }
    start();
    for (TavoSym* s : screen->ListSymbols(3)) {
        // The start character is translated to a movie frame: "7" stands on frame 9.
        EXPECT_EQ(s->player()->currentFrame(), 9) << "standing on \"7\"";
    }
    for (QPushButton* b : screen->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    }
    // Starting stopped leaves the same state as a finished draw, so Space is refused until Return
    // sets the symbols rolling.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 0) << "the first draw waits for a restart";
    QTest::keyClick(screen.get(), Qt::Key_Return);
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1);
}

TEST_F(DrawScreenTest, SettingsClosedWithLongerNumbersRelaysEveryLevel) {
    start();
    const int before = screen->status().numberBase.digitCount;
    ASSERT_EQ(before, 3);
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // No settings window is opened here: the flag is set by hand and the message that reports a
    // closing is posted below.
    screen->flags().dialogOpen = true;
    // Adds the five numbers 1000 to 1004, which makes 105 in all and raises the longest from three
    // digits to four.
    screen->store().AppendRange(1000, 1004);
    postMessage(screen.get(), UM_SETTINGS_CLOSED, 1, 0);
    // Handles the posted message at once, so that the moment before the symbols are placed again
    // can be seen.
    QCoreApplication::sendPostedEvents(screen.get());
    EXPECT_FALSE(screen->drawState().symbolsReady);
    ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }));
    EXPECT_EQ(screen->status().numberBase.digitCount, 4);
    EXPECT_EQ(screen->status().numberBase.numberCount, 105);
    EXPECT_FALSE(screen->drawState().stopped);
    EXPECT_FALSE(screen->flags().dialogOpen);
    EXPECT_TRUE(screen->isEnabled());
    const auto symbols = screen->ListSymbols(4);
    ASSERT_EQ(symbols.size(), 4u);
    for (TavoSym* s : symbols) {
        EXPECT_TRUE(s->isVisible());
    }
    EXPECT_EQ(screen->currentLevel().symbol.BitCount(), 4);
    // The level's stored layout has to grow with the digits, or its fourth symbol would have no
    // place.
    EXPECT_EQ(screen->currentLevel().symbol.layoutValid, 1);
}

TEST_F(DrawScreenTest, SettingsWindowOpensOnceAndReportsItsClosing) {
    start();
    QTest::keyClick(screen.get(), Qt::Key_S, Qt::ControlModifier);
    QWidget* settings = screen->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(screen->flags().dialogOpen);
    EXPECT_FALSE(screen->isEnabled());
    screen->OnCommand(ID_SETTINGS);
    EXPECT_EQ(screen->settingsWindow(), settings) << "a second window was opened";

    settings->close();
    // The window disappears through the event loop, so the pointer becomes null some time after
    // close() and not at once.
    ASSERT_TRUE(waitFor([&] { return screen->settingsWindow() == nullptr; }));
    EXPECT_FALSE(screen->flags().dialogOpen);
    EXPECT_TRUE(screen->isEnabled());
    // Closing the settings places the symbols anew, and a draw before that is done would be
    // refused.
    ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }));
    QTest::keyClick(screen.get(), Qt::Key_Space);
    EXPECT_EQ(winners(), 1);
}

// Whatever reaches the screen while the settings window is open (a late answer of the
// playback, a raise, keys, the automatic draw's timers), no draw happens and the screen stays
// disabled under the window.
TEST_F(DrawScreenTest, NoDrawUnderTheSettingsWindowWhateverArrives) {
    start();
    screen->OnCommand(ID_SETTINGS);
    ASSERT_NE(screen->settingsWindow(), nullptr);
    struct Route {
        const char* name;
        std::function<void()> arrive;
    };
    const Route routes[] = {
        {"late symbols ready", [&] { postMessage(screen.get(), UM_SYMBOLS_READY, 1); }},
        {"raise windows", [&] { postMessage(screen.get(), UM_RAISE_WINDOWS); }},
        {"draw command", [&] { screen->OnCommand(ID_DRAW); }},
        {"restart command", [&] { screen->OnCommand(ID_RESTART); }},
        {"automatic draw timer", [&] { screen->controller().OnTimer(kIntervalTimer); }},
    };
    for (const Route& route : routes) {
        route.arrive();
        settle();
        // The Space after each route checks that the route not only drew nothing itself but also
        // did not reopen the way for the draw key.
        QTest::keyClick(screen.get(), Qt::Key_Space);
        EXPECT_EQ(winners(), 0) << route.name;
        EXPECT_FALSE(screen->isEnabled()) << route.name;
    }
    screen->settingsWindow()->close();
    ASSERT_TRUE(waitFor([&] { return screen->settingsWindow() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }));
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // A draw works again once the window is gone, so none of the routes left the screen blocked.
    EXPECT_EQ(winners(), 1);
}

TEST_F(DrawScreenTest, BoardOutlivesLevelsReplacedInTheSettingsWindow) {
    {
        TavoStatus prepared;
        prepared.programDir = dir.path();
        prepared.levels.push_back(std::make_unique<GradeInfo>());
        prepared.levels[0]->notify.enabled = 1;
        prepared.levels[0]->notify.showMode = 2;  // always on screen
        prepared.lastLevelIndex = 0;
        ASSERT_TRUE(prepared.SaveScheme(kWorkingSchemeName));
    }
    start();
    ASSERT_TRUE(screen->board()->IsShown());
    screen->OnCommand(ID_SETTINGS);
    ASSERT_NE(screen->settingsWindow(), nullptr);
    // what Load Scheme does: every level record is replaced
    screen->status().RemoveAllLevels();
    // The old records are freed before new ones are loaded, so a level pointer kept from before
    // would now dangle.
    screen->status().LoadStatus({});
    // repaint() draws at once instead of queuing, so the board has to cope with the replaced
    // levels right here.
    screen->board()->repaint();
    screen->settingsWindow()->close();
    ASSERT_TRUE(waitFor([&] { return screen->settingsWindow() == nullptr; }));
    // After the closing the board must point to the newly loaded record.
    EXPECT_EQ(screen->board()->Level(), screen->status().levels[0].get());
    screen->board()->repaint();
}

TEST_F(DrawScreenTest, ReadyOnlyAfterTheLastPlacementAskedFor) {
    start();
    // Two placements are asked for, so two answers are due; the one posted by hand below plays the
    // first of them.
    screen->PostToSymbols(TM_PLACE_SYMBOLS);
    screen->PostToSymbols(TM_PLACE_SYMBOLS);
    screen->drawState().symbolsReady = false;  // as a level switch leaves it
    // the first answer alone does not make the screen ready
    postMessage(screen.get(), UM_SYMBOLS_READY, 1);
    // Delivers what is posted to the screen without running the rest of the event loop, so the
    // state between the answers can be checked.
    QCoreApplication::sendPostedEvents(screen.get());
    EXPECT_FALSE(screen->drawState().symbolsReady);
    ASSERT_TRUE(waitFor([&] { return screen->drawState().symbolsReady; }));
}

// The playback in isolation: messages handled in posting order, addressed by row and bit.
TEST_F(DrawScreenTest, PlaybackMessagesInOrder) {
    start();
    TavoStatus& status = screen->status();
    // Four digits in three rows need 12 windows. Clearing layoutValid makes the placement work out
    // a new layout for this shape.
    status.numberBase.digitCount = 4;
    status.currentLevel().base.onScreen = 3;
    status.currentLevel().symbol.layoutValid = 0;
    screen->PostToSymbols(TM_SET_COUNT, 12);
    screen->PostToSymbols(TM_PLACE_SYMBOLS);
    // The stop names row 1, bit 0 and frame 7; the window is row times digits plus bit, so 1 * 4 +
    // 0 = 4.
    screen->PostToSymbols({TM_STOP_SYMBOL, 0, 0, SymbolStop{1, 0, 7}});
    auto all = screen->ListSymbols(12);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[4]->player()->currentFrame(), 7) << "row 1, bit 0 with D = 4 is window 4";

    screen->PostToSymbols(TM_ROLL, 4, 0);
    // Row 0, bit 1 is window 1, and it is sent before the digit count changes to 6.
    screen->PostToSymbols({TM_STOP_SYMBOL, 0, 0, SymbolStop{0, 1, 5}});
    status.currentLevel().base.onScreen = 1;
    status.numberBase.digitCount = 6;
    status.currentLevel().symbol.layoutValid = 0;
    screen->PostToSymbols(TM_SET_COUNT, 6);
    screen->PostToSymbols(TM_PLACE_SYMBOLS);
    // The count shrinks to one row of six, yet 12 windows are still listed: 0 to 5 are shown and 6
    // to 11 hidden.
    all = screen->ListSymbols(12);
    EXPECT_EQ(all[4]->player()->currentFrame(), 0) << "TM_ROLL with lParam 0 rewinds one";
    EXPECT_EQ(all[1]->player()->currentFrame(), 5);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(all[i]->isVisible(), i < 6) << "window " << i;
    }
}

TEST(WinnersListTest, GroupsCopyOutputAndClear) {
    DrawRig rig(std::vector<std::string>{"11", "22", "33", "44"}, 3);
    rig.status.programDir = rig.dir.path();
    // Entries are store indexes, so 0 stands for "11". The winners go to levels 1, 3 and 0, and
    // level 2 stays empty.
    rig.level(1).taken.Add(0);
    rig.level(3).taken.Add(1);
    rig.level(3).taken.Add(2);
    rig.level(0).taken.Add(3);
    rig.level(1).base.name = "First";
    rig.level(3).base.name = "Third";

    CWinningNumbersDlg dialog(rig.status, rig.store);
    const auto& rows = dialog.rows();
    ASSERT_EQ(rows.size(), 4u);
    // Groups follow the level order with level 0 last, and a level without winners gives no row.
    // The label stands on a group's first row only, so the second winner of "Third" has an empty
    // one.
    EXPECT_EQ(rows[0].levelLabel, "First");
    EXPECT_EQ(rows[1].levelLabel, "Third");
    EXPECT_EQ(rows[2].levelLabel, "");
    EXPECT_EQ(rows[3].levelLabel, "Other winning numbers");
    // The first column is a running number over the whole list: row 2 shows 3.
    EXPECT_EQ(dialog.list()->model()->index(2, 0).data().toString(), "3");

    dialog.CopyNumbers();
    const std::string text = FormatWinnersText(rows);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);

    // Output numbers writes the text, or CSV when the chosen file is one
    for (const char* name : {"out.txt", "out.CSV"}) {
        const std::string out = rig.dir.file(name);
        QString offered;
        dialog.setFileChooser([&](QWidget*, const QString&, const QString& filter) {
            offered = filter;
            return QString::fromStdString(out);
        });
        dialog.OutputNumbers();
        EXPECT_TRUE(offered.contains("CSV Files (*.csv)"));
        // The upper-case "out.CSV" has to give CSV too, so the case of the extension does not
        // matter.
        EXPECT_EQ(readFile(out), name == std::string("out.txt") ? text : WinnersCsv(rows));
        EXPECT_EQ(rig.status.options.outputFile, out);
    }

    // ticking the automatic file asks for its name; Cancel keeps the box ticked, old name
    const std::string before = rig.status.options.autoOutputFile;
    EXPECT_EQ(before, rig.dir.file("WinningNumbers.txt"));
    // An empty name is how the chooser reports Cancel.
    dialog.setFileChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    dialog.autoOutputBox()->click();
    EXPECT_TRUE(dialog.autoOutputBox()->isChecked());
    EXPECT_EQ(rig.status.options.autoOutputFile, before);

    MessageRecorder messages;
    bool cleared = false;
    dialog.setClearedHandler([&] { cleared = true; });
    messages.answerNext(MsgAnswer::No);
    dialog.ClearAllNumbers();
    // After No, nothing may be deleted and the handler has not been called.
    EXPECT_EQ(rig.status.TotalTaken(), 4);
    EXPECT_NE(messages.texts().back().find("deletes all 4 winning numbers"), std::string::npos);
    messages.answerNext(MsgAnswer::Yes);
    dialog.ClearAllNumbers();
    EXPECT_EQ(rig.status.TotalTaken(), 0);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(dialog.list()->model()->rowCount(), 0);

    dialog.reject();
    // Leaving through reject() does not undo the tick on the automatic file.
    EXPECT_EQ(rig.status.options.autoOutput, 1);
}

}  // namespace
}  // namespace tavo::test
