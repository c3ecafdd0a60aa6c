#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>

#include "pool/PoolTestSupport.h"

namespace tavo {
namespace {

using test::readFile;
using test::TempDir;

struct ToolRun {
    int exitCode;
    std::string out;
};

ToolRun tool(const TempDir& dir, const std::string& args) {
    std::string command = std::string(TAVO_BINARY_DIR) + "/src/cli/tavo-tool " + args + " --dir " +
                          dir.path() + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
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
    std::set<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = first.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.insert(first.out.substr(start, nl - start));
    }
    EXPECT_EQ(lines.size(), 10u);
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
        status.levels[k % 3]->taken.Add(k == 4 ? 9 : k);
    }
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
    const std::string scheme = readFile(dir.file(kWorkingSchemeName));

    EXPECT_EQ(tool(dir, "draw --seed 3 --count 1").out, "4\n");
    EXPECT_EQ(tool(dir, "draw --seed 3 --count 2").exitCode, 2);
    EXPECT_EQ(readFile(dir.file(kWorkingSchemeName)), scheme);
}

}  // namespace
}  // namespace tavo
