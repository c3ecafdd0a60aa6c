// Layouts moved between screens: one scale, centred; shrinking what lies off the screen; the
// numbers area of a resized board; the side file that remembers the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/TavoStatus.h"
#include "present/ScreenFit.h"
#include "present/ScreenNote.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// One row of the mapping table: in is placed on a screen of size from, and out is where it must
// land on to. Rectangles list left, top, right, bottom.
struct MapCase {
    const char* name;
    ScreenSize from;
    ScreenSize to;
    RECT in;
    RECT out;
};

TEST(ScreenFitTest, MapsBetweenScreens) {
    // The corner item shows scale, offset and rounding together. The factor is 1024 / 1920 =
    // 0.5333 and the picture is 576 rows high, so the vertical offset is (768 - 576) / 2 = 96.
    // Left 1820 becomes 970.67, rounded to 971, and top 980 becomes 522.67 + 96, rounded to 619.
    // Going from 4:3 to 16:9 the factor is 1080 / 768, the width 1440 and the side margin 240. A
    // source size of zero gives no factor, so the rectangle stays as it is.
    const MapCase cases[] = {
        {"same screen", {1920, 1080}, {1920, 1080}, {10, 20, 110, 220}, {10, 20, 110, 220}},
        {"twice the size", {1920, 1080}, {3840, 2160}, {10, 20, 110, 220}, {20, 40, 220, 440}},
        // 1024/1920 is the smaller factor; the 16:9 picture is centred in 768 rows
        {"16:9 onto 4:3", {1920, 1080}, {1024, 768}, {0, 0, 1920, 1080}, {0, 96, 1024, 672}},
        {"4:3 onto 16:9", {1024, 768}, {1920, 1080}, {0, 0, 1024, 768}, {240, 0, 1680, 1080}},
        {"corner item", {1920, 1080}, {1024, 768}, {1820, 980, 1920, 1080}, {971, 619, 1024, 672}},
        {"no source size", {0, 0}, {1024, 768}, {5, 5, 50, 50}, {5, 5, 50, 50}},
    };
    for (const MapCase& c : cases) {
        const RECT r = ScreenFit::Between(c.from, c.to).Map(c.in);
        EXPECT_EQ(r, c.out) << c.name << ": " << r.left << "," << r.top << "," << r.right << ","
                            << r.bottom;
    }
}

// One row of the shrinking table; identity states whether the fit must leave everything where it
// is.
struct WithinCase {
    const char* name;
    RECT extent;
    ScreenSize to;
    bool identity;
    RECT out;  // the extent after the fit
};

TEST(ScreenFitTest, ShrinksOnlyWhatDoesNotFit) {
    // The expected values count the screen itself as part of what must fit. An extent 400 high on
    // a 768-high screen is therefore centred as if it were 768 high: half of that is 384, the
    // offset is (768 - 384) / 2 = 192, and the bottom lands at 200 + 192 = 392. With a left edge
    // of -1024 the span is 2048 wide, so the factor is again one half and the left edge moves to
    // 0.
    const WithinCase cases[] = {
        {"fits", {100, 100, 900, 700}, {1024, 768}, true, {100, 100, 900, 700}},
        {"touches the edges", {0, 0, 1024, 768}, {1024, 768}, true, {0, 0, 1024, 768}},
        {"runs off right and bottom", {0, 0, 2048, 1536}, {1024, 768}, false, {0, 0, 1024, 768}},
        // 2048 wide, 768 high: half size, centred vertically
        {"runs off the right", {0, 0, 2048, 400}, {1024, 768}, false, {0, 192, 1024, 392}},
        {"starts left of the screen",
         {-1024, 0, 1024, 768},
         {1024, 768},
         false,
         {0, 192, 1024, 576}},
    };
    for (const WithinCase& c : cases) {
        const ScreenFit fit = ScreenFit::Within(c.extent, c.to);
        EXPECT_EQ(fit.identity(), c.identity) << c.name;
        EXPECT_EQ(fit.Map(c.extent), c.out) << c.name;
    }
}

