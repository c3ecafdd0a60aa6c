// The real program killed at random moments just after Space while another program keeps
// the same disk busy with synced writes: every winner that the automatic winners file showed
// must be in the status the next start reads, and in the status of the restarted program
// when it quits. The winners file stands for the screen too: it is written in the key's
// handler, while the symbols stop on messages handled after it, so no winner reaches the
// screen before the file. A start also clears the temporary files a killed save leaves.
// Needs TAVO_DISPLAY (scripts/with-services.sh) and xdotool; skipped otherwise.
// TAVO_KILL_SEED repeats a run.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "e2e/E2eSupport.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 50;
constexpr int kLatestKillMs = 50;

// tavo-disk-load writing beside the program directory, on the same file system.
class DiskLoad {
public:
    explicit DiskLoad(const ProgramDir& dir)
        : file_(dir.path().parent_path() / (dir.path().filename().string() + ".load")) {
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QString(TAVO_BINARY_DIR) + "/tests/e2e/tavo-disk-load",
                       {QString::fromStdString(file_.string())});
        process_.waitForStarted(5000);
    }
    ~DiskLoad() {
        process_.kill();
        process_.waitForFinished(5000);
        std::error_code ec;
        fs::remove(file_, ec);
    }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    fs::path file_;
    QProcess process_;
};

// An X client for the whole test: the X server resets when its last client leaves and
// refuses connections meanwhile, which a restart right after a kill would run into.
class XClient {
public:
    XClient() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display());
        process_.setProcessEnvironment(env);
        process_.start("xdotool", {"sleep", "3600"});
        process_.waitForStarted(5000);
    }
    ~XClient() {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

// Temporary files of interrupted saves in the program directory.
std::vector<std::string> temporaries(const ProgramDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".tavotmp-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// Waits until the winners file differs from `before`.
bool waitForWinnersFileChange(const ProgramDir& dir, const std::set<std::string>& before,
                              int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (winnersFileLines(dir) != before) {
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// A draw that completes, so that the next Space finds rolling symbols: Space, then Return
// to roll again. A key the fresh window missed is sent again.
bool warmUp(RunningTavo& tavo, const ProgramDir& dir) {
    const std::set<std::string> before = winnersFileLines(dir);
    for (int attempt = 0; attempt < 4; ++attempt) {
        tavo.keys({"space"}, 0);
        if (waitForWinnersFileChange(dir, before, 1500)) {
            tavo.keys({"Return"}, 600);
            return true;
        }
        tavo.keys({"Return"}, 300);
    }
    return false;
}

std::string missingText(const std::set<std::string>& shown, const std::set<std::string>& kept) {
    std::string missing;
    for (const std::string& line : shown) {
        if (!kept.contains(line)) {
            missing += "\n  " + line;
        }
    }
    return missing;
}

unsigned seed() {
    if (const char* s = std::getenv("TAVO_KILL_SEED")) {
        return unsigned(std::stoul(s));
    }
    return std::random_device{}();
}

TEST_F(EndToEndTest, KillsAtRandomMomentsAfterSpaceLoseNoShownWinner) {
    const unsigned runSeed = seed();
    SCOPED_TRACE("TAVO_KILL_SEED=" + std::to_string(runSeed));
    std::mt19937 random(runSeed);
    std::uniform_int_distribution<int> delayUs(0, kLatestKillMs * 1000);

    ProgramDir dir;
    writeScheme(dir, {{"Grand draw", 100000}});
    fillPool(dir, 100000);
    // what a save killed between creating and renaming its temporary file leaves
    for (const char* name :
         {"TavoStatus.dat.tavotmp-Q7x2Lp", "default.TavoScheme.tavotmp-0aZ9kE"}) {
        std::ofstream(dir.file(name)) << "half a file";
    }
    XClient xclient;
    DiskLoad load(dir);
    ASSERT_TRUE(load.running());

    std::set<std::string> shown;
    int killsAfterAWinner = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int delay = delayUs(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + std::to_string(delay) + " us");
        RunningTavo tavo(dir);
        const QString window = tavo.waitForWindow();
        ASSERT_FALSE(window.isEmpty()) << "the draw screen never showed";
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{})
            << "temporary files of the last kill are left after the start";
        ASSERT_TRUE(warmUp(tavo, dir)) << "no draw happened";
        const std::set<std::string> beforeKill = winnersFileLines(dir);

        // the press alone, so that the delay counts from it
        xdotool({"key", "--window", window, "space"});
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        tavo.killHard();

        const std::set<std::string> onScreen = winnersFileLines(dir);
        killsAfterAWinner += onScreen != beforeKill;
        shown.insert(onScreen.begin(), onScreen.end());
        ASSERT_EQ(missingText(shown, savedWinnerLines(dir)), "")
            << "shown winners the next start would not read";
    }
    {
        RunningTavo last(dir);
        ASSERT_FALSE(last.waitForWindow().isEmpty());
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
        last.keys({"ctrl+q"});
        ASSERT_TRUE(last.waitForExit());
        EXPECT_EQ(last.exitCode(), 0);
    }
    EXPECT_EQ(missingText(shown, savedWinnerLines(dir)), "")
        << "shown winners the restarted program did not keep";
    // Kills before the winners file changed show nothing; enough must come after to count.
    RecordProperty("kills_after_a_winner", killsAfterAWinner);
    std::printf("%d of %d kills came after the winner was shown\n", killsAfterAWinner, kKills);
    EXPECT_GE(killsAfterAWinner, kKills / 5) << "too few kills after a shown winner to tell";
}

}  // namespace
}  // namespace tavo::test
