// The real program under Xvfb: a fresh program directory with the default files, a scheme
// with two ordinary levels, the draw run with the keyboard, Quit, and the files it leaves;
// and a kill right after a draw that must not lose the winner. Needs TAVO_DISPLAY
// (scripts/with-services.sh) and xdotool; skipped otherwise. The start-up check without a
// display needs neither.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