// Builds the level that the tests below share, with symbols, banner and board all placed for a
// 1920 x 1080 screen. The board sticks out by 380 pixels on the right and 120 at the bottom, so
// scaling alone cannot make the level fit.
GradeInfo placedLevel() {
    GradeInfo level;
    level.symbol.Init(1, 2);
    level.symbol.SetBitRect(0, 0, {1000, 400, 1400, 800});
    level.symbol.SetBitRect(0, 1, {500, 400, 900, 800});
    level.symbol.layoutValid = 1;
    level.banner.rect = {0, 0, 1920, 200};
    level.banner.show = 1;
    level.notify.enabled = 1;
    level.notify.boardRect = {1500, 600, 2300, 1200};  // runs off the 1920x1080 screen too
    // Measured from the board's own corner, as are the shape points below; only boardRect and
    // shape.bounds are screen positions.
    level.notify.numbersRect = {40, 40, 760, 560};
    level.notify.shape.bounds = level.notify.boardRect;
    level.notify.shape.points = {{0, 0}, {800, 0}, {800, 600}};
    level.notify.shape.count = 3;
    return level;
}

TEST(ScreenFitTest, AppliesToEveryPlacedItemOfALevel) {
    GradeInfo level = placedLevel();
    // Both screens are 16:9, so the factor is exactly 2 with no offset, and the expected values
    // are plain doubles without rounding.
    ScreenFit::Between({1920, 1080}, {3840, 2160}).Apply(level);
    EXPECT_EQ(level.symbol.GetBitRect(0, 0), (RECT{2000, 800, 2800, 1600}));
    EXPECT_EQ(level.symbol.GetBitRect(0, 1), (RECT{1000, 800, 1800, 1600}));
    EXPECT_EQ(level.banner.rect, (RECT{0, 0, 3840, 400}));
    // The right edge at 4600 is still beyond 3840: Between converts positions but does not pull
    // anything onto the screen.
    EXPECT_EQ(level.notify.boardRect, (RECT{3000, 1200, 4600, 2400}));
    EXPECT_EQ(level.notify.shape.bounds, level.notify.boardRect);
    EXPECT_EQ(level.notify.numbersRect, (RECT{80, 80, 1520, 1120})) << "relative: scaled only";
    EXPECT_EQ(level.notify.shape.points[2], (SerialPt{1600, 1200}));

    // the off-screen board is then brought in, and the rest shrinks with it
    const ScreenFit fit = ScreenFit::Within(*PlacedExtent(level), {3840, 2160});
    // An identity fit would make the checks after Apply meaningless. The extent is now 4600 x
    // 2400, so the width decides the factor: 3840 / 4600, about 0.835.
    ASSERT_FALSE(fit.identity());
    fit.Apply(level);
    const RECT extent = *PlacedExtent(level);
    EXPECT_GE(extent.left, 0);
    EXPECT_GE(extent.top, 0);
    EXPECT_LE(extent.right, 3840);
    EXPECT_LE(extent.bottom, 2160);
    const RECT board = level.notify.boardRect;
    // Edges are rounded to whole pixels, so the 4:3 shape of the board is kept only approximately.
    EXPECT_NEAR(double(board.width()) / board.height(), 800.0 / 600.0, 0.01);
}

TEST(ScreenFitTest, NothingPlacedHasNoExtent) {
    GradeInfo level;  // automatic symbol layout, no banner, no board
    // The result is an empty optional, so it may be dereferenced only for a level that has
    // something placed.
    EXPECT_FALSE(PlacedExtent(level).has_value());
}

TEST(ScreenFitTest, NumbersAreaFollowsAResizedBoard) {
    const RECT area{40, 30, 760, 570};
    // Each axis has its own factor, unlike ScreenFit with its single scale. In the next case the
    // width doubles and the height stays, so 40 and 760 become 80 and 1520 while 30 and 570 do not
    // change.
    EXPECT_EQ(ScaleInside(area, {800, 600}, {400, 300}), (RECT{20, 15, 380, 285}));
    EXPECT_EQ(ScaleInside(area, {800, 600}, {1600, 600}), (RECT{80, 30, 1520, 570}));
    EXPECT_EQ(ScaleInside(area, {0, 0}, {400, 300}), area) << "no old size: left alone";
}

