/*
 * Checks the arithmetic behind the board as plain functions and values, without a window: how many
 * winners are listed, where each cell goes, how a number is written, when a list scrolls and what
 * follows a stop. The listing tests form one chain: the count gives the lines, the lines give the
 * content height, and Scroll compares that height with the visible one to decide whether to move.
 * Scroll keeps state between calls, so Restart has to come before the ticks it governs. The table
 * tests print the case name on failure because one loop checks many rows.
 */
#include <gtest/gtest.h>

#include <limits>

#include "present/BoardLayout.h"
#include "present/BoardRules.h"

namespace tavo::board {
namespace {

struct CountCase {
    const char* name;
    int showMode;
    bool showAll;
    int onScreen;
    int quantity;
    int taken;
    bool noDrawYet;
    int expected;
};

// A finished level in mode 0 and the group in mode 2 count what the last screen holds: 7 taken
// with onScreen 3 gives 7 % 3 = 1, while 6 % 3 = 0 stands for a full screen of 3. In mode 2,
// noDrawYet gives 0 even with 4 taken, and onScreen 1 gives 1 even with none taken.
TEST(BoardListing, ListedCountFollowsShowMode) {
    const CountCase cases[] = {
        {"mode0 after 3rd of 7", 0, false, 3, 7, 3, false, 3},
        {"mode0 after 6th of 7", 0, false, 3, 7, 6, false, 3},
        {"mode0 level complete lists the rest", 0, false, 3, 7, 7, false, 1},
        {"mode0 complete multiple of onScreen", 0, false, 3, 6, 6, false, 3},
        {"mode1 lists every winner", 1, false, 3, 7, 5, false, 5},
        {"mode2 group: 4th winner only", 2, false, 3, 10, 4, false, 1},
        {"mode2 group full", 2, false, 3, 10, 6, false, 3},
        {"mode2 nothing before the first draw", 2, false, 3, 10, 4, true, 0},
        {"mode2 no winners", 2, false, 3, 10, 0, false, 0},
        {"mode2 one row shows one", 2, false, 1, 10, 0, false, 1},
        {"mode2 showAll", 2, true, 3, 10, 4, true, 4},
        {"unknown mode lists nothing", 5, false, 3, 10, 4, false, 0},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(ListedCount(c.showMode, c.showAll, c.onScreen, c.quantity, c.taken, c.noDrawYet),
                  c.expected)
            << c.name;
    }
}

TEST(BoardListing, FivePerTwoColumnsMakeThreeLinesWithTheLastInTheLeftColumn) {
    const std::vector<Cell> cells = ListingCells(5, 5, 2, 0, 50);
    const std::vector<Cell> expected = {{0, 0, 0}, {1, 1, 0}, {2, 0, 50}, {3, 1, 50}, {4, 0, 100}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(LineCount(5, 2), 3);
}

TEST(BoardListing, SkippedCellsLeaveNoGap) {
    // onScreen 3, one winner so far, one per line: the first two cells are skipped and the
    // winner is drawn on the first line.
    const int n = VisibleCount(0, false, 3, 7, 1);
    ASSERT_EQ(n, 3);
    const std::vector<Cell> expected = {{0, 0, 12}};
    EXPECT_EQ(ListingCells(n, 1, 1, 12, 40), expected);
}

// A perLine of 0 or less acts as 1, so it can never become a zero divisor. Three lines of 40 with
// two gaps of 5 make the 130.
TEST(BoardListing, PerLineBelowOneListsOnePerLine) {
    for (int perLine : {0, -3}) {
        EXPECT_EQ(LineCount(3, perLine), 3);
        EXPECT_EQ(ListingCells(3, 3, perLine, 0, 10).size(), 3u);
        EXPECT_EQ(ColumnAt(0, 400, perLine, false, 50).right, 400);
        EXPECT_EQ(ContentHeight(3, perLine, {40, 30, 5}, false, false), 130);
    }
}

// Two columns share 400, so column 1 spans 200 to 400. The information takes 25 % of those 200,
// which puts the split at 400 - 50 = 350; without information the split is the right edge.
// Alignment 1 is the middle: (200 + 350) / 2 = 275.
TEST(BoardListing, InformationTakesItsShareOfEachColumn) {
    const Column c = ColumnAt(1, 400, 2, true, 25);
    EXPECT_EQ(c.left, 200);
    EXPECT_EQ(c.split, 350);
    EXPECT_EQ(c.right, 400);
    EXPECT_EQ(ColumnAt(1, 400, 2, false, 25).split, 400);
    EXPECT_EQ(AlignX(200, 350, 0), 200);
    EXPECT_EQ(AlignX(200, 350, 1), 275);
    EXPECT_EQ(AlignX(200, 350, 2), 350);
}

struct TextCase {
    const char* name;
    std::string number;
    std::vector<int> mask;
    std::string maskText;
    int digits;
    bool fillZero;
    std::string expected;
};

// The mask works on the text after zero fill and applies only if it has exactly as many entries as
// there are digits. "42" is filled to "00042", and entries 0 and 3 then give "X00X2". Entries
// refer to the digits, not to the growing output, so a two-character mask text does not shift the
// later ones.
TEST(BoardListing, NumberTextWithZeroFillAndMasks) {
    const std::vector<int> mask03 = {1, 0, 0, 1, 0};
    const TextCase cases[] = {
        {"zero fill", "42", {}, "X", 5, true, "00042"},
        {"no fill", "42", {}, "X", 5, false, "42"},
        {"mask X", "42", mask03, "X", 5, true, "X00X2"},
        {"two-character mask", "42", mask03, "**", 5, true, "**00**2"},
        {"fewer mask entries", "42", {1, 0, 0, 1}, "X", 5, true, "00042"},
        {"more mask entries", "42", {1, 0, 0, 1, 0, 1}, "X", 5, true, "00042"},
        {"empty mask text", "42", mask03, "", 5, true, "00042"},
        {"unfilled short number masks its own length", "42", {1, 1, 0, 0, 0}, "X", 5, false, "XX"},
        {"full length", "12345", mask03, "#", 5, false, "#23#5"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(NumberText(c.number, c.mask, c.maskText, c.digits, c.fillZero), c.expected)
            << c.name;
    }
}

// Rounding the line count up as (most + 1) / 2 would overflow before the division. Heights stop at
// half the int range.
TEST(BoardListing, HugeListingsAndSpacesSaturateInsteadOfOverflowing) {
    const int most = std::numeric_limits<int>::max();
    EXPECT_EQ(LineCount(most, 2), most / 2 + 1);
    EXPECT_EQ(ContentHeight(most, 1, {most, most, most}, true, true), most / 2);
    // The lines alone need 200,000,000, which fits; the gaps between them push the sum over the
    // cap.
    EXPECT_EQ(ContentHeight(100000, 1, {2000, 0, most}, false, false), most / 2);
    Scroll scroll;
    ASSERT_TRUE(scroll.Restart(true, most / 2, 100));
    for (int k = 0; k < 40; ++k) {
        scroll.Tick(most);
    }
    EXPECT_GE(scroll.scrollY(), -most / 2);
}

// Gaps lie only between lines: 2 * 5 + 3 * 40 = 130. A scrolling title adds its own 30 and one
// more gap, which makes 165.
TEST(BoardListing, ContentHeightCountsTheScrollingTitle) {
    const Heights h{40, 30, 5};
    EXPECT_EQ(ContentHeight(5, 2, h, false, false), 5 * 2 + 40 * 3);
    EXPECT_EQ(ContentHeight(5, 2, h, true, false), 5 * 2 + 40 * 3);  // fixed title: not content
    EXPECT_EQ(ContentHeight(5, 2, h, true, true), 3 * (5 + 40) + 30);
}

TEST(BoardScroll, ContentAsTallAsTheAreaDoesNotScroll) {
    Scroll s;
    EXPECT_FALSE(s.Restart(true, 200, 200));
    EXPECT_FALSE(s.running());
    EXPECT_TRUE(s.Restart(true, 201, 200));
}

TEST(BoardScroll, ShowModeZeroNeverScrolls) {
    Scroll s;
    EXPECT_FALSE(s.Restart(false, 5000, 200));
    EXPECT_FALSE(s.Tick(20));
    EXPECT_EQ(s.scrollY(), 0);
}

TEST(BoardScroll, PausesOneSecondThenMovesAndReentersFromTheBottom) {
    Scroll s;
    ASSERT_TRUE(s.Restart(true, 300, 200));
    for (int i = 1; i < Scroll::kPauseTicks; ++i) {
        EXPECT_FALSE(s.Tick(100)) << "tick " << i;
    }
    EXPECT_TRUE(s.Tick(100));
    EXPECT_EQ(s.scrollY(), -100);
    s.Tick(100);
    s.Tick(100);
    s.Tick(100);
    EXPECT_EQ(s.scrollY(), -400);  // the list has left the top
    // The jump needs an offset beyond the content height: at -300 the list still stepped on to
    // -400. This tick first puts it at 200, the height of the area, and then takes its step of
    // 100.
    s.Tick(100);
    EXPECT_EQ(s.scrollY(), 200 - 100);  // back in from the bottom
    // A restart kills the timer, puts the list at the top and pauses again.
    ASSERT_TRUE(s.Restart(true, 300, 200));
    EXPECT_EQ(s.scrollY(), 0);
    EXPECT_FALSE(s.Tick(100));
}

TEST(BoardScroll, SpeedLargerThanTheContentJumpsBackAfterOneStep) {
    Scroll s;
    ASSERT_TRUE(s.Restart(true, 250, 200));
    for (int i = 0; i < Scroll::kPauseTicks; ++i) {
        s.Tick(1000);
    }
    EXPECT_EQ(s.scrollY(), -1000);
    // -1000 is past the height of 250, so the tick starts from 200 and ends at -800.
    s.Tick(1000);
    EXPECT_EQ(s.scrollY(), 200 - 1000);
}

struct RuleCase {
    const char* name;
    bool enabled;
    int showMode;
    bool stopped;
    int taken;
    int quantity;
    StopReaction expected;
};

// Mode 1 compares taken with quantity: 7 of 7 gives the board cue and 6 of 7 the winner cue,
// though stopped is true both times. Mode 0 with rows still rolling gives nullopt, so no cue at
// all. A disabled board gives the winner cue even in mode 2.
TEST(BoardRules, AfterStopDecidesSoundAndBoard) {
    const RuleCase cases[] = {
        {"board off: winner sound", false, 2, true, 1, 5, {kCueWinner, false, false}},
        {"mode0 screen stopped", true, 0, true, 3, 7, {kCueBoard, true, true}},
        {"mode0 rows still rolling", true, 0, false, 2, 7, {std::nullopt, false, false}},
        {"mode1 level complete", true, 1, true, 7, 7, {kCueBoard, true, true}},
        {"mode1 not complete", true, 1, true, 6, 7, {kCueWinner, false, false}},
        {"mode2 always", true, 2, true, 1, 7, {kCueWinner, false, true}},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(AfterStop(c.enabled, c.showMode, c.stopped, c.taken, c.quantity), c.expected)
            << c.name;
    }
    EXPECT_TRUE(ShownAfterApply(true, 2));
    EXPECT_FALSE(ShownAfterApply(false, 2));
    EXPECT_FALSE(ShownAfterApply(true, 1));
    EXPECT_TRUE(HiddenOnRestart(0));
    EXPECT_FALSE(HiddenOnRestart(2));
}

}  // namespace
}  // namespace tavo::board
