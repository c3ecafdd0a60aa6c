// The layout editor driven with the mouse on the offscreen platform: selection rules, group
// drag, handles, the adjust tool's buttons and what Finish stores.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "layout/CAdjustToolDlg.h"
#include "layout/CSelectFrame.h"
#include "layout/DesignHost.h"
#include "layout/GuiApp.h"
#include "layout/LayoutStore.h"
#include "layout/WidgetGeometry.h"

namespace tavo::layout {
namespace {

// The draw screen's input layer: every mouse event goes to the frame manager.
class InputLayer : public QWidget {
public:
    InputLayer(QWidget* parent, DesignHost& host) : QWidget(parent), host_(host) {}

protected:
    void mousePressEvent(QMouseEvent* e) override { host_.Filter(*e); }
    void mouseMoveEvent(QMouseEvent* e) override { host_.Filter(*e); }
    void mouseReleaseEvent(QMouseEvent* e) override { host_.Filter(*e); }

private:
    DesignHost& host_;
};

class LayoutEditorTest : public testing::Test {
protected:
    void SetUp() override {
        screen_.setGeometry(0, 0, 1000, 700);
        // The layer and the targets are children of screen_, which deletes them, so the raw
        // pointers in the fixture own nothing.
        layer_ = new InputLayer(&screen_, host_);
        layer_->setGeometry(0, 0, 1000, 700);
        screen_.show();
        // The mouse events are sent to the native window, which has to be on screen before the
        // first one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen_));
    }

    // A new child widget lies above its siblings and would take the mouse itself, so the input
    // layer is raised again after each one. The widget gets its place before AddElement(), as its
    // frame is laid around it.
    QWidget* addTarget(Rect r) {
        auto* w = new QWidget(&screen_);
        placeIn(&screen_, w, r);
        w->show();
        layer_->raise();
        targets_.push_back(w);
        host_.editor().AddElement(w);
        return w;
    }

    QPoint centre(QWidget* w) const { return toQRect(rectIn(&screen_, w)).center(); }
    void click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(screen_.windowHandle(), Qt::LeftButton, mods, p);
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(screen_.windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(screen_.windowHandle(), (from + to) / 2);
        QTest::mouseMove(screen_.windowHandle(), to);
        QTest::mouseRelease(screen_.windowHandle(), Qt::LeftButton, {}, to);
    }
    LayoutEditor& editor() { return host_.editor(); }
    bool enabled(int id) { return editor().adjustTool()->action(id)->isEnabled(); }
    // Null while element i is not selected, because frames exist only for selected elements.
    CSelectFrame* frameOf(int i) { return editor().element(i).frame; }

