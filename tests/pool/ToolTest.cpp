/*
 * Runs the built tavo-tool as a child process and checks its exit code, its output and the files
 * it leaves behind. Each test works in its own temporary directory, which is passed as --dir, and
 * successive commands build on the store the earlier ones left there. Where winners are needed,
 * the test saves them with a TavoStatus of its own and the tool loads them from disk. In these
 * tests 0 means success, 1 a command line that makes no sense and 2 a proper command that could
 * not be carried out.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>

#include "platform/ProgramLock.h"
#include "pool/PoolTestSupport.h"

namespace tavo {
namespace {

using test::readFile;
using test::TempDir;

// An exitCode of -1 means that the tool did not end by itself, for example because a signal killed
// it.
struct ToolRun {
    int exitCode;
    std::string out;
};

// The tool's output; with errors true, its standard error follows standard output.
ToolRun tool(const TempDir& dir, const std::string& args, bool errors = false) {
    // The arguments go to a shell unchanged, so a caller has to quote spaces and characters such
    // as a semicolon.
    std::string command = std::string(TAVO_BINARY_DIR) + "/src/cli/tavo-tool " + args + " --dir " +
                          dir.path() + (errors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    std::array<char, 4096> buffer{};
    std::size_t n;
    // Reads to the end before pclose: a child with more output than the pipe holds would otherwise
    // block, or be killed on writing to a closed pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code; the code is valid only if the child exited
    // normally.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PoolToolTest, StoreCommandsWorkOnTheDirectory) {
    TempDir dir;
    struct Step {
        const char* args;
        int exitCode;
        const char* out;
    };
    // The steps depend on their order. The first command fills the empty folder with 1 to 100, so
    // index 99 holds "100". The range -2 to 2 replaces everything with five numbers, and deleting
    // indexes 0 and 1 leaves 0, 1 and 2. Index 3 is then just past the end and gives 2, while a
    // range without its upper end gives 1.
    const Step steps[] = {
        {"store stats", 0, "count 100\nlongest 3\ncharset 1234567890\n"},
        {"store get 99", 0, "100\t\n"},
        {"store add A7 'Ann Lee'", 0, "count 101\n"},
        {"store get 100", 0, "A7\tAnn Lee\n"},
        {"store range -2 2 --replace", 0, "count 5\n"},
        {"store delete 0 1", 0, "count 3\n"},
        {"store get 0", 0, "0\t\n"},
        {"store rebuild", 0, "count 3\n"},
        {"store get 3", 2, ""},
        {"store range 1", 1, ""},
        {"store frobnicate", 1, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args);
        ToolRun run = tool(dir, s.args);
        EXPECT_EQ(run.exitCode, s.exitCode);
        EXPECT_EQ(run.out, s.out);
    }
    test::writeFile(dir.file("in.txt"), "5;five\n6;six\n");
    ToolRun run = tool(dir, "store import " + dir.file("in.txt") + " --separator ';'");
    // Three numbers were left by the steps, so two more make 5 and the last one has index 4.
    EXPECT_EQ(run.out, "imported 2\nskipped 0\ncount 5\n");
    EXPECT_EQ(tool(dir, "store get 4").out, "6\tsix\n");
}

TEST(PoolToolTest, DrawPrintsDistinctIndexesAndChangesNoFile) {
    TempDir dir;
    ASSERT_EQ(tool(dir, "store range 1 10 --replace").exitCode, 0);
    const std::string data = readFile(dir.file("data.dat"));
    const std::string index = readFile(dir.file("index.dat"));

    ToolRun first = tool(dir, "draw --seed 7 --count 10");
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(tool(dir, "draw --seed 7 --count 10").out, first.out);
    // A set drops duplicates, so ten lines in it mean ten different indexes, the whole store in
    // this case.
    std::set<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = first.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.insert(first.out.substr(start, nl - start));
    }
    EXPECT_EQ(lines.size(), 10u);
    // The store has only ten numbers, so an eleventh distinct one cannot be drawn. Leaving out the
    // count is a usage error instead.
    EXPECT_EQ(tool(dir, "draw --seed 7 --count 11").exitCode, 2);
    EXPECT_EQ(tool(dir, "draw --seed 7").exitCode, 1);

    EXPECT_EQ(readFile(dir.file("data.dat")), data);
    EXPECT_EQ(readFile(dir.file("index.dat")), index);
    EXPECT_FALSE(std::filesystem::exists(dir.file("TavoStatus.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("default.TavoScheme")));
}

TEST(PoolToolTest, DrawSkipsTheWinnersOfTheWorkingScheme) {
    TempDir dir;
    ASSERT_EQ(tool(dir, "store range 1 10 --replace").exitCode, 0);
    TavoStatus status;
    status.programDir = dir.path();
    test::addLevels(status, 2);
    for (std::uint32_t k = 0; k < 9; ++k) {
        // Spreads nine winners over levels 0 to 2. In place of 4 it takes 9, so index 4 is the
        // only one free and the draw must give it whatever the seed. Winners of the default level
        // count as taken too.
        status.levels[k % 3]->taken.Add(k == 4 ? 9 : k);
    }
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
    const std::string scheme = readFile(dir.file(kWorkingSchemeName));

    EXPECT_EQ(tool(dir, "draw --seed 3 --count 1").out, "4\n");
    EXPECT_EQ(tool(dir, "draw --seed 3 --count 2").exitCode, 2);
    EXPECT_EQ(readFile(dir.file(kWorkingSchemeName)), scheme);
}

TEST(PoolToolTest, StoreChangesThatMoveIndexesWaitUntilTheWinnersAreCleared) {
    TempDir dir;
    ASSERT_EQ(tool(dir, "store range 1 10 --replace").exitCode, 0);
    TavoStatus status;
    status.programDir = dir.path();
    test::addLevels(status, 1);
    // Winners are kept as store indexes. Once numbers 0 and 1 were deleted, index 3 would mean a
    // different number, so such changes are refused while a winner exists.
    status.levels[1]->taken.Add(3);
    ASSERT_TRUE(status.SaveStatus());
    test::writeFile(dir.file("in.txt"), "7\n8\n");
    const std::string data = readFile(dir.file("data.dat"));

    for (const std::string args :
         {std::string("store delete 0 1"), std::string("store range 1 5 --replace"),
          "store import " + dir.file("in.txt") + " --replace"}) {
        SCOPED_TRACE(args);
        // Includes standard error, where the refusal is printed.
        ToolRun run = tool(dir, args, true);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.out.find("Some winning numbers have been pulled out!"), std::string::npos);
        EXPECT_EQ(readFile(dir.file("data.dat")), data);
    }
    // Appending moves no index.
    EXPECT_EQ(tool(dir, "store add 11 x").out, "count 11\n");

    // The append made 11 numbers, and two are deleted. The option clears only the winners: the
    // status loaded next still has both levels.
    EXPECT_EQ(tool(dir, "store delete 0 1 --clear-winners").out, "count 9\n");
    TavoStatus fresh;
    fresh.programDir = dir.path();
    fresh.LoadStatus();
    EXPECT_EQ(fresh.TotalTaken(), 0);
    EXPECT_EQ(fresh.levels.size(), 2u);
    // Works without the option now, because no winner is left to protect.
    EXPECT_EQ(tool(dir, "store delete 0 0").exitCode, 0);
}

TEST(PoolToolTest, WritingCommandsRefuseAFolderInUse) {
    TempDir dir;
    ASSERT_EQ(tool(dir, "store range 1 3 --replace").exitCode, 0);
    const std::string data = readFile(dir.file("data.dat"));
    {
        // Held by the test process for this block only. Its destructor gives the folder free,
        // which the final append relies on.
        ProgramLock running;
        ASSERT_EQ(running.Acquire(dir.path()), ProgramLock::Result::Held);
        // Even stats is refused, since opening a store can write: in an empty folder it creates
        // the first hundred numbers.
        for (const std::string args : {std::string("store stats"), std::string("store add 4 x"),
                                       "scheme default " + dir.file("out.TavoScheme")}) {
            SCOPED_TRACE(args);
            ToolRun run = tool(dir, args, true);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.out.find("Another Tavo program is already working"), std::string::npos);
        }
        EXPECT_EQ(tool(dir, "draw --seed 1 --count 1").exitCode, 0);  // writes nothing
        EXPECT_EQ(readFile(dir.file("data.dat")), data);
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.TavoScheme")));
    }
    EXPECT_EQ(tool(dir, "store add 4 x").out, "count 4\n");
}

}  // namespace
}  // namespace tavo
