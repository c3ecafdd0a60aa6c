#pragma once
// What the end-to-end tests share: a program directory with the default files, the real
// program started in it on the test X server (TAVO_DISPLAY), keys sent with xdotool, and the
// status as the next start would read it.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

#include "model/TavoStatus.h"

namespace tavo::test {

const char* display();
// Why the end-to-end tests cannot run here, or "" when they can.
std::string missingServices();

// Skips its tests where the X server or xdotool is missing.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = missingServices();
        if (!missing.empty()) {
            GTEST_SKIP() << missing;
        }
    }
};

class ProgramDir {
public:
    ProgramDir();
    ~ProgramDir();
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct LevelPlan {
    const char* name;
    int quantity;
    int onScreen = 1;
};

// A scheme with these ordinary levels after the default one, the automatic winners file on.
void writeScheme(const ProgramDir& dir, std::initializer_list<LevelPlan> levels);
// Fills the number store with 1..count and records its statistics in the status.
void fillPool(const ProgramDir& dir, int count);

class RunningTavo {
public:
    // `user`: run the program with this user and group id (a root test needs an ordinary
    // user to see permissions).
    explicit RunningTavo(const ProgramDir& dir, std::optional<uid_t> user = {});
    ~RunningTavo();
    RunningTavo(const RunningTavo&) = delete;
    RunningTavo& operator=(const RunningTavo&) = delete;

    // The draw screen's window once it is mapped, or "" after the time-out.
    QString waitForWindow(int milliseconds = 30000);
    // The first visible window of the program other than the draw screen (a message box),
    // or "" after the time-out.
    QString waitForOtherWindow(int milliseconds);
    // Sends keys to the draw screen and gives it time to handle them.
    void keys(std::initializer_list<const char*> names, int pauseMs = 400);
    // Sends keys to another window of the program.
    void keysTo(const QString& window, std::initializer_list<const char*> names, int pauseMs = 400);
    // Presses `key` in a window of the program until it closes; false if it stays.
    bool closeWith(const QString& window, const char* key);
    bool waitForExit(int milliseconds = 15000) { return process_.waitForFinished(milliseconds); }
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    void killHard();

private:
    QStringList visibleWindows() const;

    QProcess process_;
    QString window_;
};

QString xdotool(const QStringList& args);

// The status as the next start would read it.
struct Saved {
    explicit Saved(const ProgramDir& dir);
    int taken(int level) const;
    TavoStatus status;
};

// The lines of the automatic winners file; empty when there is none.
std::set<std::string> winnersFileLines(const ProgramDir& dir);
// The lines of the winners file the saved status would give.
std::set<std::string> savedWinnerLines(const ProgramDir& dir);

// Waits until the saved files hold `total` winners.
bool waitForWinners(const ProgramDir& dir, int total, int milliseconds = 8000);
// Space, and the winner on disk. A Space that came before the symbols of a new level stood
// is refused; then it is given once more.
void drawOne(RunningTavo& tavo, const ProgramDir& dir, int total);

}  // namespace tavo::test