    QApplication& app_ = ensureGuiApp();  // before any widget
    QWidget screen_;
    DesignHost host_{&screen_};
    InputLayer* layer_ = nullptr;
    std::vector<QWidget*> targets_;
};

TEST_F(LayoutEditorTest, CtrlClickGrowsTheSelectionAndTheButtonsFollow) {
    QWidget* a = addTarget({100, 100, 180, 180});
    QWidget* b = addTarget({300, 100, 380, 180});
    QWidget* c = addTarget({500, 100, 580, 180});
    ASSERT_NE(editor().adjustTool(), nullptr);
    EXPECT_TRUE(editor().IsSelected(a)) << "the first element starts selected alone";
    EXPECT_EQ(editor().SelectedCount(), 1);
    EXPECT_FALSE(enabled(ID_ALIGN_LEFT));
    EXPECT_TRUE(enabled(ID_CHOOSE_SYMBOL_FILE)) << "offered while symbols are edited";

    click(centre(b), Qt::ControlModifier);
    EXPECT_EQ(editor().SelectedCount(), 2);
    // Aligning and sizing need a second frame to act on. Even spacing needs three, as two frames
    // leave no gap to compare with another.
    for (int id : {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_SIZE_ALL}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    EXPECT_FALSE(enabled(ID_SPACE_HORIZONTAL));
    EXPECT_FALSE(enabled(ID_SPACE_VERTICAL));
    // The element clicked last is the active one. activeIndex() counts from 1 and element() from
    // 0, so b has index 2 here and its frame is frameOf(1).
    EXPECT_EQ(editor().activeIndex(), 2);
    EXPECT_TRUE(frameOf(1)->isActive());
    EXPECT_FALSE(frameOf(0)->isActive());

    click(centre(c), Qt::ControlModifier);
    EXPECT_TRUE(enabled(ID_SPACE_HORIZONTAL));
    EXPECT_TRUE(enabled(ID_SPACE_VERTICAL));
    EXPECT_EQ(editor().activeIndex(), 3);

    click(QPoint(900, 600));  // nothing there: the selection stays
    EXPECT_EQ(editor().SelectedCount(), 3);
}

TEST_F(LayoutEditorTest, PlainClickOnOneOfThreeSelectsItAloneButADragMovesAll) {
    QWidget* a = addTarget({100, 100, 180, 180});
    QWidget* b = addTarget({300, 100, 380, 180});
    QWidget* c = addTarget({500, 100, 580, 180});
    click(centre(b), Qt::ControlModifier);
    click(centre(c), Qt::ControlModifier);

    // Pressing on a selected element keeps the group for the moment. Only a release without
    // movement, as in the click further down, reduces the selection to that element.
    drag(centre(b), centre(b) + QPoint(30, 20));
    EXPECT_EQ(editor().SelectedCount(), 3) << "the mouse moved: no pending select";
    EXPECT_EQ(rectIn(&screen_, a), (Rect{130, 120, 210, 200}));
    EXPECT_EQ(rectIn(&screen_, b), (Rect{330, 120, 410, 200}));
    EXPECT_EQ(rectIn(&screen_, c), (Rect{530, 120, 610, 200}));
    // A frame lies 6 pixels outside its target on every side: 130 - 6 = 124 and 210 + 6 = 216.
    EXPECT_EQ(frameOf(0)->frameRect(), (Rect{124, 114, 216, 206}));
    EXPECT_TRUE(frameOf(0)->ghost()->isHidden());

    click(centre(b));
    EXPECT_EQ(editor().SelectedCount(), 1);
    EXPECT_TRUE(editor().IsSelected(b));
    EXPECT_EQ(frameOf(0), nullptr) << "deselected frames are destroyed";
}

TEST_F(LayoutEditorTest, HandleResizesEverySelectedFrameAndTarget) {
    QWidget* a = addTarget({100, 100, 180, 180});
    QWidget* b = addTarget({300, 100, 340, 150});
    click(centre(b), Qt::ControlModifier);

    // Bottom-right handle of a's frame (94, 94, 186, 186) sits at its last pixels.
    drag(QPoint(184, 184), QPoint(204, 194));
    // The handle moved by (20, 10), and every selected frame grows by that amount rather than to
    // the same size: a goes from 80 by 80 to 100 by 90, b from 40 by 50 to 60 by 60. The top left
    // corners stay.
    EXPECT_EQ(rectIn(&screen_, a), (Rect{100, 100, 200, 190}));
    EXPECT_EQ(rectIn(&screen_, b), (Rect{300, 100, 360, 160}));
    EXPECT_EQ(frameOf(1)->frameRect(), (Rect{294, 94, 366, 166}));
}

TEST_F(LayoutEditorTest, ShrinkingStopsAtSixteenPixels) {
    QWidget* a = addTarget({100, 100, 130, 180});  // frame 94..136: 42 wide
    const QPoint grip(96, 140);                    // left handle
    QTest::mousePress(screen_.windowHandle(), Qt::LeftButton, {}, grip);
    // In steps of 4 the width goes from 42 over 38, 34, 30, 26 and 22 to 18, and the next step
    // would give 14. Refusing that step leaves 18, inside the range of 16 to 19 checked below. The
    // pointer goes on well past that point to show that the limit holds.
    for (int x = 100; x <= 160; x += 4) {
        QTest::mouseMove(screen_.windowHandle(), QPoint(x, 140));
        EXPECT_GE(frameOf(0)->frameRect().width(), 16);
    }
    QTest::mouseRelease(screen_.windowHandle(), Qt::LeftButton, {}, QPoint(160, 140));
    const Rect frame = frameOf(0)->frameRect();
    EXPECT_GE(frame.width(), 16);
    EXPECT_LE(frame.width(), 19);
    EXPECT_EQ(frame.right, 136) << "the left handle moves only the left edge";
    EXPECT_EQ(rectIn(&screen_, a), targetInside(frame)) << "the target follows its frame";
}

TEST_F(LayoutEditorTest, RingDragMovesOnlyThatFrameAndGhostsIgnoreTheMouse) {
    QWidget* a = addTarget({100, 100, 180, 180});
    QWidget* b = addTarget({300, 100, 380, 180});
    click(centre(b), Qt::ControlModifier);
    // With this attribute Qt passes mouse events through the ghost to what lies beneath it.
    EXPECT_TRUE(frameOf(0)->ghost()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The frame starts at x = 94 and the target at 100, so x = 96 hits the ring between them. The
    // drag by (10, 30) moves only a, although b is selected too; the same drag from inside a
    // target would move both.
    drag(QPoint(96, 130), QPoint(106, 160));  // on a's ring, away from the handles
    EXPECT_EQ(rectIn(&screen_, a), (Rect{110, 130, 190, 210}));
    EXPECT_EQ(rectIn(&screen_, b), (Rect{300, 100, 380, 180}));
    EXPECT_EQ(editor().SelectedCount(), 2);
}

TEST_F(LayoutEditorTest, AdjustToolButtonsArrangeAroundTheActiveFrame) {
    QWidget* a = addTarget({356, 100, 400, 150});  // frame left 350
    QWidget* b = addTarget({206, 300, 250, 330});  // frame left 200
    QWidget* c = addTarget({606, 500, 700, 600});  // frame left 600
    click(centre(c), Qt::ControlModifier);
    // The order of the clicks matters: b comes last and so becomes the reference for the buttons
    // below.
    click(centre(b), Qt::ControlModifier);  // active: frame left 200

    editor().adjustTool()->action(ID_ALIGN_LEFT)->trigger();
    // The frame of a moves from 350 to 200, the left edge of b's frame, and its target lands 6
    // pixels further in, at 206.
    EXPECT_EQ(rectIn(&screen_, a).left, 206);
    EXPECT_EQ(rectIn(&screen_, b).left, 206) << "the reference stays";
    EXPECT_EQ(rectIn(&screen_, c).left, 206);

    editor().adjustTool()->action(ID_SIZE_ALL)->trigger();
    // Both take b's size of 44 by 30 and keep their own top left corner: 206 + 44 = 250 and 100 +
    // 30 = 130.
    EXPECT_EQ(rectIn(&screen_, a), (Rect{206, 100, 250, 130}));
    EXPECT_EQ(rectIn(&screen_, c), (Rect{206, 500, 250, 530}));

    editor().adjustTool()->action(ID_SPACE_VERTICAL)->trigger();
    // Tops 94, 294, 494 are already even.
    EXPECT_EQ(rectIn(&screen_, b).top, 300);
}

TEST_F(LayoutEditorTest, QuitStoresSixSymbolRectanglesForTwoRowsOfThree) {
    // Elements are added row by row, which is the order the layout is stored in. Element 4 falls
    // in row 1, column 1, and stands at (200, 300).
    for (int i = 0; i < 6; ++i) {
        addTarget(
            {100 + 100 * (i % 3), 100 + 200 * (i / 3), 180 + 100 * (i % 3), 180 + 200 * (i / 3)});
    }
    LotterySym symbol;
    symbol.Init(2, 3);
    // The signal comes while the targets are still in the editor, so the rectangles have to be
    // read inside the handler. Once Quit is done, count() is 0.
    QObject::connect(&editor(), &LayoutEditor::finishing, [&](EditKind kind) {
        EXPECT_EQ(kind, EditKind::Symbols);
        storeSymbolLayout(symbol, editor().targetRects(), 3);
    });
    // The first element starts selected alone, so the drag moves it and leaves the other five
    // where they are.
    drag(centre(targets_[0]), centre(targets_[0]) + QPoint(7, 0));
    editor().adjustTool()->action(ID_ADJUST_QUIT)->trigger();

    EXPECT_EQ(symbol.layoutValid, 1);
    EXPECT_EQ(symbol.GetBitRect(0, 0), (RECT{107, 100, 187, 180}));
    EXPECT_EQ(symbol.GetBitRect(1, 1), (RECT{200, 300, 280, 380})) << "element 4";
    EXPECT_EQ(symbol.GetBitRect(1, 2), (RECT{300, 300, 380, 380}));
    EXPECT_EQ(editor().count(), 0);
    EXPECT_EQ(editor().activeIndex(), -1);
    EXPECT_TRUE(editor().adjustTool()->isHidden());
}

TEST_F(LayoutEditorTest, ClosingTheAdjustToolFinishesAndOtherKindsGreyTheSymbolButton) {
    // Set before the element is added, so the tool's buttons are judged with the board as the
    // thing being edited.
    host_.editor().kind = EditKind::Board;
    addTarget({100, 100, 300, 300});
    EXPECT_FALSE(enabled(ID_CHOOSE_SYMBOL_FILE));
    int finished = 0;
    QObject::connect(&editor(), &LayoutEditor::finishing, [&](EditKind) { ++finished; });
    // Closing the window ends the edit just as Quit does, and the signal must come exactly once.
    editor().adjustTool()->close();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(editor().count(), 0);
}

TEST_F(LayoutEditorTest, RightClickOnASymbolReportsItsBit) {
    // The bit comes from the element's number and not from its position: all six stand in one
    // line, yet with 3 digits element 4 is bit 4 % 3 = 1 of the second row.
    host_.setDigitCount(3);
    for (int i = 0; i < 6; ++i) {
        addTarget({100 + 100 * i, 100, 180 + 100 * i, 180});
    }
    int bit = -1;
    QPoint where;
    QObject::connect(&host_, &DesignHost::symbolMenuRequested, [&](int b, QPoint p) {
        bit = b;
        where = p;
    });
    QTest::mouseClick(screen_.windowHandle(), Qt::RightButton, {}, centre(targets_[4]));
    EXPECT_EQ(bit, 1);
    // The menu position is in global coordinates, 5 pixels right of and below the click.
    EXPECT_EQ(where, screen_.mapToGlobal(centre(targets_[4]) + QPoint(5, 5)));
}

TEST(LayoutStore, BoardAndNumbersArea) {
    LotteryNotify notify;
    storeBoardRect(notify, {10, 20, 410, 320});
    EXPECT_EQ(notify.boardRect, (RECT{10, 20, 410, 320}));
    EXPECT_EQ(notify.shape.bounds, notify.boardRect);
    // Placeholder moved by (+5, 0) over a board whose client origin is (300, 200).
    EXPECT_EQ(numbersRectFromScreen({355, 250, 455, 300}, {300, 200}), (Rect{55, 50, 155, 100}));
    // The way back adds the board's origin: 50 + 300 = 350 and 50 + 200 = 250. Going to the board
    // subtracts it, so 355 becomes 55.
    EXPECT_EQ(numbersRectToScreen({50, 50, 150, 100}, {300, 200}), (Rect{350, 250, 450, 300}));
}

}  // namespace
}  // namespace tavo::layout
