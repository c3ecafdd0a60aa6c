// Arithmetic of the layout editor: arrangement commands, selection frame handles and zones,
// resize by handle, minimum size and where Finish stores each symbol frame.
#include <gtest/gtest.h>

#include "layout/Arrange.h"
#include "layout/FrameGeometry.h"

namespace tavo::layout {
namespace {

// Every frame gets the same width and height, so right is left plus width: left 100 with width 80
// gives right 180.
std::vector<Rect> framesAt(std::vector<int> lefts, int width, int top = 0, int height = 40) {
    std::vector<Rect> out;
    for (int l : lefts) {
        out.push_back({l, top, l + width, top + height});
    }
    return out;
}

// Keeps the element order, so comparing with it also proves that arrange returns the frames in the
// order it got them, not sorted by position.
std::vector<int> lefts(const std::vector<Rect>& frames) {
    std::vector<int> out;
    for (const Rect& r : frames) {
        out.push_back(r.left);
    }
    return out;
}

// The left edges in before and after are listed by element, not from left to right, so after[i]
// belongs to the frame at before[i].
struct SpaceCase {
    const char* name;
    std::vector<int> before;
    int width;
    std::vector<int> after;
};

class SpaceEvenly : public testing::TestWithParam<SpaceCase> {};

// Spacing sorts the frames by position, keeps the outer two and puts the others on equal steps. In
// middle_moves_left the outer lefts 100 and 400 give a step of 300 / 2 = 150, so the middle frame
// goes from 300 to 250.
TEST_P(SpaceEvenly, MovesTheMiddleFramesOnly) {
    const SpaceCase& c = GetParam();
    const auto frames = framesAt(c.before, c.width, 7);
    const auto out = arrange(Arrangement::SpaceHorizontally, frames, 0);
    EXPECT_EQ(lefts(out), c.after);
    for (const Rect& r : out) {
        EXPECT_EQ(r.top, 7) << "vertical positions stay";
        EXPECT_EQ(r.width(), c.width);
    }
    // The vertical command is the same arithmetic on the other axis.
    std::vector<Rect> turned;
    for (const Rect& r : frames) {
        // Swapping x and y makes the old left the new top, so the same table serves both commands,
        // and the fixed coordinate 7 is now the left edge.
        turned.push_back({r.top, r.left, r.bottom, r.right});
    }
    const auto vout = arrange(Arrangement::SpaceVertically, turned, 0);
    for (std::size_t i = 0; i < vout.size(); ++i) {
        EXPECT_EQ(vout[i].top, c.after[i]);
        EXPECT_EQ(vout[i].left, 7);
    }
}

// In step_truncates the step is 100 / 3 = 33, giving 33 and 66, while the last frame stays at 100
// rather than moving to 99. In negative_coordinates element 2 is the middle one by position, so it
// moves to -300 + 100 = -200.
INSTANTIATE_TEST_SUITE_P(
    Table, SpaceEvenly,
    testing::Values(SpaceCase{"already_even", {100, 400, 250}, 80, {100, 400, 250}},
                    SpaceCase{"middle_moves_left", {100, 300, 400}, 80, {100, 250, 400}},
                    SpaceCase{"step_truncates", {0, 10, 20, 100}, 50, {0, 33, 66, 100}},
                    SpaceCase{"two_frames_stay", {0, 90}, 50, {0, 90}},
                    SpaceCase{"negative_coordinates", {-300, -100, -250}, 20, {-300, -100, -200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpaceEvenly, DifferentWidthsLineUpCentresOnTheStep) {
    // first centre 20, step (300 - 0) / 2 = 150: the wide middle frame's centre goes to 170.
    std::vector<Rect> frames = {{0, 0, 40, 20}, {200, 0, 300, 20}, {300, 0, 340, 20}};
    const auto out = arrange(Arrangement::SpaceHorizontally, frames, 0);
    // The frame keeps its width of 100, so it ends at 120 to 220.
    EXPECT_EQ((out[1].left + out[1].right) / 2, 170);
    EXPECT_EQ(out[0], frames[0]);
    EXPECT_EQ(out[2], frames[2]);

    // Centres of negative coordinates truncate toward zero: first centre -181 / 2 = -90,
    // step 101 / 2 = 50, middle centre -30: d = -10 (flooring would give -11).
    frames = {{-101, 0, -80, 20}, {-40, 0, -20, 20}, {0, 0, 20, 20}};
    // The middle frame started at left -40, and d = -10 brings it to -50.
    EXPECT_EQ(arrange(Arrangement::SpaceHorizontally, frames, 0)[1].left, -50);
}

TEST(SpaceEvenly, EqualLeftEdgesKeepElementOrder) {
    // Two frames share left 0: the stable sort keeps element 0 first, so element 1 is the
    // middle one and moves; element 0 (first) stays.
    std::vector<Rect> frames = {{0, 0, 10, 10}, {0, 50, 30, 60}, {100, 0, 110, 10}};
    const auto out = arrange(Arrangement::SpaceHorizontally, frames, 2);
    EXPECT_EQ(out[0], frames[0]);
    // First centre 5 plus step 100 / 2 = 50, minus half of this frame's own width of 30, gives
    // left 40.
    EXPECT_EQ(out[1].left, 5 + 50 - 15);
    EXPECT_EQ(out[2], frames[2]);
}

// The reference is element 1. Aligning moves a frame without resizing it: AlignRight puts the 50
// wide first frame at 230 - 50 = 180. Nothing is clamped at zero, so AlignBottom sends the 300
// high frame to top -180. SizeAll keeps the top left corner and copies the 30 by 20 size.
TEST(Align, MovesEveryFrameToTheActiveReference) {
    const std::vector<Rect> frames = {{350, 10, 400, 60}, {200, 100, 230, 120}, {0, 0, 100, 300}};
    struct Row {
        Arrangement what;
        std::vector<Rect> expected;
    };
    const Row rows[] = {
        {Arrangement::AlignLeft, {{200, 10, 250, 60}, frames[1], {200, 0, 300, 300}}},
        {Arrangement::AlignRight, {{180, 10, 230, 60}, frames[1], {130, 0, 230, 300}}},
        {Arrangement::AlignTop, {{350, 100, 400, 150}, frames[1], {0, 100, 100, 400}}},
        {Arrangement::AlignBottom, {{350, 70, 400, 120}, frames[1], {0, -180, 100, 120}}},
        {Arrangement::SizeAll, {{350, 10, 380, 30}, frames[1], {0, 0, 30, 20}}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(arrange(row.what, frames, 1), row.expected) << static_cast<int>(row.what);
    }
    EXPECT_EQ(arrange(Arrangement::AlignLeft, frames, -1), frames) << "no active element";
}

// The first flag turns on from two selected frames and the second from three; 9 shows that neither
// turns off again for a larger selection.
TEST(ButtonStates, FollowTheSelectionCount) {
    EXPECT_EQ(buttonStatesFor(0), (ButtonStates{false, false}));
    EXPECT_EQ(buttonStatesFor(1), (ButtonStates{false, false}));
    EXPECT_EQ(buttonStatesFor(2), (ButtonStates{true, false}));
    EXPECT_EQ(buttonStatesFor(3), (ButtonStates{true, true}));
    EXPECT_EQ(buttonStatesFor(9), (ButtonStates{true, true}));
}

// The row is the index divided by the digits per row and the column is the remainder: element 4
// with 3 digits is row 1, column 1.
TEST(SymbolSlots, SixElementsOfTwoRowsOfThreeDigits) {
    const SymbolSlot expected[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(symbolSlotOf(i, 3), expected[i]) << "element " << i;
    }
    EXPECT_EQ(symbolSlotOf(4, 0), (SymbolSlot{0, 0})) << "no digits: no division by zero";
}

TEST(SelectionFrame, StandsSixPixelsAroundItsTarget) {
    const Rect target{100, 100, 180, 180};
    const Rect frame = frameAround(target);
    EXPECT_EQ(frame, (Rect{94, 94, 186, 186}));
    EXPECT_EQ(targetInside(frame), target);
    // The hole is in the frame's own coordinates: a 92 pixel frame less 6 on both sides leaves 6
    // to 86, the 80 pixels of the target.
    EXPECT_EQ(ringHole(92, 92), (Rect{6, 6, 86, 86}));
}

// Handles run clockwise from the top left corner. Corners are 7 by 7; the ones between them are 8
// long, 6 deep and centred: 92 / 2 - 4 = 42 to 50.
TEST(SelectionFrame, HandlesOfA92PixelFrame) {
    const auto h = handleRects(92, 92);
    const Rect expected[8] = {{0, 0, 7, 7},     {42, 0, 50, 6},   {85, 0, 92, 7}, {86, 42, 92, 50},
                              {85, 85, 92, 92}, {42, 86, 50, 92}, {0, 85, 7, 92}, {0, 42, 6, 50}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h[i], expected[i]) << "handle " << i + 1;
    }
}

// Right and bottom edges are outside a handle, so 7,7 misses the corner and x = 50 misses the top
// one. At 16 pixels the top handle covers x 4 to 12 and overlaps the corner's 0 to 7, which is why
// 5,2 gives zone 2 and not 1.
TEST(SelectionFrame, ZoneTest) {
    struct Row {
        Point p;
        int w, h, zone;
    };
    const Row rows[] = {
        {{0, 0}, 92, 92, 1},
        {{6, 6}, 92, 92, 1},
        {{7, 7}, 92, 92, 0},
        {{45, 3}, 92, 92, 2},
        {{50, 3}, 92, 92, 0},
        {{91, 0}, 92, 92, 3},
        {{88, 46}, 92, 92, 4},
        {{91, 91}, 92, 92, 5},
        {{42, 90}, 92, 92, 6},
        {{0, 91}, 92, 92, 7},
        {{2, 45}, 92, 92, 8},
        {{2, 30}, 92, 92, 0},
        // In a small frame the handles overlap: the later one wins.
        {{5, 2}, 16, 16, 2},
        {{2, 5}, 16, 16, 8},
        {{10, 13}, 16, 16, 6},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(zoneAt(r.p, r.w, r.h), r.zone) << r.p.x << "," << r.p.y << " in " << r.w;
    }
}

// A corner zone moves two edges and a side zone one, ignoring the other delta: zone 2 uses dy = 10
// and drops dx = 20. Zone 0 leaves the frame as it was.
TEST(SelectionFrame, ResizeMovesTheEdgesOfTheHandle) {
    const Rect f{100, 100, 200, 200};
    const Rect expected[9] = {f,
                              {120, 110, 200, 200},
                              {100, 110, 200, 200},
                              {100, 110, 220, 200},
                              {100, 100, 220, 200},
                              {100, 100, 220, 210},
                              {100, 100, 200, 210},
                              {120, 100, 200, 210},
                              {120, 100, 200, 200}};
    for (int zone = 0; zone <= 8; ++zone) {
        EXPECT_EQ(resizeByZone(f, 20, 10, zone), expected[zone]) << "zone " << zone;
    }
}

// Both sides must reach 16 on their own. The inverted frame has width 10 - 50 = -40, so the check
// has to keep the sign.
TEST(SelectionFrame, MinimumSizeIsSixteenPixels) {
    EXPECT_TRUE(acceptsFrameSize({0, 0, 16, 16}));
    EXPECT_FALSE(acceptsFrameSize({0, 0, 15, 100}));
    EXPECT_FALSE(acceptsFrameSize({0, 0, 100, 15}));
    EXPECT_FALSE(acceptsFrameSize({50, 0, 10, 100})) << "inverted";
}

}  // namespace
}  // namespace tavo::layout
