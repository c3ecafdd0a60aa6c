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
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnersText.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

const char* display() {
    return std::getenv("TAVO_DISPLAY");
}

class ProgramDir {
public:
    ProgramDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("tavo-e2e-" + std::to_string(rd()));
        fs::create_directories(path_);
        const fs::path defaults = fs::path(TAVO_BINARY_DIR) / "defaults";
        if (fs::exists(defaults)) {
            for (const auto& e : fs::directory_iterator(defaults)) {
                fs::copy_file(e.path(), path_ / e.path().filename());
            }
        }
    }
    ~ProgramDir() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Two ordinary levels of two and one winners, the automatic winners file on.
void writeScheme(const ProgramDir& dir) {
    TavoStatus status;
    status.programDir = dir.str();
    status.levels.push_back(std::make_unique<GradeInfo>());
    const std::pair<const char*, int> levels[] = {{"First prize", 2}, {"Second prize", 1}};
    for (auto [name, quantity] : levels) {
        auto level = std::make_unique<GradeInfo>();
        level->base.name = name;
        level->base.quantity = quantity;
        status.levels.push_back(std::move(level));
    }
    status.lastLevelIndex = 2;
    status.options.autoOutput = 1;
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
}

class RunningTavo {
public:
    explicit RunningTavo(const ProgramDir& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display());
        env.remove("QT_QPA_PLATFORM");
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(QString::fromStdString(dir.str()));
        process_.setProgram(QString(TAVO_BINARY_DIR) + "/src/app/tavo");
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start();
        process_.waitForStarted(10000);
    }
    ~RunningTavo() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // The draw screen's window once it is mapped, or "" after the time-out.
    QString waitForWindow(int milliseconds = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds && process_.state() == QProcess::Running) {
            QString id = xdotool({"search", "--onlyvisible", "--pid",
                                  QString::number(process_.processId()), "--name", "^Tavo$"})
                             .section('\n', 0, 0);
            if (!id.isEmpty()) {
                window_ = id;
                return id;
            }
            QThread::msleep(100);
        }
        return {};
    }
    // Sends keys to the draw screen and gives it time to handle them.
    void keys(std::initializer_list<const char*> names, int pauseMs = 400) {
        for (const char* name : names) {
            xdotool({"key", "--window", window_, name});
            QThread::msleep(pauseMs);
        }
    }
    bool waitForExit(int milliseconds = 15000) { return process_.waitForFinished(milliseconds); }
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    void killHard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }

    static QString xdotool(const QStringList& args) {
        QProcess x;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display());
        x.setProcessEnvironment(env);
        x.start("xdotool", args);
        x.waitForFinished(5000);
        return QString::fromLocal8Bit(x.readAllStandardOutput()).trimmed();
    }

private:
    QProcess process_;
    QString window_;
};

// The status as the next start would read it.
struct Saved {
    explicit Saved(const ProgramDir& dir) {
        status.programDir = dir.str();
        status.LoadStatus({});
    }
    int taken(int level) const {
        return level < int(status.levels.size()) ? status.levels[level]->taken.count : -1;
    }
    TavoStatus status;
};

// Waits until the saved files hold `total` winners.
bool waitForWinners(const ProgramDir& dir, int total, int milliseconds = 8000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (Saved(dir).status.TotalTaken() == total) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// Space, and the winner on disk: the program saves after every draw. A Space that came
// before the symbols of a new level stood is refused; then it is given once more.
void drawOne(RunningTavo& tavo, const ProgramDir& dir, int total) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        tavo.keys({"space"}, 0);
        if (waitForWinners(dir, total)) {
            return;
        }
    }
    ADD_FAILURE() << "winner " << total << " never reached the disk";
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display() || !*display()) {
            GTEST_SKIP() << "no TAVO_DISPLAY (run under scripts/with-services.sh)";
        }
        if (RunningTavo::xdotool({"version"}).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
    }
};

TEST_F(EndToEndTest, DrawsThroughTwoLevelsAndQuits) {
    ProgramDir dir;
    writeScheme(dir);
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
    writeScheme(dir);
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
