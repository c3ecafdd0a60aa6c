// Cell arithmetic of the symbol strip and the Main tool's entry-to-level mapping.
#include <gtest/gtest.h>

#include "present/design/LevelEntries.h"
#include "present/design/StripGeometry.h"

namespace tavo::design {
namespace {

TEST(StripGeometry, CellsAndScrollRange) {
    struct Row {
        StripMode mode;
        int count, cells, max;
        bool scrolls;
    };
    // The maximum is 95 * (count - 2) in these rows: ten symbols give 95 * 8 = 760, two give 0 and
    // one gives -95. With the minimum fixed at 1, a maximum below it means that there is nothing
    // to scroll. Symbol mode adds two cells to the count, mask mode none.
    const Row rows[] = {
        {StripMode::Symbol, 10, 12, 760, true},  // SymbolsBits "0123456789"
        {StripMode::Mask, 8, 8, 570, true},     {StripMode::Symbol, 2, 4, 0, false},
        {StripMode::Symbol, 1, 3, -95, false},  {StripMode::Mask, 2, 2, 0, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(stripCellCount(r.mode, r.count), r.cells) << r.count;
        const ScrollRange range = stripScrollRange(r.count);
        EXPECT_EQ(range.min, 1);
        EXPECT_EQ(range.max, r.max) << r.count;
        EXPECT_EQ(range.scrolls(), r.scrolls) << r.count;
    }
}

TEST(StripGeometry, MovieBoxKeepsTheAspect) {
    // A movie may take 90 pixels in width and the strip height less 40. Here that is 90 x 160; the
    // height limits a 50 x 100 movie, so its width becomes 160 / 2 = 80. The next movie is limited
    // by its width instead. A strip 30 high leaves less than nothing, hence the empty size.
    EXPECT_EQ(stripMovieBox(50, 100, 200), (Size{80, 160})) << "twice as high as wide";
    EXPECT_EQ(stripMovieBox(100, 50, 200), (Size{90, 45}));
    EXPECT_EQ(stripMovieBox(90, 160, 200), (Size{90, 160})) << "exactly the available ratio";
    EXPECT_EQ(stripMovieBox(0, 50, 200), Size{}) << "no width: no division by zero";
    EXPECT_EQ(stripMovieBox(50, 50, 30), Size{}) << "no room";
}

TEST(StripGeometry, CellPlacement) {
    const Size box{90, 45};
    EXPECT_EQ(stripMovieRect(0, box, 200), (Rect{7, 65, 93, 105}));
    // Cells lie 95 apart, so cell 2 is cell 0 moved right by 190: 7 becomes 197 and 93 becomes
    // 283.
    EXPECT_EQ(stripMovieRect(2, box, 200), (Rect{197, 65, 283, 105}));
    // The usual place starts 30 below the movie and is 35 high: 105 gives 135 to 170.
    EXPECT_EQ(stripMaskBoxRect({7, 65, 93, 105}, 200), (Rect{7, 135, 93, 170}));
    // A full-height movie (box 90 x 120 in a 160 high strip) would put the box below the
    // strip: it moves into the caption band.
    const Rect tall = stripMovieRect(0, stripMovieBox(150, 200, 160), 160);
    // The usual place would be 153 to 188, past the strip's end at 160, so the box takes the last
    // 30 pixels instead.
    EXPECT_EQ(tall.bottom, 123);
    EXPECT_EQ(stripMaskBoxRect(tall, 160), (Rect{tall.left, 130, tall.right, 160}));
    // A box whose label the frame's bottom line (at 215) would cut goes under the frame too.
    EXPECT_EQ(stripMaskBoxRect({7, 20, 93, 168}, 250), (Rect{7, 220, 93, 250}));
    // The -10 is a horizontal shift: the left edge is 5 + 95 - 10 = 90. The frame stops 35 above
    // the strip's bottom, and the caption fills exactly that rest.
    const Rect frame = stripFrameRect(1, -10, 0, 200);
    EXPECT_EQ(frame, (Rect{90, 5, 180, 165}));
    EXPECT_EQ(stripCaptionRect(frame), (Rect{90, 165, 180, 200}));
}

TEST(StripGeometry, Captions) {
    // The first two cells have fixed captions, so cell n shows character n - 2. Cell 12 would need
    // character 10 of a ten-character string and gets an empty caption.
    EXPECT_EQ(stripCaption(0, "0123456789"), "Scrolling");
    EXPECT_EQ(stripCaption(1, "0123456789"), "Mask");
    EXPECT_EQ(stripCaption(2, "0123456789"), "0");
    EXPECT_EQ(stripCaption(11, "0123456789"), "9");
    EXPECT_EQ(stripCaption(12, "0123456789"), "");
}

TEST(LevelEntries, DefaultLevelIsTheLastEntry) {
    EXPECT_EQ(levelIndexOfEntry(0, 0), 0) << "only the default level";
    // Entry e stands for level e + 1, except that the last entry stands for level 0. The second
    // argument is the index of the last level, not the number of levels.
    EXPECT_EQ(levelIndexOfEntry(0, 3), 1);
    EXPECT_EQ(levelIndexOfEntry(2, 3), 3);
    EXPECT_EQ(levelIndexOfEntry(3, 3), 0);
    // The inverse mapping must undo the one above, or the selector would show a different level
    // from the one chosen.
    EXPECT_EQ(entryOfLevelIndex(0, 3), 3);
    EXPECT_EQ(entryOfLevelIndex(1, 3), 0);
    EXPECT_EQ(entryOfLevelIndex(0, 0), 0);
}

}  // namespace
}  // namespace tavo::design
