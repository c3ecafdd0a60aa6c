/*
 * Checks how a text file becomes records in a NuFileDeal: its bytes are decoded, cut into lines,
 * split into number and info, and stored or skipped. SplitLine, DecodeHead and TextDecoder are
 * tested alone, the rest through ImportTextFile on files in a temporary folder. The fixture sends
 * the store's reports to a MessageRecorder, so a test can tell a quiet result from a reported one.
 * The expected result is 1 after an import, 0 for a missing file and -1 for one that cannot be
 * read or decoded.
 */
#include <gtest/gtest.h>

#include "model/ModelBounds.h"
#include "platform/MessageService.h"
#include "pool/ImportText.h"
#include "pool/NuFileDeal.h"
#include "pool/PoolTestSupport.h"
#include "pool/SplitLine.h"

namespace tavo {
namespace {

using test::rec;
using test::TempDir;
using test::writeFile;

TEST(SplitLineTest, SplitsAtTheFirstSeparatorAndTrims) {
    struct Case {
        const char* line;
        const char* separator;
        const char* number;
        const char* info;
    };
    // A line that starts with the separator gets the number "0" and keeps the whole line,
    // separator included, as info. With an empty separator the whole line is the number.
    const Case cases[] = {
        {"1001,Ann Lee,Springfield", ",", "1001", "Ann Lee,Springfield"},
        {",Ann", ",", "0", ",Ann"},
        {"  12  ", ";", "12", ""},
        {"7::a::b", "::", "7", "a::b"},
        {"7:a::b", "::", "7:a", "b"},
        {"", ",", "", ""},
        {"3 4\tx", "", "3 4\tx", ""},
        {" 5 \t, \v info \f\r", ",", "5", "info"},
        {"8\tname", "\t", "8", "name"},
        {"9,", ",", "9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both start as "old" to show that SplitLine overwrites them even when the result is
        // empty.
        std::string number = "old";
        std::string info = "old";
        SplitLine(c.line, c.separator, number, info);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(info, c.info);
    }
}

class ImportTest : public ::testing::Test {
protected:
    ImportTest() : store(1) {
        // The data file has to exist before Open, which is expected to return 1. Clear then drops
        // its record, so each test starts with an empty store.
        writeFile(dir.file("data.dat"), rec("x"));
        store.SetDirectory(dir.path());
        test::showReports(store);
        EXPECT_EQ(store.Open(), 1);
        store.Clear();
    }
    std::vector<std::pair<std::string, std::string>> records() {
        std::vector<std::pair<std::string, std::string>> out;
        for (std::uint32_t k = 0; k < store.GetCount(); ++k) {
            NuRecord r = store.GetNumber(k);
            out.emplace_back(r.number, r.info);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the store goes while the recorder and the folder
    // still exist.
    TempDir dir;
    MessageRecorder messages;
    NuFileDeal store;
};

TEST_F(ImportTest, LinesOfEitherEndingBecomeRecords) {
    // The empty second line becomes an empty record, and the last line counts without a line
    // break. Only the first comma splits, so "4,d,e" gives the info "d,e".
    writeFile(dir.file("in.txt"), "1,a\r\n\n2,b\n3\r\n4,d,e");
    ImportResult result = store.ImportTextFile(dir.file("in.txt"), ",");
    EXPECT_EQ(result.result, 1);
    EXPECT_EQ(result.lines, 5u);
    EXPECT_EQ(result.imported, 5u);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(records(),
              (std::vector<P>{{"1", "a"}, {"", ""}, {"2", "b"}, {"3", ""}, {"4", "d,e"}}));
    EXPECT_TRUE(messages.texts().empty());
    // A file that ends with a line break has no extra empty line.
    store.Clear();
    writeFile(dir.file("in.txt"), "1\n2\n");
    EXPECT_EQ(store.ImportTextFile(dir.file("in.txt"), "").imported, 2u);
    EXPECT_EQ(store.GetCount(), 2u);
}

TEST_F(ImportTest, LinesTheStoreCannotHoldAreSkippedAndReported) {
    std::string text;
    for (int k = 1; k <= 25; ++k) {
        // The marks FD BA and FE DB never occur in UTF-8 text; length is what a text file
        // can get wrong.
        if (k == 3) {
            text += std::string(3000, '9') + "\n";
        } else if (k == 7) {
            text += std::string(bounds::kMaxNumberLength + 1, '7') + ",x\n";
        } else if (k == 8) {
            text += "8," + std::string(65536, 'i') + "\n";
        } else {
            text += std::to_string(k) + ",i\n";
        }
    }
    writeFile(dir.file("in.txt"), text);
    ImportResult result = store.ImportTextFile(dir.file("in.txt"), ",");
    EXPECT_EQ(result.lines, 25u);
    EXPECT_EQ(result.imported, 22u);
    EXPECT_EQ(result.skipped, 3u);
    EXPECT_EQ(result.skippedLines, (std::vector<std::uint64_t>{3, 7, 8}));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("Lines 3, 7, 8."), std::string::npos);
    EXPECT_EQ(store.GetCount(), 22u);
    EXPECT_EQ(store.GetNumber(2).number, "4");
    // The data still indexes to the same records.
    store.RebuildIndex();
    EXPECT_EQ(store.GetCount(), 22u);
}

TEST_F(ImportTest, LineLongerThanAnyBufferIsSkippedWhole) {
    // The middle line is 9 MiB. No piece of it may turn up as a record, so only "1" and "2"
    // remain.
    std::string text = "1\n" + std::string(9 * 1048576, 'z') + "\n2";
    writeFile(dir.file("in.txt"), text);
    ImportResult result = store.ImportTextFile(dir.file("in.txt"), ",");
    EXPECT_EQ(result.skippedLines, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(store.GetNumber(1).number, "2");
}

TEST_F(ImportTest, MissingOrUnreadableFileChangesNothing) {
    ASSERT_TRUE(store.AddNumber("1", ""));
    ImportResult missing = store.ImportTextFile(dir.file("nope.txt"), ",");
    EXPECT_EQ(missing.result, 0);
    EXPECT_TRUE(messages.texts().empty());
    // A folder exists but cannot be read as a file, so unlike a missing file it is reported.
    ImportResult directory = store.ImportTextFile(dir.path(), ",");
    EXPECT_EQ(directory.result, -1);
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(store.GetCount(), 1u);
}

TEST_F(ImportTest, TextEncodingsAreDecodedAndOtherBytesRefusedWhole) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> numbers;  // empty: refused, nothing imported
    };
    // Strings with zero bytes carry an explicit length, as a plain literal would end at the first
    // zero. The surrogate pair D83D DE00 is code point 1F600, or F0 9F 98 80 in UTF-8.
    const Case cases[] = {
        {"UTF-8", "7\xC3\xA9,x\n8", {"7\xC3\xA9", "8"}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "12\n3",
         {"12", "3"}},
        {"UTF-16 LE with BOM",
         std::string("\xFF\xFE"
                     "1\0"
                     "2\0\n\0\xE9\0",
                     10),
         {"12", "\xC3\xA9"}},
        {"UTF-16 BE with BOM",
         std::string("\xFE\xFF\0"
                     "4\0\r\0\n\xD8\x3D\xDE\x00",
                     12),
         {"4", "\xF0\x9F\x98\x80"}},
        {"Latin-1", "1\n\xE9t\xE9\n", {}},
        {"UTF-16 without BOM",
         std::string("1\0\n\0"
                     "2\0",
                     6),
         {}},
        {"UTF-16 with a lone surrogate",
         std::string("\xFF\xFE\x3D\xD8"
                     "1\0",
                     6),
         {}},
        {"UTF-8 cut inside a character", "1\n\xE2\x82", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.Clear();
        messages.clear();
        writeFile(dir.file("in.txt"), c.bytes);
        ImportResult result = store.ImportTextFile(dir.file("in.txt"), ",");
        std::vector<std::string> numbers;
        for (const auto& r : records()) {
            numbers.push_back(r.first);
        }
        // A refused file must leave no record, even when its first line is plain ASCII, as in the
        // Latin-1 case.
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(result.result, c.numbers.empty() ? -1 : 1);
        EXPECT_EQ(messages.texts().size(), c.numbers.empty() ? 1u : 0u);
    }
}

TEST(ImportText, PreviewShowsTheDecodedStart) {
    EXPECT_EQ(DecodeHead(std::string("\xFF\xFE"
                                     "A\0"
                                     "\xE9\0",
                                     6))
                  .text,
              "A\xC3\xA9");
    EXPECT_EQ(DecodeHead("\xEF\xBB\xBF"
                         "12\xE2\x82")
                  .text,
              "12");  // a cut end waits
    // E9 opens a three-byte character that 't' cannot continue, so this is an error and not a cut
    // end.
    EXPECT_FALSE(DecodeHead("\xE9t\xE9").ok);
}

TEST(ImportText, ACharacterCutByBlocksWaitsEvenOverAnEmptyBlock) {
    TextDecoder decoder(TextEncoding::Utf8);
    std::string text;
    // E2 82 AC is one character. Its first two bytes wait in the decoder through the empty block,
    // so finish fails until AC arrives.
    EXPECT_TRUE(decoder.decode("1\xE2\x82", &text));
    EXPECT_TRUE(decoder.decode("", &text));
    EXPECT_FALSE(decoder.finish());
    EXPECT_TRUE(decoder.decode("\xAC", &text));
    EXPECT_TRUE(decoder.finish());
    EXPECT_EQ(text, "1\xE2\x82\xAC");
}

}  // namespace
}  // namespace tavo
