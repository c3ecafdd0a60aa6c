// The real program under Xvfb: a fresh program directory with the default files, a scheme
// with two ordinary levels, the draw run with the keyboard, Quit, and the files it leaves;
// a kill right after a draw that must not lose the winner; a directory that becomes
// read-only under the running program. Needs TAVO_DISPLAY
// (scripts/with-services.sh) and xdotool; skipped otherwise. The start-up check without a
// display needs neither.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/E2eSupport.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnersText.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EndToEndTest, DrawsThroughTwoLevelsAndQuits) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 2}, {"Second prize", 1}});
    {
        RunningTavo tavo(dir);
        ASSERT_FALSE(tavo.waitForWindow().isEmpty()) << "the draw screen never showed";
        // level 1: two winners, one at a time; Return after a full level moves on
        drawOne(tavo, dir, 1);
        tavo.keys({"Return"});
        drawOne(tavo, dir, 2);
        tavo.keys({"Return"});
        // level 2: one winner; then the default prize level
        drawOne(tavo, dir, 3);
        tavo.keys({"Return"});
        drawOne(tavo, dir, 4);
        tavo.keys({"ctrl+q"});
        ASSERT_TRUE(tavo.waitForExit());
        EXPECT_EQ(tavo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tavo.exitCode(), 0);
    }
    Saved saved(dir);
    ASSERT_EQ(saved.status.levels.size(), 3u);
    EXPECT_EQ(saved.taken(1), 2);
    EXPECT_EQ(saved.taken(2), 1);
    EXPECT_EQ(saved.taken(0), 1) << "the default prize level draws after the last level";
    EXPECT_EQ(saved.status.TotalTaken(), 4);
    EXPECT_EQ(saved.status.numberBase.numberCount, 100);

    NuFileDeal store(1u);
    store.SetDirectory(dir.str());
    store.SetStatus(&saved.status);
    ASSERT_EQ(store.Open(), 1);
    std::ifstream in(dir.file("WinningNumbers.txt"), std::ios::binary);
    ASSERT_TRUE(in) << "no automatic winners file";
    std::ostringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), WinnersFileText(saved.status, store));
}

TEST_F(EndToEndTest, KilledRightAfterADrawKeepsTheWinner) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 2}, {"Second prize", 1}});
    {
        RunningTavo tavo(dir);
        ASSERT_FALSE(tavo.waitForWindow().isEmpty());
        // the automatic winners file is written in the draw itself: kill soon after it. A key
        // sent before the fresh window has the keyboard focus is lost, so press again (a
        // second Space after a draw does nothing).
        for (int attempt = 0; attempt < 3 && !fs::exists(dir.file("WinningNumbers.txt"));
             ++attempt) {
            tavo.keys({"space"}, 0);
            QElapsedTimer clock;
            clock.start();
            while (!fs::exists(dir.file("WinningNumbers.txt")) && clock.elapsed() < 4000) {
                QThread::msleep(5);
            }
        }
        ASSERT_TRUE(fs::exists(dir.file("WinningNumbers.txt"))) << "no draw happened";
        QThread::msleep(200);
        tavo.killHard();
    }
    EXPECT_EQ(Saved(dir).taken(1), 1) << "the winner was lost";
    // The X server resets when its last client is gone and refuses connections meanwhile.
    QThread::msleep(500);
    {
        RunningTavo again(dir);
        ASSERT_FALSE(again.waitForWindow().isEmpty());
        drawOne(again, dir, 2);
        again.keys({"ctrl+q"});
        ASSERT_TRUE(again.waitForExit());
    }
    Saved saved(dir);
    EXPECT_EQ(saved.taken(1), 2) << "the next start goes on with the same level";
}

// Gives the program directory and its files to `user`.
void handOver(const ProgramDir& dir, uid_t user) {
    for (const auto& e : fs::directory_iterator(dir.path())) {
        ASSERT_EQ(::chown(e.path().c_str(), user, user), 0);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), user, user), 0);
}