// Gives each test a scheme really saved on disk, in a directory of its own, because the screen
// note lies beside that file and AdoptScreen rewrites it.
class ScreenNoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tavo-screen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory name can recur in a later run, so leftovers, including an old note, are
        // cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        status_.programDir = dir_.string();
        status_.levels.push_back(std::make_unique<GradeInfo>(placedLevel()));
        status_.lastLevelIndex = 0;
        // Comes last, once the directory and the level are set, so that the file holds the placed
        // level.
        ASSERT_TRUE(status_.SaveScheme(kWorkingSchemeName));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string scheme() const { return status_.schemeFilePath(); }

    fs::path dir_;
    TavoStatus status_;
};

TEST_F(ScreenNoteTest, ReadsWhatItWritesAndRefusesDamage) {
    // Saving the scheme in SetUp does not create a note by itself.
    EXPECT_FALSE(ReadScreenNote(scheme()).has_value());
    ASSERT_TRUE(WriteScreenNote(scheme(), {1920, 1080}));
    EXPECT_EQ(ReadScreenNote(scheme()), (ScreenSize{1920, 1080}));
    // In turn: empty, no height, zero width, negative numbers, trailing text, and a width above
    // the accepted range. Each write truncates the file, so nothing of the previous note remains.
    for (const char* damaged : {"", "1920", "0x1080", "-5x5", "1920x1080junk", "99999x5"}) {
        std::ofstream(ScreenNotePath(scheme()), std::ios::binary) << damaged;
        EXPECT_FALSE(ReadScreenNote(scheme()).has_value()) << damaged;
    }
}

TEST_F(ScreenNoteTest, AdoptingAScreenScalesSavesAndNotes) {
    ASSERT_TRUE(WriteScreenNote(scheme(), {1920, 1080}));
    // Scaling by 0.5333 alone would leave the board's right edge near 1227, past 1024. The extent
    // checks below therefore also need the shrinking step.
    ASSERT_TRUE(AdoptScreen(status_, scheme(), {1024, 768}));
    EXPECT_EQ(ReadScreenNote(scheme()), (ScreenSize{1024, 768}));
    // A second status read from the file shows that the new layout was saved, not just changed in
    // memory.
    TavoStatus reread;
    reread.programDir = dir_.string();
    reread.LoadStatus(scheme());
    ASSERT_FALSE(reread.levels.empty());
    EXPECT_EQ(reread.levels[0]->symbol.GetBitRect(0, 0),
              status_.levels[0]->symbol.GetBitRect(0, 0));
    const RECT extent = *PlacedExtent(*reread.levels[0]);
    EXPECT_GE(extent.left, 0);
    EXPECT_GE(extent.top, 0);
    EXPECT_LE(extent.right, 1024);
    EXPECT_LE(extent.bottom, 768);

    // the same screen again changes nothing and writes nothing
    const auto written = fs::last_write_time(scheme());
    // Success is still reported when the note already names this screen, but the scheme file keeps
    // its write time.
    ASSERT_TRUE(AdoptScreen(status_, scheme(), {1024, 768}));
    EXPECT_EQ(fs::last_write_time(scheme()), written);
}

TEST_F(ScreenNoteTest, AFittingLayoutWithoutANoteIsKeptAndNoted) {
    GradeInfo& level = *status_.levels[0];
    // Replaces the board that runs off the screen with one that fits, so there is no reason left
    // to shrink the level.
    level.notify.boardRect = {100, 100, 900, 700};
    level.notify.shape.bounds = level.notify.boardRect;
    // level refers to the object inside status_, so a copy is needed to compare with after
    // AdoptScreen.
    const GradeInfo before = level;
    ASSERT_TRUE(AdoptScreen(status_, scheme(), {1920, 1080}));
    EXPECT_EQ(level, before);
    EXPECT_EQ(ReadScreenNote(scheme()), (ScreenSize{1920, 1080}));
}

}  // namespace
}  // namespace tavo
