// The winners as CSV: every row names its level, fields with commas, quotes or line breaks
// are quoted as RFC 4180 has it, CJK text passes as stored; and tavo-tool winners --csv.

#include <gtest/gtest.h>

#include <cstdio>

#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "pool/PoolTestSupport.h"
#include "pool/WinnersCsv.h"

namespace tavo {
namespace {

using test::rec;
using test::TempDir;
using test::writeFile;

// The four records each bring one thing a CSV field has to survive: commas, quotes, CJK text and a
// line break. The level name has a comma as well, so the first column is tested too.
class WinnersCsvTest : public ::testing::Test {
protected:
    WinnersCsvTest() : store(1) {
        writeFile(dir.file("data.dat"), rec("A,1", "Lee, Ann") + rec("102", "He said \"hi\"") +
                                            rec("103", "张伟") + rec("104", "two\r\nlines"));
        store.SetDirectory(dir.path());
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(store.Open(), 1);
        test::addLevels(status, 1);
        status.programDir = dir.path();
        status.levels[1]->base.name = "Grand prize, first";
        status.levels[1]->taken.Add(0);
        status.levels[1]->taken.Add(1);
        status.levels[1]->taken.Add(2);
        // Pushed straight into the list to set the voided flag at once, so the count has to be set
        // by hand.
        status.levels[0]->taken.items.push_back(SUINT{3, TakedNu::kVoidedFlag});
        status.levels[0]->taken.count = 1;
    }

    TempDir dir;
    NuFileDeal store;
    TavoStatus status;
};

// Numbered levels come first and level 0 last, under its fixed label. A quote inside a field is
// doubled, and the line break in the last row stays within its quotes.
constexpr const char* kExpected =
    "level,number,information,voided\r\n"
    "\"Grand prize, first\",\"A,1\",\"Lee, Ann\",no\r\n"
    "\"Grand prize, first\",102,\"He said \"\"hi\"\"\",no\r\n"
    "\"Grand prize, first\",103,张伟,no\r\n"
    "Other winning numbers,104,\"two\r\nlines\",yes\r\n";

TEST_F(WinnersCsvTest, OneQuotedRowPerWinnerUnderAHeader) {
    EXPECT_EQ(WinnersCsv(BuildWinnerRows(status, store)), kExpected);
    EXPECT_EQ(WinnersCsv({}), "level,number,information,voided\r\n");
}

TEST_F(WinnersCsvTest, ToolPrintsTheSameCsvAndTheTextWithoutTheOption) {
    // The tool is a separate process and sees only what is on disk, so the winners have to be
    // saved first.
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
    ASSERT_TRUE(status.SaveStatus());
    auto run = [this](const char* args) {
        const std::string command = std::string(TAVO_BINARY_DIR) + "/src/cli/tavo-tool winners " +
                                    args + " --dir " + dir.path() + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        return std::pair{::pclose(pipe), out};
    };
    // Built before the store is closed, since the rows read their numbers from it.
    const std::string text = FormatWinnersText(BuildWinnerRows(status, store));
    store.Close();  // the tool opens the store for itself
    EXPECT_EQ(run("--csv"), (std::pair{0, std::string(kExpected)}));
    EXPECT_EQ(run(""), (std::pair{0, text}));
    EXPECT_NE(run("--tsv").first, 0);
}

}  // namespace
}  // namespace tavo
