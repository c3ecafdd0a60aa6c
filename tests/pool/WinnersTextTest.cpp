/*
 * Checks the two plain-text forms of the winners: the copy text, made from BuildWinnerRows by
 * FormatWinnersText, and the automatic file, made by WinnersFileText and written by
 * WriteWinnersFile. Both are built from the same status and store, so the tests show where the
 * layouts differ and what they share, such as the order of levels and the striking through of
 * voided winners.
 */
#include <gtest/gtest.h>

#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "pool/PoolTestSupport.h"
#include "pool/WinnersText.h"

namespace tavo {
namespace {

using test::readFile;
using test::rec;
using test::TempDir;
using test::writeFile;

// Aligns to the right and counts bytes. Text that is already wide enough comes back whole: 35
// digits in a column of 30 stay 35.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

class WinnersTextTest : public ::testing::Test {
protected:
    WinnersTextTest() : store(1) {
        writeFile(dir.file("data.dat"), rec("101", "Ann") + rec("102") + rec("103", "Bo") +
                                            rec(std::string(35, '4'), "x"));
        store.SetDirectory(dir.path());
        EXPECT_EQ(store.Open(), 1);
        test::addLevels(status, 3);
        status.programDir = dir.path();
        status.levels[1]->base.name = "First";
        status.levels[3]->base.name = "Third";
        // Index 2 is added before 0, so the expected texts show that winners keep the order in
        // which they were taken. Level 2 gets none and must not appear at all.
        status.levels[1]->taken.Add(2);
        status.levels[1]->taken.Add(0);
        status.levels[3]->taken.Add(3);
        status.levels[0]->taken.Add(1);
        status.levels[0]->taken.Add(9);  // the store no longer has it
    }

    TempDir dir;
    MessageRecorder messages;
    NuFileDeal store;
    TavoStatus status;
};

TEST_F(WinnersTextTest, CopyTextGroupsLevelsThenTheDefaultLevel) {
    std::vector<WinnerRow> rows = BuildWinnerRows(status, store);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].levelLabel, "First");
    // Only the first row of a level carries its label; an empty one continues the level above.
    EXPECT_EQ(rows[1].levelLabel, "");
    EXPECT_EQ(rows[2].levelLabel, "Third");
    EXPECT_EQ(rows[3].levelLabel, "Other winning numbers");
    // A winner whose index is past the end of the store keeps its row, with empty texts.
    EXPECT_EQ(rows[4].number, "");

    const std::string bar(92, '=');
    std::string expected = bar + "\r\nFirst:\r\n" + pad("103", 30) + pad("Bo", 40) + "\r\n" +
                           pad("101", 30) + pad("Ann", 40) + "\r\n" + bar + "\r\nThird:\r\n" +
                           std::string(35, '4') + pad("x", 40) + "\r\n" + bar +
                           "\r\nOther winning numbers:\r\n" + pad("102", 30) + pad("", 40) +
                           "\r\n" + pad("", 30) + pad("", 40) + "\r\n";
    EXPECT_EQ(FormatWinnersText(rows), expected);
    EXPECT_EQ(FormatWinnersText({}), "");
}

// A voided winner keeps its place in every text, struck through; the row knows its level
// and store index for the winners list's Void.
TEST_F(WinnersTextTest, VoidedWinnerIsStruckThroughInBothTexts) {
    // The argument is a store index, not a place in the list: it voids "101", the second winner of
    // the level, and leaves "103" before it alone.
    ASSERT_TRUE(status.levels[1]->taken.Void(0));
    const std::vector<WinnerRow> rows = BuildWinnerRows(status, store);
    EXPECT_TRUE(rows[1].voided);
    EXPECT_EQ(rows[1].level, 1);
    EXPECT_EQ(rows[1].index, 0u);
    EXPECT_FALSE(rows[0].voided);
    // CC B6 is the combining stroke U+0336, placed after each character. The pieces are separate
    // literals because a digit right after \xB6 would be read as part of the escape.
    const std::string struck =
        "1\xCC\xB6"
        "0\xCC\xB6"
        "1\xCC\xB6";
    EXPECT_EQ(StruckThrough("101"), struck);
    // One CJK character of three bytes gets a single stroke at its end; a stroke after each byte
    // would break the UTF-8.
    EXPECT_EQ(StruckThrough("\xE5\xBC\xA0"), "\xE5\xBC\xA0\xCC\xB6");
    EXPECT_NE(FormatWinnersText(rows).find(struck), std::string::npos);
    EXPECT_NE(WinnersFileText(status, store).find(struck), std::string::npos);
}

TEST_F(WinnersTextTest, AutomaticFileHasItsOwnLayoutAndIsReplacedWhole) {
    const std::string bar(87, '=');
    // Here the number column is 40 wide, so the 35 digits are padded too, and the heading of level
    // 0 has no colon.
    std::string expected = bar + "\r\nFirst:\r\n" + pad("103", 40) + pad("Bo", 40) + "\r\n" +
                           pad("101", 40) + pad("Ann", 40) + "\r\n" + bar + "\r\nThird:\r\n" +
                           pad(std::string(35, '4'), 40) + pad("x", 40) + "\r\n" + bar +
                           "\r\nexcess winning numbers\r\n" + pad("102", 40) + pad("", 40) +
                           "\r\n" + pad("", 40) + pad("", 40) + "\r\n";
    EXPECT_EQ(WinnersFileText(status, store), expected);

    // Longer than the new text, so any old bytes left behind would show up in the comparison.
    writeFile(dir.file("WinningNumbers.txt"), std::string(10000, '#'));
    ASSERT_TRUE(WriteWinnersFile(status, store));
    EXPECT_EQ(readFile(dir.file("WinningNumbers.txt")), expected);

    status.ClearAllTaken();
    ASSERT_TRUE(WriteWinnersFile(status, store));
    // Without winners the file is emptied, not left with the previous ones.
    EXPECT_EQ(readFile(dir.file("WinningNumbers.txt")), "");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(WinnersTextTest, UnwritableFileIsReportedAndLeavesNoTrace) {
    // The folder does not exist in the program directory, so the file cannot be created there.
    status.options.autoOutputFile = "missing/WinningNumbers.txt";
    const TextFileResult result = WriteWinnersFile(status, store);
    EXPECT_FALSE(result);
    EXPECT_NE(result.failure.find("missing/WinningNumbers.txt"), std::string::npos);
    EXPECT_TRUE(messages.texts().empty());  // the caller shows it
}

}  // namespace
}  // namespace tavo
