/*
 * Drives a real board window over a screen widget, a number store on disk and one level, and
 * checks where it sits, which outline it gets, what it paints and how it opens and closes. The
 * level is shared state: the board takes its settings from level_.notify and writes rectangles and
 * the traced outline back, so results are looked up there as well as on the widget. Settings take
 * effect when SetLevel builds the board or on Rebuild, and tests that scroll or paint new winners
 * call RestartScroll after adding them. Scrolling and animation depend on time, so those tests
 * wait with a limit.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "TestSupport.h"
#include "model/GradeInfo.h"
#include "model/TavoStatus.h"
#include "platform/Messages.h"
#include "pool/NuFileDeal.h"
#include "present/BulletinBoard.h"

namespace tavo {
namespace {

// A draw screen stand-in with a real number store (1..100) in a temporary program directory
// and a level whose board uses the default pictures.
class BulletinBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The directory has to be set before Open, which is expected to return 1 here.
        store_.SetDirectory(dir_.path().toStdString());
        ASSERT_EQ(store_.Open(), 1);
        // Three digits are enough for the largest number in the store, 100.
        status_.numberBase.digitCount = 3;
        status_.programDir = dir_.path().toStdString();
        screen_.setGeometry(QGuiApplication::primaryScreen()->geometry());
        screen_.show();
        level_.notify.shapeFile = test::DefaultFile("DefBBSkin.bmp");
        level_.notify.bgFile = test::DefaultFile("DefBBBg.jpg");
        level_.base.onScreen = 3;
        level_.base.quantity = 50;
    }

    // Returns a board that is built but still hidden. SetLevel comes last because it lays the
    // board out from what was set before, so a test changes level_.notify before this call or
    // calls Rebuild afterwards. The returned pointer is local to the test and dies before the
    // fixture's members, so the board goes before the parent, store, status and level it was
    // given.
    std::unique_ptr<BulletinBoard> MakeBoard() {
        auto board = std::make_unique<BulletinBoard>(&screen_, store_);
        board->SetStatus(&status_);
        board->SetAnimated(false);
        board->SetLevel(&level_);
        return board;
    }

    // Takes the next count indexes as winners: a first Draw(3) adds 0, 1 and 2, and a later call
    // goes on from taken.count. The board is not told.
    void Draw(int count) {
        for (int i = 0; i < count; ++i) {
            level_.taken.Add(static_cast<std::uint32_t>(level_.taken.count));
        }
    }

    // Declared first and so destroyed last, after the store that works in this directory.
    QTemporaryDir dir_;
    NuFileDeal store_{1u};
    TavoStatus status_;
    QWidget screen_;
    GradeInfo level_;
};

// On an 800 x 800 screen the width is 3 * 800 / 5 = 480 and the height 480 * 0.75 = 360, which
// puts the corner at 400 - 240 = 160 and 400 - 180 = 220. The numbers area is inset by 60 on each
// side and counts from the board's own corner, not the screen's: 60, 60, 420, 300.
TEST_F(BulletinBoardTest, RebuildSizesCentresAndShapesTheBoard) {
    auto board = MakeBoard();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The 800 x 600 skin is not narrower than the screen: 3/5 of the screen wide.
    const int w = 3 * screen.width() / 5;
    const int h = static_cast<int>(w * (600.0 / 800.0));
    const RECT& r = level_.notify.boardRect;
    EXPECT_EQ(r.width(), w);
    EXPECT_EQ(r.height(), h);
    EXPECT_EQ(r.left, screen.width() / 2 - w / 2);
    EXPECT_EQ(r.top, screen.height() / 2 - h / 2);
    EXPECT_EQ(board->geometry(), QRect(r.left, r.top, w, h));
    EXPECT_EQ(level_.notify.numbersRect, (RECT{60, 60, w - 60, h - 60}));
    // The traced shape is stored and becomes the window mask: corners are outside it.
    ASSERT_GT(level_.notify.shape.count, 4);
    EXPECT_EQ(level_.notify.shape.count, static_cast<int>(level_.notify.shape.points.size()));
    EXPECT_FALSE(board->mask().contains(QPoint(2, 2)));
    EXPECT_FALSE(board->mask().contains(QPoint(w - 3, h - 3)));
    EXPECT_TRUE(board->mask().contains(QPoint(w / 2, h / 2)));
    EXPECT_EQ(board->BackBuffer().size(), QSize(w, h));
    EXPECT_FALSE(board->isVisible());
}

// The skin's ratio is 100 / 200 = 0.5, so the height is fixed first and the width follows from it.
// On an 800 x 800 screen that is 600 high, 300 wide and 100 from the top.
TEST_F(BulletinBoardTest, NarrowShapeMakesTheBoardThreeQuartersOfTheScreenHigh) {
    QImage skin(100, 200, QImage::Format_RGB32);
    skin.fill(Qt::white);
    const std::string path = test::PathIn(dir_, "tall.bmp");
    ASSERT_TRUE(skin.save(QString::fromStdString(path)));
    level_.notify.shapeFile = path;
    auto board = MakeBoard();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int h = 3 * screen.height() / 4;
    EXPECT_EQ(level_.notify.boardRect.height(), h);
    EXPECT_EQ(level_.notify.boardRect.width(), static_cast<int>(h * 0.5));
    EXPECT_EQ(level_.notify.boardRect.top, screen.height() / 2 - h / 2);
}

// The alpha for 50 % is 255 - 127.5 = 127.5, cut to 127, so the opacity is 127 / 255 and not
// exactly 0.5. The new setting is applied by Rebuild.
TEST_F(BulletinBoardTest, TransparencyMakesTheBoardTranslucent) {
    auto board = MakeBoard();
    EXPECT_EQ(board->graphicsEffect(), nullptr);  // 0 %: opaque
    level_.notify.transparency = 50;
    board->Rebuild();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(board->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 127 / 255.0);  // alpha = trunc(255 - 50 * 255 / 100)
}

// The points count from the board's corner: (0, 0), (200, 0) and (200, 100) span the upper right
// half. The slanted edge is y = x / 2, so (150, 20) lies above its 75 and is inside, while (20,
// 80) lies below its 10 and is outside. The rectangle has to be stored along with the shape, since
// it gives the window its place and size.
TEST_F(BulletinBoardTest, StoredShapeIsUsedAtCreation) {
    level_.notify.shape.points = {{}, {}, {}};
    level_.notify.shape.points[1].x = 200;
    level_.notify.shape.points[2].x = 200;
    level_.notify.shape.points[2].y = 100;
    level_.notify.shape.count = 3;
    level_.notify.boardRect = RECT{10, 20, 210, 120};
    auto board = MakeBoard();
    EXPECT_EQ(board->geometry(), QRect(10, 20, 200, 100));
    EXPECT_TRUE(board->mask().contains(QPoint(150, 20)));  // inside the triangle
    EXPECT_FALSE(board->mask().contains(QPoint(20, 80)));  // outside it
    EXPECT_EQ(level_.notify.shape.count, 3);               // not traced again
}

// A filled rectangle counts as the user's placement and wins over the size rule; an empty one asks
// for that rule again. The window size is the difference of the edges: 700 - 100 = 600 and 500 -
// 50 = 450.
TEST_F(BulletinBoardTest, PlacedBoardKeepsItsRectanglesOverARebuild) {
    auto board = MakeBoard();
    level_.notify.boardRect = RECT{100, 50, 700, 500};
    level_.notify.numbersRect = RECT{30, 40, 500, 400};
    board->Rebuild();
    EXPECT_EQ(level_.notify.boardRect, (RECT{100, 50, 700, 500}));
    EXPECT_EQ(level_.notify.numbersRect, (RECT{30, 40, 500, 400}));
    EXPECT_EQ(board->geometry(), QRect(100, 50, 600, 450));
    // A new shape picture clears both rectangles: the size rule applies again.
    level_.notify.boardRect = RECT{};
    level_.notify.numbersRect = RECT{};
    board->Rebuild();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(level_.notify.boardRect.width(), 3 * screen.width() / 5);
    EXPECT_EQ(level_.notify.numbersRect.left, 60);
}

// The first build succeeds, so there is a valid rectangle to lose. A picture that can't be loaded
// must leave both rectangles as they were.
TEST_F(BulletinBoardTest, UnreadableShapeKeepsRectangleAndNumbersArea) {
    auto board = MakeBoard();
    const RECT before = level_.notify.boardRect;
    level_.notify.numbersRect = RECT{5, 6, 70, 80};
    level_.notify.shapeFile = test::PathIn(dir_, "missing.bmp");
    board->Rebuild();
    EXPECT_EQ(level_.notify.boardRect, before);
    EXPECT_EQ(level_.notify.numbersRect, (RECT{5, 6, 70, 80}));
}

// White covers x 0 to 59 only, so the middle column at x 100 has no white pixel, and the white
// part on the left does not help. An empty mask in Qt means no mask, which leaves the whole
// rectangle visible.
TEST_F(BulletinBoardTest, BlackCentreColumnGivesARectangularBoard) {
    QImage skin(200, 100, QImage::Format_RGB32);
    skin.fill(Qt::black);
    // The painter is a temporary and ends with this statement, so it no longer holds the image
    // when the image is saved.
    QPainter(&skin).fillRect(0, 0, 60, 100, Qt::white);
    const std::string path = test::PathIn(dir_, "left.bmp");
    ASSERT_TRUE(skin.save(QString::fromStdString(path)));
    level_.notify.shapeFile = path;
    auto board = MakeBoard();
    EXPECT_TRUE(board->mask().isEmpty());
    EXPECT_TRUE(level_.notify.shape.points.empty());
}

TEST_F(BulletinBoardTest, ResizeMessageRebuildsOnlyForANewSize) {
    auto board = MakeBoard();
    const RECT centred = level_.notify.boardRect;
    RECT moved = centred;
    moved.left += 30;
    moved.right += 30;
    // Both edges moved by 30, so the size is unchanged and nothing is rebuilt.
    EXPECT_FALSE(board->Resize(moved));
    RECT bigger{0, 0, centred.width() + 40, centred.height()};
    TavoEvent resize(Message{WM_BOARD_RESIZE, 0, 0,
                             BoardRect{bigger.left, bigger.top, bigger.right, bigger.bottom}});
    // sendEvent delivers before it returns, so the results can be checked at once without running
    // the event loop.
    QCoreApplication::sendEvent(board.get(), &resize);
    // The rebuild that follows a resize keeps the placed rectangle and traces the shape at
    // its size.
    EXPECT_EQ(level_.notify.boardRect, bigger);
    EXPECT_EQ(board->geometry(), QRect(0, 0, bigger.width(), bigger.height()));
    EXPECT_EQ(level_.notify.shape.bounds, bigger);
    EXPECT_FALSE(board->Resize(bigger));
    board->SetNumbersRect(1, 2, 3, 4);
    EXPECT_EQ(level_.notify.numbersRect, (RECT{1, 2, 3, 4}));
}

// The board shrinks from 800 x 600 to 400 x 300, so each edge of the numbers area is halved: 40 to
// 20, 30 to 15, 760 to 380 and 570 to 285. The new position of 100, 100 plays no part, because the
// area is relative to the board.
TEST_F(BulletinBoardTest, ResizedBoardKeepsItsNumbersAreaInsideScaled) {
    auto board = MakeBoard();
    level_.notify.boardRect = RECT{0, 0, 800, 600};
    level_.notify.numbersRect = RECT{40, 30, 760, 570};
    EXPECT_TRUE(board->Resize(RECT{100, 100, 500, 400}));
    EXPECT_EQ(level_.notify.numbersRect, (RECT{20, 15, 380, 285}));
}

// Mode 1 lists every winner, so 2 of them fit and 2 + 30 = 32 do not. Going back to mode 0 has to
// stop a running timer and also reset the offset, or the rows would stay shifted.
TEST_F(BulletinBoardTest, ScrollTimerRunsOnlyForContentTallerThanTheArea) {
    auto board = MakeBoard();
    level_.notify.showMode = 1;
    Draw(2);
    board->RestartScroll();
    EXPECT_FALSE(board->ScrollState().running());
    Draw(30);
    board->RestartScroll();
    EXPECT_TRUE(board->ScrollState().running());
    EXPECT_EQ(board->ScrollState().visibleHeight(), board->WorkingNumbersRect().height());
    // After the one-second pause the list moves up.
    ASSERT_TRUE(test::WaitFor([&] { return board->ScrollState().scrollY() < 0; }, 3000));
    level_.notify.showMode = 0;
    board->RestartScroll();
    EXPECT_FALSE(board->ScrollState().running());
    EXPECT_EQ(board->ScrollState().scrollY(), 0);
}

// Until SetNoDrawYet(false) the four winners are held back. After it the group shows 4 % 3 = 1,
// the winner on the second screen of three.
TEST_F(BulletinBoardTest, AlwaysShownGroupListsNothingBeforeTheFirstDraw) {
    auto board = MakeBoard();
    level_.notify.showMode = 2;
    Draw(4);
    EXPECT_EQ(board->ListedCount(), 0);
    board->SetNoDrawYet(false);
    EXPECT_EQ(board->ListedCount(), 1);
}

// Pixels of the number colour inside the numbers area of a grabbed board.
int RedPixels(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    }
    return n;
}

TEST_F(BulletinBoardTest, PaintsTheListedWinnersInTheNumbersArea) {
    level_.notify.showTitle = 0;
    level_.notify.bgFile.clear();  // plain fill: the red text stands out
    level_.notify.color = RGB(255, 255, 255);
    auto board = MakeBoard();
    board->show();
    const QRect area = board->WorkingNumbersRect();
    // With no winners there is no red at all, so red found later comes from the numbers.
    EXPECT_EQ(RedPixels(board->grab().toImage(), area), 0);
    level_.notify.showMode = 1;
    Draw(3);
    board->RestartScroll();
    const QImage img = board->grab().toImage();
    EXPECT_GT(RedPixels(img, area), 50);
    // This strip ends one row above the area, so a number drawn too high would show up here.
    EXPECT_EQ(RedPixels(img, QRect(0, 0, board->width(), area.top())), 0);
}

// The settings window rewrites the store on a worker thread while a board stays on screen:
// the board's paint never reads the store meanwhile, and shows the winners as last read.
TEST_F(BulletinBoardTest, PaintsFromWhatItReadWhileAWorkerRewritesTheStore) {
    level_.notify.showTitle = 0;
    level_.notify.bgFile.clear();
    level_.notify.color = RGB(255, 255, 255);
    level_.notify.showMode = 1;
    auto board = MakeBoard();
    board->show();
    Draw(3);
    // Runs before the worker exists, as does the first grab, so the board has read its winners
    // while the store was at rest.
    board->RestartScroll();
    const QRect area = board->WorkingNumbersRect();
    ASSERT_GT(RedPixels(board->grab().toImage(), area), 50);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int cycle = 0; cycle < 40; ++cycle) {
            // One lock covers the removal and the append, so code that takes the same lock never
            // meets the store between the two. Indexes 0 to 2 are the winners from Draw(3) and
            // stay untouched.
            std::lock_guard lock(store_.accessLock());
            store_.DeleteRanges({IndexRun{3, 60}});  // after the winners: they keep their numbers
            store_.AppendRange(1001, 1058);
        }
        done = true;
    });
    int paints = 0;
    while (!done) {
        // An ASSERT would leave the function while the thread is still joinable, and destroying
        // such a std::thread ends the program. Checks before the join therefore only record a
        // failure.
        EXPECT_GT(RedPixels(board->grab().toImage(), area), 50) << "paint " << paints;
        ++paints;
    }
    worker.join();
    EXPECT_GT(paints, 0);
    EXPECT_FALSE(store_.damaged());
}

// The point at y 70 is near the top edge, so a board opening from its centre uncovers it late.
// IsShown changes as soon as show or hide is called, while isVisible stays true until the
// shrinking has ended.
TEST_F(BulletinBoardTest, ShowGrowsAndHideShrinksFromTheCentre) {
    auto board = MakeBoard();
    board->SetAnimated(true);
    board->show();
    EXPECT_TRUE(board->IsShown());
    EXPECT_TRUE(board->isVisible());
    EXPECT_FALSE(board->mask().contains(QPoint(board->width() / 2, 70)));  // still closed
    ASSERT_TRUE(test::WaitFor(
        [&] { return board->mask().contains(QPoint(board->width() / 2, 70)); }, 1000));
    board->hide();
    EXPECT_FALSE(board->IsShown());
    EXPECT_TRUE(board->isVisible());  // shrinking
    EXPECT_TRUE(test::WaitFor([&] { return !board->isVisible(); }, 1000));
    // Shown again at once after a hide: the hide is cancelled.
    board->show();
    board->hide();
    board->show();
    ASSERT_TRUE(test::WaitFor(
        [&] { return board->mask().contains(QPoint(board->width() / 2, 70)); }, 1000));
    // Gives a hide that was not cancelled time to take effect before the last check.
    QTest::qWait(150);
    EXPECT_TRUE(board->isVisible());
}

}  // namespace
}  // namespace tavo
