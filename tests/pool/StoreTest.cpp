/*
 * Runs NuFileDeal against real files in a temporary directory and checks its answers together with
 * the exact bytes of data.dat and index.dat. A typical case seeds data.dat with rec() strings,
 * opens the store, changes it through its methods and then compares the files or reads the records
 * back through the index. Cases about reusing an existing index close the store, edit a file from
 * outside, attach a TavoStatus with a chosen numberCount and open again. Reports of the store
 * reach the recorder, so a test can check their wording or that there were none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/ModelBounds.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "pool/PoolTestSupport.h"

namespace tavo {
namespace {

using test::readFile;
using test::rec;
using test::TempDir;
using test::writeFile;

// Compared as a whole with the recorded message, so a changed wording in the store has to be
// changed here too.
constexpr const char* kDamaged =
    "The data of the software is damaged, please restart the program to continue.";

// Builds the 8 bytes of one index entry: where the record starts in data.dat, the length of its
// number and the length of its information. The two 2-byte marks count towards the offsets but not
// towards the lengths: a record at 5 with a 2-byte number and 6 bytes of information puts the next
// one at 5 + 2 + 2 + 6 + 2 = 17.
std::string entry(std::uint32_t offset, std::uint16_t n, std::uint16_t i) {
    std::string e(8, '\0');
    std::memcpy(e.data(), &offset, 4);  // the test machine is little-endian like the format
    std::memcpy(e.data() + 4, &n, 2);
    std::memcpy(e.data() + 6, &i, 2);
    return e;
}

// Members are built in declaration order and destroyed in reverse, so the directory exists before
// its path goes to the store, and the store is gone before its directory and the recorder are.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() : store(12345) {
        store.SetDirectory(dir.path());
        test::showReports(store);
    }

    // A store whose data.dat holds exactly these records, opened without a status.
    void openWith(const std::string& data) {
        writeFile(dir.file("data.dat"), data);
        // A failed ASSERT leaves only this helper; the calling test carries on with a store that
        // is not open.
        ASSERT_EQ(store.Open(), 1);
    }
    // Read from disk while the store may still be open, so a comparison also fails when bytes were
    // written but had not yet reached the file.
    std::string data() const { return readFile(dir.file("data.dat")); }
    std::string index() const { return readFile(dir.file("index.dat")); }
    // Goes through the index one record at a time, so the result shows the count and the order of
    // the entries as well as the numbers.
    std::vector<std::string> numbers() {
        std::vector<std::string> out;
        for (std::uint32_t k = 0; k < store.GetCount(); ++k) {
            out.push_back(store.GetNumber(k).number);
        }
        return out;
    }

    TempDir dir;
    MessageRecorder messages;
    NuFileDeal store;
};

TEST_F(StoreTest, FreshDirectoryHoldsOneToHundred) {
    TavoStatus status;
    test::addLevels(status, 2);
    // Set to 1 beforehand so that the 0 expected at the end proves the store reset it.
    status.levels[1]->symbol.layoutValid = 1;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);

    EXPECT_EQ(store.GetCount(), 100u);
    EXPECT_EQ(store.GetNumber(0), (NuRecord{0, "1", ""}));
    EXPECT_EQ(store.GetNumber(99), (NuRecord{99, "100", ""}));
    EXPECT_EQ(data().substr(0, 10), rec("1") + rec("2"));
    // Record "1" takes 1 + 2 + 0 + 2 = 5 bytes, so the second entry starts at 5.
    EXPECT_EQ(index().substr(8, 8), entry(5, 1, 0));

    std::uint32_t count = 0;
    std::string charSet;
    // The result is the length of the longest number, 3 for "100". The characters come in order of
    // first appearance: 1 to 9 from the first nine records, then 0 from "10".
    EXPECT_EQ(store.ScanNumbers(count, charSet), 3u);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(charSet, "1234567890");
    EXPECT_EQ(status.numberBase.numberCount, 100);
    EXPECT_EQ(status.numberBase.digitCount, 3);
    EXPECT_EQ(status.numberBase.charSet, "1234567890");
    EXPECT_EQ(status.levels[1]->symbol.layoutValid, 0);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(StoreTest, RecordsAndEntriesAreWrittenByteExact) {
    openWith(rec("7"));
    ASSERT_TRUE(store.AddNumber("12", "ab\r\ncd"));
    // Empty texts still make a record: the two marks alone, 4 bytes, with an entry whose lengths
    // are both 0.
    ASSERT_TRUE(store.AddNumber("", ""));
    EXPECT_EQ(data(), rec("7") + rec("12", "ab\r\ncd") + rec(""));
    EXPECT_EQ(index(), entry(0, 1, 0) + entry(5, 2, 6) + entry(17, 0, 0));
    EXPECT_EQ(store.GetNumber(1), (NuRecord{1, "12", "ab\r\ncd"}));
    EXPECT_EQ(store.GetNumber(2), (NuRecord{2, "", ""}));
}

TEST_F(StoreTest, MarksOfTheOtherFieldAreNotMistakenForEnds) {
    // Split in two because a hex escape swallows every hex digit after it: written together, \xDBB
    // would be a single escape that does not fit a byte.
    std::string number =
        "A\xFE\xDB"
        "B";
    std::string info = "x\xFD\xBAy";
    openWith(rec(number, info) + rec("2", "\xFD\xBA"));
    EXPECT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetNumber(0), (NuRecord{0, number, info}));
    EXPECT_EQ(store.GetNumber(1), (NuRecord{1, "2", "\xFD\xBA"}));
    // Pairs that overlap a mark: the first FD BA at or after the record start ends it.
    store.Clear();
    writeFile(dir.file("data.dat"), std::string("\xFD\xFD\xBA\xFE\xFE\xDB", 6));
    // Offset 0 holds FD FD, which is no mark; offset 1 holds FD BA, so the number is the single
    // byte FD. The information starts at 3, where FE FE is no mark either, and ends at the FE DB
    // on 4, leaving one FE.
    store.RebuildIndex();
    EXPECT_EQ(store.GetNumber(0), (NuRecord{0, "\xFD", "\xFE"}));
}

TEST_F(StoreTest, OutOfRangeAndNotReadyGiveTheDefaultRecord) {
    openWith(rec("1") + rec("2"));
    EXPECT_EQ(store.GetNumber(2), NuRecord{});
    // The largest index catches a bounds check that adds 1 first: in 32 bits the sum wraps to 0
    // and would pass as in range.
    EXPECT_EQ(store.GetNumber(0xFFFFFFFFu), NuRecord{});
    // A progress callback runs while a rewrite is under way: reads then see no record.
    NuRecord during{5, "x", "y"};
    // The record starts out different from the default, so the check below also fails if the
    // callback is never called with done at 0.
    store.SetProgress([&](std::uint64_t done, std::uint64_t) {
        if (done == 0) {
            during = store.GetNumber(0);
        }
    });
    store.RebuildIndex();
    EXPECT_EQ(during, NuRecord{});
    EXPECT_TRUE(store.ready());
}

TEST_F(StoreTest, EmptyInformationIsReadWithoutItsEndMark) {
    // The end mark of a record without information is never looked at.
    writeFile(dir.file("data.dat"), rec("1") + rec("22"));
    ASSERT_EQ(store.Open(), 1);
    store.Close();
    std::string bytes = data();
    // In the bytes 1 FD BA FE DB, positions 3 and 4 are the end mark of the first record.
    bytes[3] = 'x';
    bytes[4] = 'y';
    writeFile(dir.file("data.dat"), bytes);
    TavoStatus status;
    test::addLevels(status, 0);
    // Agrees with the two entries, so Open keeps the index. A re-index would search past the
    // overwritten mark and take everything up to the second record's FE DB as information of the
    // first.
    status.numberBase.numberCount = 2;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(store.GetNumber(0), (NuRecord{0, "1", ""}));
    EXPECT_FALSE(store.damaged());
}

TEST_F(StoreTest, TrailingIndexBytesAreNotCountedAndAppendsStayAligned) {
    openWith(rec("1") + rec("2"));
    store.Close();
    // The file is now 16 + 3 = 19 bytes, which is two whole entries and a rest. The next entry has
    // to land at byte 16; written at 19, it and those after it would be read shifted by three
    // bytes.
    writeFile(dir.file("index.dat"), index() + "abc");
    TavoStatus status;
    test::addLevels(status, 0);
    status.numberBase.numberCount = 2;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(store.GetCount(), 2u);
    ASSERT_TRUE(store.AddNumber("3", ""));
    EXPECT_EQ(index(), entry(0, 1, 0) + entry(5, 1, 0) + entry(10, 1, 0));
}

TEST_F(StoreTest, OpenReindexesOnlyWhenTheIndexIsNotTrusted) {
    openWith(rec("1") + rec("2") + rec("3"));
    store.Close();
    std::string good = index();
    // Swapped first entries: only a re-index puts them right again.
    std::string swapped = good.substr(8, 8) + good.substr(0, 8) + good.substr(16);
    TavoStatus status;
    test::addLevels(status, 0);
    store.SetStatus(&status);

    struct Case {
        const char* name;
        int numberCount;
        std::string firstExpected;
    };
    // The last entry was not swapped, so the index still reaches the end of data.dat and the count
    // alone decides. With 3 the swapped index is used and record 0 reads "2"; with 7 it is rebuilt
    // and record 0 reads "1".
    for (const Case& c : {Case{"count agrees", 3, "2"}, Case{"count differs", 7, "1"}}) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("index.dat"), swapped);
        status.numberBase.numberCount = c.numberCount;
        ASSERT_EQ(store.Open(), 1);
        EXPECT_EQ(store.GetNumber(0).number, c.firstExpected);
        store.Close();
    }
}

TEST_F(StoreTest, StoreOfOneNumberIsReindexedAtEveryOpen) {
    openWith(rec("12", "ab"));
    store.Close();
    // Same record length, wrong split: trusted, the read would find a wrong mark.
    writeFile(dir.file("index.dat"), entry(0, 3, 1));
    TavoStatus status;
    test::addLevels(status, 0);
    // The count agrees, and the entry ends at 0 + 3 + 2 + 1 + 2 = 8, exactly the size of data.dat.
    // Neither the count nor the end gives the wrong split away, so a store with a single entry has
    // to be re-indexed regardless.
    status.numberBase.numberCount = 1;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(store.GetNumber(0), (NuRecord{0, "12", "ab"}));
    EXPECT_FALSE(store.damaged());
}

TEST_F(StoreTest, IndexNotReachingTheEndOfDataIsRebuilt) {
    openWith(rec("1") + rec("2"));
    store.Close();
    writeFile(dir.file("data.dat"), data() + rec("3"));  // appended by another program
    TavoStatus status;
    test::addLevels(status, 0);
    // Agrees with the old index, so the count raises no doubt. What does is the end: the last
    // entry stops at byte 10 while data.dat now has 15. The rebuild also brings this count up to
    // 3.
    status.numberBase.numberCount = 2;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_EQ(status.numberBase.numberCount, 3);
}

TEST_F(StoreTest, ModifyReplacesOneRecordThroughTheTemporaryFile) {
    openWith(rec("1") + rec("2", "two") + rec("3"));
    // The new record is 9 bytes instead of 8, so the one after it moves from 13 to 14. The next
    // call modifies that moved record and works only if its entry was moved along.
    EXPECT_EQ(store.ModifyNumber(1, "22", "new"), 1);
    EXPECT_EQ(data(), rec("1") + rec("22", "new") + rec("3"));
    EXPECT_EQ(store.ModifyNumber(2, "333", ""), 1);
    EXPECT_EQ(data(), rec("1") + rec("22", "new") + rec("333"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "22", "333"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("dataT.dat")));
    // A result of 0 means the change was refused before anything was touched, here for an index
    // past the last record and for a number holding the FD BA mark. A temporary file that cannot
    // be created gives -1 instead, as a later test shows.
    EXPECT_EQ(store.ModifyNumber(3, "4", ""), 0);
    EXPECT_EQ(store.ModifyNumber(0, "x\xFD\xBA", ""), 0);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "22", "333"}));
}

TEST_F(StoreTest, DeleteRangesKeepsTheComplement) {
    std::string all;
    for (int k = 0; k < 10; ++k) {
        all += rec(std::to_string(k), k % 2 ? "odd" : "");
    }
    openWith(all);
    // Both ends of a run are included: these three remove 0, 1, 4, 8 and 9.
    ASSERT_TRUE(store.DeleteRanges({{0, 1}, {4, 4}, {8, 9}}));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "3", "5", "6", "7"}));
    EXPECT_EQ(store.GetNumber(1).info, "odd");
    EXPECT_FALSE(std::filesystem::exists(dir.file("dataT.dat")));
    // Unsorted, overlapping and out-of-range runs are merged and clipped.
    ASSERT_TRUE(store.DeleteRanges({{3, 9}, {0, 0}, {2, 3}}));
    // Indexes refer to the five numbers left by the first call. Clipped to 4, the runs cover 0 and
    // 2 to 4, so only index 1 stays, which holds "3".
    EXPECT_EQ(numbers(), (std::vector<std::string>{"3"}));
    ASSERT_TRUE(store.DeleteRanges({{0, 0}}));
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(data(), "");
    EXPECT_EQ(index(), "");
    ASSERT_TRUE(store.AddNumber("9", ""));  // the files are still open
    EXPECT_EQ(numbers(), (std::vector<std::string>{"9"}));
}

TEST_F(StoreTest, UncreatableTemporaryFileLeavesTheStoreAsItWas) {
    openWith(rec("1") + rec("2"));
    // A directory under the temporary file's name makes creating that file fail, whatever rights
    // the test runs with.
    std::filesystem::create_directory(dir.file("dataT.dat"));
    EXPECT_EQ(store.ModifyNumber(0, "5", ""), -1);
    EXPECT_FALSE(store.DeleteRanges({{0, 0}}));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"dataTFile:5", "dataTFile:5"}));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(store.ready());
}

TEST_F(StoreTest, AppendRangeWritesPlainDecimals) {
    openWith(rec("x"));
    struct Case {
        std::int32_t min, max;
        std::vector<std::string> added;
    };
    // An empty range (5 to 3) adds nothing and still succeeds. The last two cases sit at the ends
    // of the 32-bit range: a 32-bit counter stepped past 2147483647 overflows, and -2147483648 has
    // no positive counterpart to print behind a minus sign.
    for (const Case& c : {Case{5, 3, {}}, Case{-2, 1, {"-2", "-1", "0", "1"}}, Case{5, 5, {"5"}},
                          Case{2147483646, 2147483647, {"2147483646", "2147483647"}},
                          Case{-2147483648, -2147483647, {"-2147483648", "-2147483647"}}}) {
        SCOPED_TRACE(c.min);
        store.Clear();
        // The record already there must stay in front, which shows that the range is appended and
        // replaces nothing.
        ASSERT_TRUE(store.AddNumber("x", ""));
        EXPECT_EQ(store.AppendRange(c.min, c.max), 1);
        std::vector<std::string> expected{"x"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(numbers(), expected);
    }
}

TEST_F(StoreTest, WrongEndMarkIsReportedAndTheCallerMayDiscardTheIndex) {
    openWith(rec("1") + rec("2") + rec("3"));
    // data.dat changed under the open store: the index no longer matches it.
    writeFile(dir.file("data.dat"), rec("1000") + rec("2") + rec("3"));
    // The index still places record 1 at byte 5 with a 1-byte number. In the new file "1000" fills
    // bytes 0 to 3 and its mark 4 and 5, so the read expects FD BA at 6 and finds FE DB.
    EXPECT_EQ(store.GetNumber(1), NuRecord{});
    EXPECT_TRUE(store.damaged());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kDamaged});
    EXPECT_EQ(index().size(), 24u);  // the store itself empties nothing
    store.DiscardIndex();
    EXPECT_EQ(index(), "");
    store.Close();

    // The next start finds the count 0 and repairs the index.
    TavoStatus status;
    test::addLevels(status, 0);
    status.numberBase.numberCount = 3;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1000", "2", "3"}));
}

TEST_F(StoreTest, ScanFindsDamageToo) {
    openWith(rec("1") + rec("2", "info"));
    // Only the final mark differs and the length stays the same, so neither the file size nor the
    // index shows the damage; the scan has to look at the marks themselves.
    writeFile(dir.file("data.dat"), rec("1") + "2\xFD\xBAinfo!!");
    std::uint32_t count = 0;
    std::string charSet;
    store.ScanNumbers(count, charSet);
    EXPECT_TRUE(store.damaged());
    EXPECT_EQ(index().size(), 16u);
}

TEST_F(StoreTest, TornTailIsNeverPartOfANewNumber) {
    // The tail has a number and some information but no FE DB. Its literal is split because the a
    // and b would otherwise be read as part of the hex escape.
    writeFile(dir.file("data.dat"), rec("1") + rec("2") +
                                        "34\xFD\xBA"
                                        "ab");
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(store.GetCount(), 2u);
    // The append has to cut the tail first. Written behind it, the new record would lend its FE DB
    // to the torn one, and a re-index would find one record "34" with the 5 buried in its
    // information. The rebuild further down checks this from the bytes alone.
    ASSERT_TRUE(store.AddNumber("5", ""));
    EXPECT_EQ(data(), rec("1") + rec("2") + rec("5"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "5"}));
    store.RebuildIndex();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "5"}));
}

TEST_F(StoreTest, TextsTheStoreCannotHoldAreRefused) {
    openWith(rec("1"));
    struct Case {
        const char* name;
        std::string number, info;
    };
    const Case cases[] = {
        {"long number", std::string(bounds::kMaxNumberLength + 1, '7'), ""},
        {"3000-byte number", std::string(3000, '7'), ""},
        {"long information", "1", std::string(65536, 'i')},
        {"number mark in number",
         "1\xFD\xBA"
         "2",
         ""},
        {"record mark in information", "1", "a\xFE\xDB"},
    };
    // Information of 65536 bytes is one more than the 2-byte length in an index entry can express.
    // A text may not contain the mark that ends its own field, since a re-index would stop there.
    // Each refusal gives exactly one message and leaves data.dat unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(store.AddNumber(c.number, c.info));
        EXPECT_EQ(messages.texts().size(), 1u);
    }
    EXPECT_EQ(data(), rec("1"));
    // The limits themselves are accepted.
    ASSERT_TRUE(
        store.AddNumber(std::string(bounds::kMaxNumberLength, '7'), std::string(65535, 'i')));
    EXPECT_EQ(store.GetNumber(1).number.size(), std::size_t(bounds::kMaxNumberLength));
    EXPECT_EQ(store.GetNumber(1).info.size(), 65535u);
}

TEST_F(StoreTest, FilesThatCannotBeOpenedAreReportedWithTheirCause) {
    // The folder does not exist, so Open fails and the object stays not ready. Reads, appends and
    // draws must then answer with default records or false rather than touch files that were never
    // opened.
    NuFileDeal nowhere(1);
    nowhere.SetDirectory(dir.file("missing"));
    test::showReports(nowhere);
    EXPECT_EQ(nowhere.Open(), -1);
    EXPECT_FALSE(nowhere.ready());
    EXPECT_EQ(nowhere.GetCount(), 0u);
    EXPECT_EQ(nowhere.GetNumber(0), NuRecord{});
    EXPECT_FALSE(nowhere.AddNumber("1", ""));
    EXPECT_EQ(nowhere.DrawNumber(), NuRecord{});

    // A second program on the same directory.
    ASSERT_EQ(store.Open(), 1);
    NuFileDeal second(1);
    second.SetDirectory(dir.path());
    test::showReports(second);
    // The first store still has data.dat open, so the second is turned away. Its message differs
    // from that of the missing folder only in the cause after the colon.
    EXPECT_EQ(second.Open(), -1);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"dataFile:2", "dataFile:11"}));
}

TEST_F(StoreTest, DataFileStopsAtTheOffsetLimit) {
    // A sparse data.dat whose last record ends 4 bytes below 4 GiB.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 32;
    std::string last = rec("12345");
    // The last record is 5 + 4 = 9 bytes, so it starts at 4294967296 - 13 = 4294967283, which
    // still fits the 4-byte offset of an entry.
    const std::uint64_t lastAt = kLimit - 4 - last.size();
    writeFile(dir.file("data.dat"), rec("1"));
    // Growing a file with truncate leaves a hole that reads as zeros, so nearly 4 GiB of length
    // cost almost no disk space.
    ASSERT_EQ(::truncate(dir.file("data.dat").c_str(), static_cast<off_t>(lastAt)), 0);
    {
        // Opening for reading and writing keeps the existing content; output mode alone would
        // empty the file.
        std::fstream f(dir.file("data.dat"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(lastAt));
        f.write(last.data(), static_cast<std::streamsize>(last.size()));
    }
    writeFile(dir.file("index.dat"),
              entry(0, 1, 0) + entry(static_cast<std::uint32_t>(lastAt), 5, 0));
    TavoStatus status;
    test::addLevels(status, 0);
    // With the matching count, and a last entry that reaches the end of the file, Open uses the
    // index as it is. A re-index would have to read through the whole hole.
    status.numberBase.numberCount = 2;
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);

    EXPECT_TRUE(store.AddNumber("", ""));  // ends exactly at the limit
    // The record before took the 4 bytes up to 4 GiB. The next would start at 4294967296, one more
    // than a 4-byte offset can hold.
    EXPECT_FALSE(store.AddNumber("", ""));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"The number is too many to manage!"});
    EXPECT_EQ(store.GetCount(), 3u);
    EXPECT_EQ(store.GetNumber(2), (NuRecord{2, "", ""}));
}

TEST_F(StoreTest, LongOperationsReportProgressFromStartToEnd) {
    openWith(rec("1"));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    store.SetProgress(
        [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); });
    store.AppendRange(1, 200000);
    ASSERT_GE(calls.size(), 4u);  // the range and the re-index, each opened and closed
    EXPECT_EQ(calls.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 200000}));
    EXPECT_EQ(calls.back().first, calls.back().second);
    for (std::size_t k = 1; k < calls.size(); ++k) {
        // A different total means that the next operation has begun and its count starts over, so
        // two calls are compared only while the total stays the same.
        if (calls[k].second == calls[k - 1].second) {
            EXPECT_GE(calls[k].first, calls[k - 1].first);
        }
    }
}

TEST_F(StoreTest, DataWithoutAnyRecordIsMovedAsideNeverAppendedTo) {
    // A store re-saved from Latin-1 to UTF-8: every mark byte became two other bytes.
    const std::string reencoded = "1\xC3\xBD\xC2\xBAAnn\xC3\xBE\xC3\x9B2\xC3\xBD\xC2\xBA";
    writeFile(dir.file("data.dat"), reencoded);
    writeFile(dir.file("index.dat"), entry(0, 1, 3));
    ASSERT_EQ(store.Open(), 1);
    EXPECT_EQ(readFile(dir.file("data.dat.bad")), reencoded);
    EXPECT_EQ(readFile(dir.file("index.dat.bad")), entry(0, 1, 3));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("data.dat.bad"), std::string::npos);
    EXPECT_EQ(store.GetCount(), 100u);  // afresh, as a store that was empty
    EXPECT_TRUE(store.AddNumber("A1", ""));
    EXPECT_EQ(readFile(dir.file("data.dat.bad")), reencoded);
}

TEST_F(StoreTest, ATailLongerThanAnyRecordIsCopiedAsideBeforeItIsCut) {
    const std::string good = rec("1") + rec("2");
    // One interrupted append cannot leave more than one record's worth of bytes, so a longer tail
    // must have come from something else and is kept.
    const std::string tail(pool::kMaxRecordLength + 1, 'x');
    openWith(good + tail);
    ASSERT_TRUE(store.AddNumber("3", ""));
    EXPECT_EQ(data(), good + rec("3"));
    // The copy holds the whole former file, not just the tail that was cut off.
    EXPECT_EQ(readFile(dir.file("data.dat.bad")), good + tail);
    ASSERT_EQ(messages.texts().size(), 1u);

    // A torn append, shorter than one record, is cut without a copy.
    std::filesystem::remove(dir.file("data.dat.bad"));
    messages.clear();
    store.Close();
    writeFile(dir.file("data.dat"), data() + "4\xFD\xBA");
    ASSERT_EQ(store.Open(), 1);
    ASSERT_TRUE(store.AddNumber("5", ""));
    EXPECT_EQ(data(), good + rec("3") + rec("5"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data.dat.bad")));
    EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace tavo
