// Values and sizes read from files are held to what the program can use.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "ModelTempDir.h"
#include "model/FileIO.h"
#include "model/ModelBounds.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo {
namespace {

// The level as the program reads it back after `change` was saved.
GradeInfo readBack(const std::function<void(GradeInfo&)>& change) {
    TavoStatus saved;
    // Saving and reading use the same folder, because paths inside it are stored relative to it
    // and made full again on reading.
    saved.programDir = "/opt/tavo";
    saved.levels.push_back(std::make_unique<GradeInfo>());
    change(*saved.levels[0]);
    TavoStatus read;
    read.programDir = saved.programDir;
    read.readSchemeBytes(saved.schemeBytes());
    // What is read is in range, so it saves and reads back unchanged.
    TavoStatus again;
    again.programDir = saved.programDir;
    again.readSchemeBytes(read.schemeBytes());
    // One pass must be enough: if a corrected value were still out of range or upset another
    // limit, the second reading would change it and the bytes would differ.
    EXPECT_EQ(again.schemeBytes(), read.schemeBytes());
    // Returned by value, since the level belongs to a status that ends with this function.
    return *read.levels[0];
}

TEST(Bounds, ExtremeLevelValuesAreClamped) {
    struct Case {
        const char* name;
        std::function<void(GradeInfo&)> change;
        std::function<bool(const GradeInfo&)> inRange;
    };
    // Plain numbers move to the nearest limit, but data that makes no sense as a whole is dropped:
    // a symbol layout of 100000 rows loads as no rows at all, and an outline count of 7 without
    // any points becomes 0.
    const Case cases[] = {
        {"rows on screen 100000",
         [](GradeInfo& g) {
             // Rows on screen are also held to the number of winners, as the next case shows with
             // 5 cut to 3. A quantity of 1000 keeps that rule out of the way, so that the fixed
             // maximum is what applies.
             g.base.quantity = 1000;
             g.base.onScreen = 100000;
         },
         [](const GradeInfo& g) { return g.base.onScreen == bounds::kMaxRowsOnScreen; }},
        {"more rows than winners",
         [](GradeInfo& g) {
             g.base.quantity = 3;
             g.base.onScreen = 5;
         },
         [](const GradeInfo& g) { return g.base.onScreen == 3; }},
        {"rows on screen negative", [](GradeInfo& g) { g.base.onScreen = -3; },
         [](const GradeInfo& g) { return g.base.onScreen == 1; }},
        {"numbers per line", [](GradeInfo& g) { g.notify.perLine = INT_MAX; },
         [](const GradeInfo& g) { return g.notify.perLine == bounds::kMaxPerLine; }},
        {"no numbers per line", [](GradeInfo& g) { g.notify.perLine = 0; },
         [](const GradeInfo& g) { return g.notify.perLine == 1; }},
        {"line space", [](GradeInfo& g) { g.notify.lineSpace = INT_MAX; },
         [](const GradeInfo& g) { return g.notify.lineSpace == bounds::kMaxLineSpace; }},
        {"scroll speed", [](GradeInfo& g) { g.notify.scrollSpeed = INT_MIN; },
         [](const GradeInfo& g) { return g.notify.scrollSpeed == 0; }},
        {"board rectangle",
         [](GradeInfo& g) {
             // Both ends are tried because the limit is symmetric about zero. INT_MIN has no
             // positive counterpart in an int, so a clamp that negates the value first would
             // overflow.
             g.notify.boardRect = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         },
         [](const GradeInfo& g) {
             return g.notify.boardRect.right == bounds::kMaxCoordinate &&
                    g.notify.boardRect.left == -bounds::kMaxCoordinate;
         }},
        {"font height", [](GradeInfo& g) { g.notify.numberFont.lfHeight = INT_MIN; },
         [](const GradeInfo& g) { return g.notify.numberFont.lfHeight == -bounds::kMaxFontSize; }},
        {"symbol layout of 100000 rows", [](GradeInfo& g) { g.symbol.Init(100000, 2); },
         [](const GradeInfo& g) { return g.symbol.rows.empty() && g.symbol.layoutValid == 0; }},
        {"symbol rectangle",
         [](GradeInfo& g) {
             // The layout has to exist first, since setting a rectangle outside it is ignored and
             // there would be nothing to clamp.
             g.symbol.Init(1, 1);
             g.symbol.SetBitRect(0, 0, {0, 0, INT_MAX, 10});
         },
         [](const GradeInfo& g) {
             return g.symbol.rows[0].bits[0].bounds.right == bounds::kMaxCoordinate;
         }},
        {"outline count", [](GradeInfo& g) { g.notify.shape.count = 7; },
         [](const GradeInfo& g) { return g.notify.shape.count == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.inRange(readBack(c.change)));
    }
    // Values in range are kept as they are.
    EXPECT_EQ(readBack([](GradeInfo&) {}), GradeInfo());
}

TEST(Bounds, DigitCountOutOfRangeIsRescanned) {
    // The values are far too large, negative and just one above the limit, the last to catch a
    // comparison that is off by one.
    for (int digits : {100000, -1, bounds::kMaxNumberLength + 1}) {
        TavoStatus saved;
        saved.numberBase.digitCount = digits;
        saved.numberBase.numberCount = 100000;
        TavoStatus read;
        read.readStatusBytes(saved.statusBytes());
        // An unusable digit count becomes 0 and not the nearest limit, because a clamped length
        // would look like a real one. The number count beside it is left alone.
        EXPECT_EQ(read.numberBase.digitCount, 0) << digits;
        EXPECT_EQ(read.numberBase.numberCount, 100000);
    }
}

TEST(Bounds, OversizedFilesAreRefusedBeforeTheyAreRead) {
    test::TempDir dir;
    // Sparse: 30 GB that take no disk space.
    for (const char* name : {kStatusFileName, kWorkingSchemeName}) {
        const int fd = ::open(dir.file(name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // Extending a file this way sets its length without writing data. The shift is done in
        // off_t because 30 << 30 does not fit a 32-bit int.
        ASSERT_EQ(::ftruncate(fd, off_t{30} << 30), 0);
        ::close(fd);
    }
    // Too large and cannot be opened are separate results, so a caller can tell a damaged file
    // from one that is absent.
    EXPECT_EQ(ReadWholeFile(dir.file(kStatusFileName)).result, ReadResult::TooLarge);
    EXPECT_EQ(ReadWholeFile(dir.file("missing")).result, ReadResult::CannotOpen);

    // The recorder has to exist before LoadStatus runs, or there would be no record of the
    // messages to compare.
    MessageRecorder messages;
    TavoStatus status;
    status.programDir = dir.path();
    status.LoadStatus();
    // The status file and the working scheme are judged separately: the first failure does not
    // keep the second file from being looked at and reported.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{kIncompatibleMessage, kIncompatibleMessage}));
    // With neither file usable, the program still starts with one level and not with an empty
    // list.
    EXPECT_EQ(status.levels.size(), 1u);
    // Kept for inspection, never deleted.
    EXPECT_TRUE(dir.exists(std::string(kStatusFileName) + ".bad"));
    EXPECT_TRUE(dir.exists(std::string(kWorkingSchemeName) + ".bad"));
}

}  // namespace
}  // namespace tavo