// A read-only directory: no save can create its temporary file.
void setDirWritable(const ProgramDir& dir, bool writable) {
    fs::permissions(dir.path(), fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
}

// Closes the message box a failed save puts up; false when none came.
bool dismissMessage(RunningTavo& tavo, int milliseconds = 4000) {
    const QString box = tavo.waitForOtherWindow(milliseconds);
    if (box.isEmpty()) {
        return false;
    }
    EXPECT_TRUE(tavo.closeWith(box, "Return")) << "the message box does not close";
    return true;
}

// The program as an ordinary user (root passes every permission check) on a directory that
// becomes read-only after the first draw: the later draws and Quit cannot create their
// files, each puts up a message, Quit still ends the program, and the restart keeps every
// winner the disk held. The texts of the messages are checked on the offscreen platform
// (tests/app/ReadOnlyDirTest.cpp).
TEST_F(EndToEndTest, ReadOnlyDirectoryReportsEveryFailedSaveAndQuits) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 5, 4}});
    const std::optional<uid_t> user = ::geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;
    if (user) {
        handOver(dir, *user);
    }
    {
        RunningTavo tavo(dir, user);
        ASSERT_FALSE(tavo.waitForWindow().isEmpty());
        drawOne(tavo, dir, 1);
        setDirWritable(dir, false);
        for (int draw = 2; draw <= 4; ++draw) {
            // four rows: each Space stops the next one. A Space that came while the closed
            // box still held the keyboard is given again.
            tavo.keys({"space"}, 0);
            const bool shown =
                dismissMessage(tavo, 2500) || (tavo.keys({"space"}, 0), dismissMessage(tavo));
            EXPECT_TRUE(shown) << "draw " << draw << " failed silently";
        }
        tavo.keys({"ctrl+q"}, 0);
        int quitMessages = 0;
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        while (!ended && clock.elapsed() < 20000) {
            ended = tavo.waitForExit(100);
            quitMessages += !ended && dismissMessage(tavo, 500);
        }
        EXPECT_GE(quitMessages, 1) << "the save at Quit failed silently";
        ASSERT_TRUE(ended) << "Quit did not end the program";
        EXPECT_EQ(tavo.exitCode(), 0);
    }
    const std::set<std::string> onDisk = savedWinnerLines(dir);
    EXPECT_FALSE(onDisk.empty()) << "the first winner was lost";
    setDirWritable(dir, true);
    {
        RunningTavo again(dir, user);
        ASSERT_FALSE(again.waitForWindow().isEmpty());
        again.keys({"ctrl+q"});
        ASSERT_TRUE(again.waitForExit());
    }
    const std::set<std::string> kept = savedWinnerLines(dir);
    EXPECT_TRUE(std::includes(kept.begin(), kept.end(), onDisk.begin(), onDisk.end()))
        << "the restart lost winners that were on disk";
}

// Without any display the start ends at once with the historical platform message, exit code
// 0 and no file written.
TEST(StartupCheckTest, NoDisplayEndsWithTheMessage) {
    ProgramDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(name);
    }
    QProcess tavo;
    tavo.setProcessEnvironment(env);
    tavo.setWorkingDirectory(QString::fromStdString(dir.str()));
    tavo.start(QString(TAVO_BINARY_DIR) + "/src/app/tavo", {});
    ASSERT_TRUE(tavo.waitForFinished(30000));
    EXPECT_EQ(tavo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavo.exitCode(), 0);
    EXPECT_TRUE(tavo.readAllStandardError().contains(
        "This software can only run on win2000,winXP, or higher version!"));
    EXPECT_FALSE(fs::exists(dir.file("TavoStatus.dat")));
    EXPECT_FALSE(fs::exists(dir.file("data.dat")));
}

}  // namespace
}  // namespace tavo::test
