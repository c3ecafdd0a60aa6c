/*
 * Fixes the stored bytes and the behaviour of the single records that make up a level and the
 * options. Expected bytes are put together from small helpers and compared with what test::store
 * writes; test::load then shows what a program sees after reading. Both use /opt/tavo as the
 * program folder unless told otherwise, so paths inside it shrink on storing and are full again
 * after loading. The remaining tests cover rules outside the format, such as symbol lookup,
 * comparing backgrounds and copying levels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ModelTestUtil.h"
#include "model/GradeInfo.h"
#include "model/LotteryNotify.h"
#include "model/OtherOption.h"
#include "model/Presentation.h"

namespace tavo {
namespace {

using test::ascii;
using test::Bytes;
using test::cat;
using test::hex;
using test::le32;

// Four bytes per value and no count in front, unlike a stored list.
Bytes ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (std::int32_t v : values) {
        const Bytes b = le32(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// One length byte is right for fewer than 255 characters; longer strings need another prefix.
Bytes str(const std::string& s) {
    return cat({Bytes{std::uint8_t(s.size())}, ascii(s)});
}

TEST(Records, ByteExamples) {
    GradeBase base;
    LotteryTakeStyle style;
    style.stopStyle = 2;
    TakedNu none;
    LotteryBanner banner;
    LotteryMask mask;
    // The default text is not empty, so it is cleared to get the shortest record: a zero length
    // byte and a zero 16-bit list count.
    mask.maskText.clear();
    char seven = '7';
    struct Case {
        const char* what;
        Bytes actual;
        Bytes expected;
    };
    // The first case starts with 13 hex, which is 19, the length of "Default prize level". The six
    // numbers after it follow without names or separators, so swapping two fields in serialize
    // would break existing files.
    const Case cases[] = {
        {"default GradeBase", test::store(base),
         cat({hex("13"), ascii("Default prize level"), ints({1, 1, 0, 0, 500, 800})})},
        {"level without winners", test::store(none), hex("00 00 00 00 00 00")},
        {"stop style 2", test::store(style), hex("00 00 00 00 02 00 00 00")},
        {"default banner", test::store(banner),
         cat({ints({0}), str("DefBan.swf"), ints({20, 20, 200, 100})})},
        {"empty mask text", test::store(mask), hex("00 00 00")},
        {"start character",
         [&] {
             Archive a("");
             a.io(seven);
             return a.takeBytes();
         }(),
         hex("37")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

TEST(Records, PathFieldsStoreRelativeAndLoadFull) {
    struct Case {
        std::string held;
        std::string stored;
        std::string loaded;
    };
    // Paths outside the folder and those with a drive letter are stored in full. The last case is
    // relative but has a backslash, which survives both storing and loading.
    const Case cases[] = {
        {"/opt/tavo/DefBan.swf", "DefBan.swf", "/opt/tavo/DefBan.swf"},
        {"DefBan.swf", "DefBan.swf", "/opt/tavo/DefBan.swf"},
        {"/opt/tavo/media/b.swf", "media/b.swf", "/opt/tavo/media/b.swf"},
        {"D:\\Media\\b.swf", "D:\\Media\\b.swf", "D:\\Media\\b.swf"},
        {"/srv/media/b.swf", "/srv/media/b.swf", "/srv/media/b.swf"},
        {"/opt/tavo2/b.swf", "/opt/tavo2/b.swf", "/opt/tavo2/b.swf"},
        {"media\\b.swf", "media\\b.swf", "/opt/tavo/media\\b.swf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        LotteryBanner banner;
        banner.file = c.held;
        const Bytes bytes = test::store(banner);
        EXPECT_EQ(bytes, cat({ints({0}), str(c.stored), ints({20, 20, 200, 100})}));
        const LotteryBanner back = test::load<LotteryBanner>(bytes);
        EXPECT_EQ(back.file, c.loaded);
        // The held path may have changed from "DefBan.swf" to its full form, yet saving again has
        // to give the same bytes, or files would change with each load and save.
        LotteryBanner again = back;
        EXPECT_EQ(test::store(again), bytes);
    }
}

TEST(Records, SymbolLayoutOfTwoRowsOfThree) {
    LotterySym sym;
    sym.Init(2, 3);
    // An empty cell is 22 zero bytes: a count of 4, a rectangle of 16 and an empty point list of
    // 2.
    const Bytes bit = Bytes(4 + 16 + 2, 0);
    // The row class gets index 1, the first row 2 and the cell class 3, so the second and third
    // cells refer to their class as 03 80.
    const Bytes firstRow = cat({hex("FF FF 01 00 0F 00"), ascii("SymBitDataArray"), ints({3}),
                                hex("03 00"), hex("FF FF 01 00 0D 00"), ascii("SerialPtArray"), bit,
                                hex("03 80"), bit, hex("03 80"), bit});
    // Both classes are known by now, so the second row has no descriptions and starts with the
    // reference 01 80.
    const Bytes secondRow = cat(
        {hex("01 80"), ints({3}), hex("03 00 03 80"), bit, hex("03 80"), bit, hex("03 80"), bit});
    // Ahead of the rows come the level's movie, the layout flag and three empty file names, one
    // per symbol position.
    const Bytes expected = cat(
        {str("DefSym.swf"), ints({0}), hex("03 00 00 00 00"), hex("02 00"), firstRow, secondRow});
    EXPECT_EQ(test::store(sym), expected);

    const LotterySym back = test::load<LotterySym>(expected);
    EXPECT_EQ(back.RowCount(), 2);
    EXPECT_EQ(back.BitCount(), 3);
    EXPECT_EQ(back.bitFiles.size(), 3u);
}

TEST(Records, SymbolLayoutAccess) {
    LotterySym sym;
    sym.Init(2, 3);
    sym.layoutValid = 1;
    sym.SetBitRect(1, 2, RECT{1, 2, 3, 4});
    // A write outside the layout leaves layoutValid alone, unlike the reads further down.
    sym.SetBitRect(5, 0, RECT{9, 9, 9, 9});  // no such row: ignored
    EXPECT_EQ(sym.GetBitRect(1, 2), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(sym.layoutValid, 1);
    // A read outside the layout returns an empty rectangle and also clears layoutValid, so a
    // getter changes the record here.
    EXPECT_EQ(sym.GetBitRect(2, 0), RECT{});
    EXPECT_EQ(sym.layoutValid, 0);
    // The flag is set again so that the position case is proved separately from the row case.
    sym.layoutValid = 1;
    EXPECT_EQ(sym.GetBitRect(0, 3), RECT{});
    EXPECT_EQ(sym.layoutValid, 0);

    sym.Reset();
    EXPECT_EQ(sym.RowCount(), 0);
    EXPECT_EQ(sym.BitCount(), 0);
    EXPECT_TRUE(sym.bitFiles.empty());
}

TEST(Records, SymbolFileFallsBackToTheLevelMovie) {
    const auto dir = std::filesystem::temp_directory_path() / "tavo-symfile-test";
    std::filesystem::create_directories(dir);
    // This is the one file created. DefSym.swf does not exist here, so the results below show that
    // the fallback path is returned without a check that it is there.
    std::ofstream(dir / "Seven.swf") << "x";
    const std::string programDir = dir.string();

    LotterySym sym;
    sym.Init(1, 3);
    sym.bitFiles[0] = "gone.swf";
    sym.bitFiles[1] = "seven.swf";  // found by case-insensitive match
    // Three ways lead to the level's movie: an index past the list, a named file that is missing,
    // and an empty name.
    EXPECT_EQ(sym.GetSymbolFile(5, programDir), programDir + "/DefSym.swf");
    EXPECT_EQ(sym.GetSymbolFile(0, programDir), programDir + "/DefSym.swf");
    // The match ignores case, but the returned path keeps the stored spelling "seven.swf" and not
    // the one on disk.
    EXPECT_EQ(sym.GetSymbolFile(1, programDir), programDir + "/seven.swf");
    EXPECT_EQ(sym.GetSymbolFile(2, programDir), programDir + "/DefSym.swf");
    std::filesystem::remove_all(dir);
}

TEST(Records, BackgroundDiffers) {
    LotteryBg a;
    LotteryBg b;
    b.color = RGB(1, 2, 3);
    EXPECT_FALSE(a.Differs(b));  // stretch: the colour does not show
    // Both records switch mode together, so the colour is the one difference left, and in this
    // mode it shows.
    a.displayMode = b.displayMode = kCenter;
    EXPECT_TRUE(a.Differs(b));
    // Copying a back removes the earlier difference, so the next check rests on the file name
    // alone.
    b = a;
    b.file = "defbg.swf";
    EXPECT_TRUE(a.Differs(b));
    b = a;
    b.displayMode = kTile;
    EXPECT_TRUE(a.Differs(b));
}

TEST(Records, OptionsDefaultBytes) {
    OtherOption options;
    const Bytes bytes = test::store(options);
    const Bytes expected =
        cat({ints({1, 1, 0}), hex("30"), str("WinningNumbers.txt"), ints({0, 0}),
             str("WinningNumbers.txt"), ints({2, 1}),
             hex("68 00 01 20 00 6A 00 01 0D 00 EB 03 09 53 00 66 00 09 56 00 03 00 09 51 00")});
    EXPECT_EQ(bytes, expected);

    const OtherOption back = test::load<OtherOption>(bytes);
    // Both output names are stored without a folder and gain the program folder on loading.
    EXPECT_EQ(back.outputFile, "/opt/tavo/WinningNumbers.txt");
    EXPECT_EQ(back.autoOutputFile, "/opt/tavo/WinningNumbers.txt");
    EXPECT_EQ(back.accel, options.accel);
}

TEST(Records, OptionsEndingInsideTheKeysAreIncompatible) {
    OtherOption options;
    options.showButtons = 0;
    options.mouseMode = 1;
    Bytes bytes = test::store(options);
    // The options end with 25 bytes of key data, so taking 7 away cuts inside it and leaves the
    // earlier fields whole.
    bytes.resize(bytes.size() - 7);

    OtherOption back;
    Archive in(bytes, "/opt/tavo");
    // serialize is called directly because test::load would lose the record when the exception
    // passes through. Fields read before the failure keep their new values; nothing is rolled
    // back.
    EXPECT_THROW(back.serialize(in), ArchiveError);
    EXPECT_EQ(back.showButtons, 0);
    EXPECT_EQ(back.mouseMode, 1);
}

TEST(Records, BoardFontBytes) {
    LOGFONT font = DefaultBoardFont();
    Archive out("");
    out.ioFont(font);
    // The numeric fields take 2 + 8 + 1 + 4 + 5 + 8 = 28 bytes, and the face name follows with its
    // length byte.
    EXPECT_EQ(out.bytes(), cat({hex("00 00"), ints({0, 44}), hex("00"), ints({0}),
                                hex("00 00 00 00 00"), ints({700, 0}), hex("05 41 72 69 61 6C")}));
}

TEST(Records, LongFaceNameKeepsThirtyOneCharacters) {
    const std::string name(40, 'F');
    // The 28 zero bytes fill the numeric fields, so the name starts where the reader expects it.
    const Bytes bytes = cat({Bytes(28, 0), str(name)});
    LOGFONT font;
    font.lfWeight = 123;  // loading starts from a zeroed LOGFONT
    Archive in(bytes, "");
    in.ioFont(font);
    // The last nine of the 40 characters are dropped without an error.
    EXPECT_EQ(font.faceName(), std::string(31, 'F'));
    EXPECT_EQ(font.lfWeight, 0);
}

TEST(Records, DefaultBoardLayout) {
    LotteryNotify notify;
    const Bytes bytes = test::store(notify);
    // The cached shape comes last: count 0, an empty rectangle and an empty point list.
    const Bytes shape = Bytes(22, 0);
    EXPECT_TRUE(std::equal(shape.begin(), shape.end(), bytes.end() - 22));
    // The title sits after four ints, two rectangles, two colours and two file names.
    const std::size_t titleAt = 16 + 32 + 8 + 1 + 11 + 1 + 13;
    // This adds up to 82. The 1 before 11 and before 13 is the length byte of each file name, so a
    // longer default name would move the title.
    EXPECT_EQ(bytes[titleAt], 0x00);
    // Each 34 is a font: 28 bytes of numbers plus 6 for the length byte and "Arial". The whole
    // record comes to 225 bytes.
    EXPECT_EQ(bytes.size(), titleAt + 1 + 16 + 34 + 32 + 34 + 4 + 22);
}

TEST(Records, BoardRoundTripsWithShapeAndFonts) {
    LotteryNotify notify;
    notify.title = "First prize";
    // Negative heights are valid and the sign has to survive storing.
    notify.numberFont.lfHeight = -30;
    notify.numberFont.lfItalic = 1;
    notify.numberFont.lfCharSet = 134;
    notify.numberFont.setFaceName("DejaVu Sans");
    notify.titleFont.lfWeight = 400;
    // A face name outside ASCII, given as UTF-8 bytes, must come back byte for byte.
    notify.titleFont.setFaceName("\xE9\xBB\x91\xE4\xBD\x93");
    notify.shape.bounds = RECT{0, 0, 300, 200};
    notify.shape.points = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
    // The count is kept apart from the point list, so it has to be set to match the four points.
    notify.shape.count = 4;
    notify.boardRect = RECT{10, 20, 310, 220};
    notify.numbersRect = RECT{5, 5, 295, 195};
    notify.numberColor = RGB(1, 2, 3);

    const Bytes bytes = test::store(notify);
    LotteryNotify back = test::load<LotteryNotify>(bytes);
    EXPECT_EQ(back.shapeFile, "/opt/tavo/DefBBSkin.bmp");
    // Loading turned these file names into full paths, so they differ from the originals by
    // design. They are made equal to let the comparison cover the other fields.
    back.shapeFile = notify.shapeFile = "x";
    back.bgFile = notify.bgFile = "y";
    EXPECT_EQ(back, notify);
}

TEST(Records, WinnersList) {
    TakedNu taken;
    for (std::uint32_t i : {0u, 1u, 7u}) {
        EXPECT_FALSE(taken.Contains(i));
    }
    taken.Add(7);
    taken.Add(3);
    EXPECT_TRUE(taken.Contains(7));
    EXPECT_TRUE(taken.Contains(3));
    EXPECT_FALSE(taken.Contains(0));
    EXPECT_EQ(taken.count, 2);
    // Winners stay in the order they were added and are not sorted by number: 3 comes after 7.
    EXPECT_EQ(taken.items[1], (SUINT{3, 1}));

    GradeInfo level;
    level.base.quantity = 2;
    level.taken = taken;
    // Two winners against a quantity of 2 finish the level. Clear empties the list and its count,
    // which opens the level again.
    EXPECT_TRUE(level.finished());
    level.taken.Clear();
    EXPECT_EQ(level.taken.count, 0);
    EXPECT_FALSE(level.finished());
}

TEST(Records, CopyingALevelKeepsTheTargetSounds) {
    GradeInfo source;
    source.base.name = "Grand prize";
    source.taken.Add(42);
    source.sound.rollSound = "other.wav";
    source.sound.rollLoop = 0;
    source.mask.AddMaskBit(1);
    source.notify.titleFont.setFaceName("Serif");

    GradeInfo target;
    target.sound.boardSound = "mine.wav";
    // A copy is taken before the assignment, since comparing the target with itself afterwards
    // would prove nothing.
    const LottrySound keep = target.sound;
    target = source;
    EXPECT_EQ(target.sound, keep);
    // Once the sounds are copied by hand the two levels are equal, which shows that assignment
    // left out nothing else.
    target.sound = source.sound;
    EXPECT_EQ(target, source);

    // The reference makes this a self-assignment that compilers do not warn about; the level must
    // keep its contents.
    GradeInfo& self = target;
    target = self;
    EXPECT_EQ(target.base.name, "Grand prize");

    const GradeInfo copy(source);  // a copy for editing carries the sounds
    EXPECT_EQ(copy, source);
}

}  // namespace
}  // namespace tavo
