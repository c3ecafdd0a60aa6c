/*
 * Runs the built program as a separate process on the test X server and judges it by its windows
 * and the files in its directory. A test prepares a ProgramDir, writes a scheme or number pool
 * into it, then starts a RunningTavo there; keys go in through xdotool, and results come back by
 * loading the saved files into a new Saved. waitForWindow has to succeed before keys or closeWith,
 * because both use the window id it stores. Program and test meet only through the display and the
 * directory, so the waits poll against a clock.
 */
#include "e2e/E2eSupport.h"

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include "pool/NuFileDeal.h"
#include "pool/WinnersText.h"

namespace tavo::test {

namespace fs = std::filesystem;

const char* display() {
    return std::getenv("TAVO_DISPLAY");
}

std::string missingServices() {
    if (!display() || !*display()) {
        return "no TAVO_DISPLAY (run under scripts/with-services.sh)";
    }
    // An xdotool that cannot start yields empty output just as a failed call does, so an empty
    // version means it is absent.
    if (xdotool({"version"}).isEmpty()) {
        return "xdotool is not installed";
    }
    return {};
}

ProgramDir::ProgramDir() {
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

ProgramDir::~ProgramDir() {
    std::error_code ec;
    // A test may have made the directory read-only, and then its entries could not be removed. The
    // error codes keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void writeScheme(const ProgramDir& dir, std::initializer_list<LevelPlan> levels) {
    TavoStatus status;
    status.programDir = dir.str();
    // Index 0 is not a prize level, so the first plan becomes level 1. Two plans give three
    // entries and a lastLevelIndex of 2.
    status.levels.push_back(std::make_unique<GradeInfo>());
    for (const LevelPlan& plan : levels) {
        auto level = std::make_unique<GradeInfo>();
        level->base.name = plan.name;
        level->base.quantity = plan.quantity;
        level->base.onScreen = plan.onScreen;
        status.levels.push_back(std::move(level));
    }
    status.lastLevelIndex = int(levels.size());
    status.options.autoOutput = 1;
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
}

void fillPool(const ProgramDir& dir, int count) {
    TavoStatus status;
    status.programDir = dir.str();
    // Loading first keeps the other saved settings, since SaveStatus below writes the whole status
    // back.
    status.LoadStatus({});
    NuFileDeal store(7u);
    store.SetDirectory(dir.str());
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    store.Clear();
    store.AppendRange(1, count);
    std::uint32_t numbers = 0;
    std::string charSet;
    // The scan fills numbers and charSet, so it has to come before the lines that store them. A
    // count of 9999 gives 4 digits.
    status.numberBase.digitCount = int(store.ScanNumbers(numbers, charSet));
    status.numberBase.numberCount = int(numbers);
    status.numberBase.charSet = charSet;
    status.levels[0]->base.quantity = int(numbers);
    ASSERT_TRUE(status.SaveStatus());
}

RunningTavo::RunningTavo(const ProgramDir& dir, std::optional<uid_t> user) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display());
    env.remove("QT_QPA_PLATFORM");
    if (user) {
        // the runtime directory of the test's user is closed to another one
        env.remove("XDG_RUNTIME_DIR");
        // Runs in the child before the program is loaded. The user id goes last, because without
        // root the groups can no longer be changed; _exit skips the exit handlers inherited from
        // the test.
        process_.setChildProcessModifier([id = *user] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
                ::_exit(127);
            }
        });
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(dir.str()));
    process_.setProgram(QString(TAVO_BINARY_DIR) + "/src/app/tavo");
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    process_.waitForStarted(10000);
}

RunningTavo::~RunningTavo() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QStringList RunningTavo::visibleWindows() const {
    if (process_.state() != QProcess::Running) {
        return {};
    }
    // The anchored name leaves out windows with other titles, such as Settings, but message boxes
    // titled Tavo are found too.
    return xdotool({"search", "--onlyvisible", "--pid", QString::number(process_.processId()),
                    "--name", "^Tavo$"})
        .split('\n', Qt::SkipEmptyParts);
}

