/*
 * Pins the byte format of stored strings, counts and object lists, and checks that damaged input
 * ends in ArchiveError. An Archive made from a directory alone writes and one made from bytes
 * reads, while the same io calls serve both directions. Classes and objects in a list share one
 * running sequence of index numbers, so the expected references depend on the order in which
 * things are stored. Some tests compare written bytes with hand-made hex, others feed the reader
 * bytes that the writer would not produce.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTestUtil.h"
#include "model/Archive.h"
#include "model/GradeInfo.h"
#include "model/TavoStatus.h"

namespace tavo {
namespace {

using test::ascii;
using test::Bytes;
using test::cat;
using test::hex;
using test::le32;

// Counts matches at any byte offset, overlapping ones included, because the search resumes one
// byte after each hit. It knows nothing of record borders, so the test data must not contain the
// pattern by chance.
std::size_t countOf(const Bytes& hay, const Bytes& needle) {
    std::size_t n = 0;
    for (auto it = hay.begin();
         (it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end(); ++it) {
        ++n;
    }
    return n;
}

TEST(Archive, StringLengthPrefixes) {
    struct Case {
        std::size_t length;
        const char* prefix;
    };
    // Up to 254 one byte holds the length. From 255 an FF is followed by a 16-bit length, low byte
    // first. 0xFFFE cannot use that form, because FF FE FF announces a wide string, so from there
    // on FF FF FF is followed by 32 bits: 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {0xFFFD, "FF FD FF"},
        {0xFFFE, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        Archive out("");
        out.io(text);
        const Bytes expected = cat({hex(c.prefix), Bytes(c.length, 'a')});
        EXPECT_EQ(out.bytes(), expected);

        std::string back;
        Archive in(expected, "");
        in.io(back);
        EXPECT_EQ(back, text);
        // Nothing may be left over: a prefix read with the wrong width would shift whatever field
        // follows it.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(Archive, CountItems) {
    struct Case {
        std::size_t count;
        const char* bytes;
    };
    // Counts have no wide-string mark to avoid, so 65534 still fits the 16-bit form. FF FF is the
    // escape to a 32-bit count, which is why 65535 itself needs the long form.
    const Case cases[] = {
        {0, "00 00"}, {65534, "FE FF"}, {65535, "FF FF FF FF 00 00"}, {70000, "FF FF 70 11 01 00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::size_t n = c.count;
        Archive out("");
        out.ioCount(n);
        const Bytes bytes = out.takeBytes();
        EXPECT_EQ(bytes, hex(c.bytes));

        Archive in(bytes, "");
        // Starting from 1 makes the zero case meaningful: a read that left the variable alone
        // would be noticed.
        std::size_t back = 1;
        in.ioCount(back, 0);
        EXPECT_EQ(back, c.count);
    }
}

TEST(Archive, WideStringIsReadAsUtf8) {
    // U+4E2D, 'A', U+1F600 as a surrogate pair.
    const Bytes bytes = hex("FF FE FF 04 2D 4E 41 00 3D D8 00 DE");
    // After the mark FF FE FF, the 04 counts UTF-16 units, not characters: the surrogate pair
    // takes two of them. The three characters become 3 + 1 + 4 = 8 bytes of UTF-8.
    std::string text;
    Archive in(bytes, "");
    in.io(text);
    EXPECT_EQ(text,
              "\xE4\xB8\xAD"
              "A"
              "\xF0\x9F\x98\x80");
}

TEST(Archive, ListOfSixtyFiveThousandWinners) {
    // The two sizes lie on either side of the switch from the short to the long count form.
    for (std::size_t n : {65534u, 65535u}) {
        TakedNu taken;
        for (std::uint32_t i = 0; i < n; ++i) {
            taken.Add(i);
        }
        const Bytes bytes = test::store(taken);
        const Bytes head = n == 65534 ? hex("FE FF") : hex("FF FF FF FF 00 00");
        // The four bytes skipped are the record's own count of winners, which is stored ahead of
        // the list and its count.
        EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin() + 4)) << n;
        EXPECT_EQ(test::load<TakedNu>(bytes), taken);
    }
}

// Two levels: the first carries the class description, the second a class reference.
TEST(Archive, LevelListClassDescriptionThenReference) {
    TavoStatus status;
    status.levels.push_back(std::make_unique<GradeInfo>());
    status.levels.push_back(std::make_unique<GradeInfo>());
    const Bytes bytes = status.schemeBytes();
    // Two entries, then FF FF for a class not seen before, schema 1, a name length of 9 and the
    // name.
    const Bytes head = cat({hex("02 00 FF FF 01 00 09 00"), ascii("GradeInfo")});
    ASSERT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    GradeInfo level;
    // Storing a level by itself writes its body without a class tag, so the size tells where the
    // tag of the second level begins.
    const std::size_t bodySize = test::store(level).size();
    // The tag is 0x8001 with the low byte first: the high bit says class, the rest is index 1.
    EXPECT_EQ(bytes[head.size() + bodySize], 0x01);
    EXPECT_EQ(bytes[head.size() + bodySize + 1], 0x80);
}

TEST(Archive, FirstSuintDescribedOnceThenReferenced) {
    TavoStatus status;
    // Each level gets two winners and one mask bit, which makes six SUINT records in the scheme.
    // The first carries the class description and the other five refer to it, although they are
    // spread over two levels and two kinds of list.
    for (int i = 0; i < 2; ++i) {
        auto level = std::make_unique<GradeInfo>();
        level->taken.Add(10 + i);
        level->taken.Add(20 + i);
        level->mask.AddMaskBit(1);
        status.levels.push_back(std::move(level));
    }
    const Bytes bytes = status.schemeBytes();
    EXPECT_EQ(countOf(bytes, cat({hex("FF FF 01 00 05 00"), ascii("SUINT")})), 1u);
    // GradeInfo is class 1 and the first level object 2, so SUINT becomes class 3.
    EXPECT_EQ(countOf(bytes, hex("03 80")), 5u);
}

// Past 0x7FFF entries, a class first described there is referred to by FF 7F + dword.
TEST(Archive, BigClassReference) {
    TavoStatus status;
    auto winners = std::make_unique<GradeInfo>();
    // The winners are there to use up index numbers, so that the class described after them lies
    // beyond what the 15 bits of a short reference can hold.
    for (std::uint32_t i = 0; i < 40000; ++i) {
        winners->taken.Add(i);
    }
    auto shaped = std::make_unique<GradeInfo>();
    shaped->notify.shape.points = {{1, 2}, {3, 4}, {5, 6}};
    shaped->notify.shape.count = 3;
    status.levels.push_back(std::move(winners));
    status.levels.push_back(std::move(shaped));
    const Bytes bytes = status.schemeBytes();

    // GradeInfo 1, level 2, SUINT 3, winners 4..40003, second level 40004: SerialPt is 40005.
    const Bytes bigRef = cat({hex("FF 7F"), le32(std::int32_t(40005u | 0x80000000u))});
    // Of the three points the first describes the class and the other two refer to it. The
    // reference is 40005 with the top bit set, stored as 45 9C 00 80.
    EXPECT_EQ(countOf(bytes, bigRef), 2u);

    TavoStatus back;
    back.readSchemeBytes(bytes);
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[0]->taken, status.levels[0]->taken);
    EXPECT_EQ(back.levels[1]->notify.shape, status.levels[1]->notify.shape);
    // Writing the loaded scheme again must give the same bytes, which shows that reading assigned
    // the same index numbers as writing.
    EXPECT_EQ(back.schemeBytes(), bytes);
}

// Forms the Windows program never writes but a reader accepts: back references to an
// object and the big form of small indexes.
TEST(Archive, ReferenceFormsAreResolved) {
    // This entry makes SUINT class 1 and the winner object 2. Its body of 1 and 7 loads as
    // SUINT{7, 1}.
    const Bytes first = cat({hex("FF FF 01 00 05 00"), ascii("SUINT"), le32(1), le32(7)});
    // An object reference has no body of its own and repeats winner 2. A class reference has the
    // top bit set, as in 0x80000001, and must be followed by a new body. In the big form FF 7F
    // announces that 32 bits follow in place of 16.
    const struct {
        const char* what;
        const char* second;  // the second of two winners
    } cases[] = {
        {"object reference", "02 00"},
        {"big object reference", "FF 7F 02 00 00 00"},
        {"big class reference", "FF 7F 01 00 00 80 01 00 00 00 07 00 00 00"},
    };
    for (const auto& c : cases) {
        const TakedNu taken =
            test::load<TakedNu>(cat({le32(2), hex("02 00"), first, hex(c.second)}));
        ASSERT_EQ(taken.items.size(), 2u) << c.what;
        EXPECT_EQ(taken.items[1], (SUINT{7, 1})) << c.what;
    }
}

// A scheme whose level list repeats its first level by reference, `copies` times.
Bytes schemeWithRepeatedLevel(std::size_t copies) {
    TavoStatus status;
    status.levels.push_back(std::make_unique<GradeInfo>());
    for (std::uint32_t i = 0; i < 1000; ++i) {
        status.levels[0]->taken.Add(i);
    }
    const Bytes bytes = status.schemeBytes();
    OtherOption options;
    // The options come last in a scheme, so taking their size off the end gives the position just
    // behind the level list, where the extra entries must go.
    const std::size_t optionsAt = bytes.size() - test::store(options).size();
    Bytes out = hex("00 00");
    // Just the low byte of the count is set, so 1 + copies must stay below 256. The original two
    // count bytes are left out of the copy that follows.
    out[0] = std::uint8_t(1 + copies);
    out.insert(out.end(), bytes.begin() + 2, bytes.begin() + std::ptrdiff_t(optionsAt));
    for (std::size_t i = 0; i < copies; ++i) {
        out.push_back(0x02);  // the first level is object 2
        out.push_back(0x00);
    }
    out.insert(out.end(), bytes.begin() + std::ptrdiff_t(optionsAt), bytes.end());
    return out;
}

TEST(Archive, BackReferencesCannotMultiplyTheFile) {
    TavoStatus few;
    // A few references are legitimate, and each yields a complete level with all 1000 winners.
    few.readSchemeBytes(schemeWithRepeatedLevel(2));
    ASSERT_EQ(few.levels.size(), 3u);
    EXPECT_EQ(few.levels[2]->taken, few.levels[0]->taken);

    TavoStatus many;
    // Here 400 extra bytes would unfold into 200 more levels with 200000 winners, so the reader
    // has to limit what references may expand to, not just the size of the input.
    EXPECT_THROW(many.readSchemeBytes(schemeWithRepeatedLevel(200)), ArchiveError);
}

// Winner lists that make the file incompatible, each with what breaks it.
TEST(Archive, ReadErrors) {
    const Bytes suintClass = cat({hex("FF FF 01 00 05 00"), ascii("SUINT")});
    const Bytes suintBody = cat({le32(1), le32(7)});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The bytes start with the record's count of winners, then the 16-bit list count, then the
    // entries. Several cases differ from valid input in one detail: 01 00 names class 1 where an
    // object is needed, and 02 80 asks for a class at index 2, where the first winner sits. The
    // two count cases have well-formed entries and fail because the record's count and the list
    // disagree.
    const Case cases[] = {
        {"file ends inside the count", hex("01 00")},
        {"file ends inside the class name", cat({le32(1), hex("01 00 FF FF 01 00 05 00 53 55")})},
        {"file ends inside the body", cat({le32(1), hex("01 00"), suintClass, le32(1)})},
        {"unknown class",
         cat({le32(1), hex("01 00 FF FF 01 00 05 00"), ascii("SUINX"), suintBody})},
        {"lower-case class name",
         cat({le32(1), hex("01 00 FF FF 01 00 05 00"), ascii("suint"), suintBody})},
        {"class name of 64 bytes", cat({le32(1), hex("01 00 FF FF 01 00 40 00"), Bytes(64, 'A')})},
        {"schema 2", cat({le32(1), hex("01 00 FF FF 02 00 05 00"), ascii("SUINT"), suintBody})},
        {"class index not yet assigned", cat({le32(1), hex("01 00 02 80"), suintBody})},
        {"big class index not yet assigned",
         cat({le32(1), hex("01 00 FF 7F 05 00 00 80"), suintBody})},
        {"object index not yet assigned", cat({le32(1), hex("01 00 05 00")})},
        {"object reference to a class",
         cat({le32(2), hex("02 00"), suintClass, suintBody, hex("01 00")})},
        {"class reference to an object",
         cat({le32(2), hex("02 00"), suintClass, suintBody, hex("02 80"), suintBody})},
        {"record of another class",
         cat({le32(1), hex("01 00 FF FF 01 00 08 00"), ascii("SerialPt"), le32(0), le32(0)})},
        {"null reference", cat({le32(1), hex("01 00 00 00")})},
        {"count above the winners", cat({le32(2), hex("01 00"), suintClass, suintBody})},
        {"count below the winners", cat({le32(0), hex("01 00"), suintClass, suintBody})},
        {"hostile list count", cat({le32(-1), hex("FF FF FF FF FF 7F"), suintClass, suintBody})},
    };
    for (const Case& c : cases) {
        // The exception type is part of the check: running out of memory or a standard library
        // error would not pass as ArchiveError.
        EXPECT_THROW(test::load<TakedNu>(c.bytes), ArchiveError) << c.what;
    }
}

TEST(Archive, HostileStringLengthsAreRejected) {
    // The first two prefixes announce 0x7FFFFFFF bytes and as many wide units, with three bytes
    // behind them. The third repeats the wide mark directly after itself. The length must be
    // refused before memory is reserved for it.
    for (const char* prefix :
         {"FF FF FF FF FF FF 7F", "FF FE FF FF FF FF FF FF FF 7F", "FF FE FF FF FE FF"}) {
        std::string text;
        const Bytes bytes = cat({hex(prefix), ascii("abc")});
        Archive in(bytes, "");
        EXPECT_THROW(in.io(text), ArchiveError) << prefix;
    }
}

TEST(Archive, TrailingBytesAreIgnored) {
    TavoStatus status;
    status.currentLevelIndex = 3;
    // The four extra bytes follow a complete status, so reading has to stop after its last field
    // without asking for the end of the input.
    const Bytes bytes = cat({status.statusBytes(), hex("DE AD BE EF")});
    TavoStatus back;
    back.readStatusBytes(bytes);
    EXPECT_EQ(back.currentLevelIndex, 3);
}

}  // namespace
}  // namespace tavo