QString RunningTavo::waitForWindow(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // A program that has ended stops the wait early, and the caller gets an empty id as after a
    // time-out.
    while (clock.elapsed() < milliseconds && process_.state() == QProcess::Running) {
        const QStringList ids = visibleWindows();
        if (!ids.isEmpty()) {
            window_ = ids.first();
            return window_;
        }
        QThread::msleep(100);
    }
    return {};
}

QString RunningTavo::waitForOtherWindow(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && process_.state() == QProcess::Running) {
        QStringList ids = visibleWindows();
        // Without the id stored by waitForWindow the draw screen itself would be returned as the
        // other window.
        ids.removeAll(window_);
        if (!ids.isEmpty()) {
            return ids.first();
        }
        QThread::msleep(50);
    }
    return {};
}

void RunningTavo::keys(std::initializer_list<const char*> names, int pauseMs) {
    keysTo(window_, names, pauseMs);
}

void RunningTavo::keysTo(const QString& window, std::initializer_list<const char*> names,
                         int pauseMs) {
    for (const char* name : names) {
        xdotool({"key", "--window", window, name});
        // Under a window manager the keys go to the focused window through XTEST; a program
        // that quits on one takes its window away before xdotool releases them, and they stay
        // down for the next program. Release them here.
        xdotool({"keyup", name});
        QThread::msleep(pauseMs);
    }
}

// Presses the key up to three times, watching one second after each. The window must be one that
// visibleWindows lists; any other would count as closed at once.
bool RunningTavo::closeWith(const QString& window, const char* key) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        keysTo(window, {key}, 0);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) {
            if (!visibleWindows().contains(window)) {
                // no window manager hands the keyboard back to the draw screen
                xdotool({"windowfocus", "--sync", window_});
                return true;
            }
            QThread::msleep(50);
        }
    }
    return false;
}

void RunningTavo::killHard() {
    ::kill(pid_t(process_.processId()), SIGKILL);
    // Waits for the process to be gone, so that the files read next no longer change.
    process_.waitForFinished(5000);
}

QString xdotool(const QStringList& args) {
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display());
    x.setProcessEnvironment(env);
    x.start("xdotool", args);
    x.waitForFinished(5000);
    return QString::fromLocal8Bit(x.readAllStandardOutput()).trimmed();
}

Saved::Saved(const ProgramDir& dir) {
    status.programDir = dir.str();
    status.LoadStatus({});
}

int Saved::taken(int level) const {
    // -1 tells a missing level from one without winners, which gives 0.
    return level < int(status.levels.size()) ? status.levels[level]->taken.count : -1;
}

namespace {

// A set drops order and repeats, so two texts compare by their distinct lines only.
std::set<std::string> linesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.insert(line);
    }
    return lines;
}

}  // namespace

std::set<std::string> winnersFileLines(const ProgramDir& dir) {
    // Binary mode keeps line ends as written. A missing file gives an empty set.
    std::ifstream in(dir.file("WinningNumbers.txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return linesOf(text.str());
}

// Builds the winners text afresh from the saved status and number store, to be compared with the
// lines of winnersFileLines.
std::set<std::string> savedWinnerLines(const ProgramDir& dir) {
    Saved saved(dir);
    NuFileDeal store(1u);
    store.SetDirectory(dir.str());
    store.SetStatus(&saved.status);
    if (store.Open() != 1) {
        ADD_FAILURE() << "the number store does not open";
        return {};
    }
    return linesOf(WinnersFileText(saved.status, store));
}

bool waitForWinners(const ProgramDir& dir, int total, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        // Each round reads the disk again. The total must match exactly, so one winner too many
        // runs into the time-out.
        if (Saved(dir).status.TotalTaken() == total) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// total counts the winners of all levels after this draw. Space is pressed again only if the first
// press brought no such total to disk in time.
void drawOne(RunningTavo& tavo, const ProgramDir& dir, int total) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        tavo.keys({"space"}, 0);
        if (waitForWinners(dir, total)) {
            return;
        }
    }
    ADD_FAILURE() << "winner " << total << " never reached the disk";
}

}  // namespace tavo::test
