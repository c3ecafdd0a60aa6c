// The real program under Xvfb, driven with xdotool: Ctrl+S opens the settings window, a
// 100,000-line CSV is imported through the dialogs, a level is added, the window is closed and
// a number is drawn. The winner must be one of the imported numbers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "settings/DialogUnits.h"

namespace tavo::test {
namespace {

using namespace std::chrono_literals;

// xdotool on the test's display, finding only the windows of one process.
class Xdo {
public:
    // The process id is kept as text because each search passes it to xdotool as an argument.
    Xdo(QString display, qint64 pid) : display_(std::move(display)), pid_(QString::number(pid)) {}

    // Runs one command and blocks for up to ten seconds. Callers get only the printed text, with
    // the final line break trimmed so that isEmpty() means that nothing was found.
    QString run(const QStringList& args) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        process.setProcessEnvironment(env);
        process.start("xdotool", args);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }

    // The visible window with this exact name, waited for up to the timeout.
    std::optional<QString> window(const QString& name, std::chrono::milliseconds timeout = 10s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const QString found = find(name);
            if (!found.isEmpty()) {
                // xdotool prints one window id per line; with several matches the first is used.
                return found.split('\n').first();
            }
            QThread::msleep(100);
        }
        return std::nullopt;
    }

    // The reverse of window(): true as soon as no visible window has the name. The long default
    // leaves time for the import of 100,000 lines.
    bool gone(const QString& name, std::chrono::milliseconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (find(name).isEmpty()) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    QString find(const QString& name) const {
        // With --all a window must match both the process and the name; otherwise either would do.
        // The name is a pattern, so ^ and $ keep "Settings" from matching a longer title that
        // contains the word.
        return run({"search", "--all", "--pid", pid_, "--onlyvisible", "--name", "^" + name + "$"});
    }

    // The --shell form prints lines such as X=120 and Y=80. A coordinate that is not printed stays
    // 0.
    QPoint origin(const QString& window) const {
        const QString text = run({"getwindowgeometry", "--shell", window});
        int x = 0;
        int y = 0;
        for (const QString& line : text.split('\n')) {
            if (line.startsWith("X=")) {
                x = line.mid(2).toInt();
            } else if (line.startsWith("Y=")) {
                y = line.mid(2).toInt();
            }
        }
        return {x, y};
    }

    // Clicks at a point given in the window's client coordinates.
    void click(const QString& window, QPoint at) const {
        // xdotool moves in screen coordinates: a window at (100, 50) and a point (20, 10) give
        // (120, 60).
        const QPoint p = origin(window) + at;
        run({"windowfocus", window});
        // --sync waits until the pointer has moved, so the click that follows does not land on the
        // old place.
        run({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        run({"click", "1"});
        QThread::msleep(150);
    }

    void key(const QString& window, const QString& keys) const {
        run({"windowfocus", window});
        run({"key", keys});
        QThread::msleep(150);
    }

    // Names no window: the text goes to whatever has the keyboard focus, so the field must be
    // clicked first.
    void type(const QString& text) const {
        run({"type", "--delay", "5", text});
        QThread::msleep(150);
    }

private:
    QString display_;
    QString pid_;
};

// Points of the settings windows, from their dialog-unit layout.
QPoint settingsPage(int x, int y, int w, int h) {
    // Page controls are laid out from the page's own corner, which lies 5 pixels right and 28
    // pixels below the corner of the tab control. The two parts are added to get a point in the
    // window.
    const QRect tab = duRect(7, 7, 297, 306);
    return QPoint(tab.left() + 5, tab.top() + 28) + duRect(x, y, w, h).center();
}

TEST(SettingsEndToEnd, ImportAddLevelCloseAndDraw) {
    // QCoreApplication keeps using argc and argv for as long as it lives, so they are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "settings_e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QString display = qEnvironmentVariable("TAVO_DISPLAY");
    const QString binary = QString(TAVO_BINARY_DIR) + "/src/app/tavo";
    const QString defaults = QString(TAVO_BINARY_DIR) + "/defaults";
    if (display.isEmpty() || !QFileInfo::exists(binary) ||
        !QFileInfo::exists(defaults + "/defsym.swf")) {
        GTEST_SKIP() << "needs TAVO_DISPLAY, the tavo program and the default files";
    }
    QTemporaryDir dir;
    // The program runs on copies in a temporary directory, so the build's default files are not
    // changed by the import or the draw.
    for (const QString& name : QDir(defaults).entryList(QDir::Files)) {
        QFile::copy(defaults + "/" + name, dir.filePath(name));
    }
    const std::string csv = dir.filePath("people.csv").toStdString();
    {
        std::ofstream out(csv, std::ios::binary);
        for (int i = 0; i < 100000; ++i) {
            // Number and name come from the same i: the first line is "500000,Guest 0", the last
            // "599999,Guest 99999". The check at the end depends on this pairing.
            out << 500000 + i << ",Guest " << i << "\r\n";
        }
    }

    QProcess tavo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    // A platform set for the other tests, such as offscreen, would be inherited and leave no X
    // window for xdotool to find.
    env.remove("QT_QPA_PLATFORM");
    tavo.setProcessEnvironment(env);
    tavo.setWorkingDirectory(dir.path());
    tavo.start(binary, {});
    ASSERT_TRUE(tavo.waitForStarted());
    Xdo xdo(display, tavo.processId());

    const std::optional<QString> screen = xdo.window("Tavo", 30s);
    ASSERT_TRUE(screen) << "the draw screen never showed";
    QThread::msleep(500);
    xdo.run({"windowfocus", *screen});
    xdo.key(*screen, "ctrl+s");
    const std::optional<QString> settings = xdo.window("Settings");
    ASSERT_TRUE(settings) << "Ctrl+S opened no settings window";

    xdo.click(*settings, settingsPage(227, 263, 49, 17));  // Edit (no winners: no caution)
    xdo.click(*settings, settingsPage(173, 263, 49, 17));  // Import
    const std::optional<QString> chooser = xdo.window("Get outer data");
    ASSERT_TRUE(chooser);
    xdo.click(*chooser, duRect(20, 38, 140, 17).center());  // Import from a file
    const std::optional<QString> import = xdo.window("Import data from file");
    ASSERT_TRUE(import);
    xdo.click(*import, duRect(7, 5, 266, 36).topLeft() + duRect(6, 15, 200, 13).center());
    xdo.type(QString::fromStdString(csv));
    // The third choice in a row spaced 40 units apart: 6 + 2 * 40 = 86 units from the group's left
    // edge. The click goes 6 pixels inside it, onto the indicator.
    const QRect comma = duRect(6 + 2 * 40, 12, 38, 12).translated(duRect(7, 45, 266, 50).topLeft());
    xdo.click(*import, QPoint(comma.left() + 6, comma.center().y()));
    xdo.click(*import, duRect(80, 278, 50, 14).center());  // OK: clear the old numbers, import
    ASSERT_TRUE(xdo.gone("Get outer data")) << "the import did not finish";

    // Prize levels tab, then a new level with three winners.
    const QRect tab = duRect(7, 7, 297, 306);
    // Half the width of the tab control, 10 pixels down, falls on the middle one of the three
    // tabs.
    xdo.click(*settings, QPoint(tab.left() + tab.width() / 2, tab.top() + 10));
    xdo.click(*settings, settingsPage(12, 264, 83, 17));
    const std::optional<QString> base = xdo.window("The base settings of this prize level");
    ASSERT_TRUE(base);
    xdo.click(*base, duRect(90, 7, 166, 13).center());
    // Selects the text already in the field, so that typing replaces it instead of adding to it.
    xdo.key(*base, "ctrl+a");
    xdo.type("First prize");
    xdo.click(*base, duRect(210, 24, 46, 13).center());
    xdo.key(*base, "ctrl+a");
    xdo.type("3");
    xdo.click(*base, duRect(70, 228, 50, 14).center());
    ASSERT_TRUE(xdo.gone("The base settings of this prize level", 5s));
    xdo.click(*settings, duRect(239, 319, 65, 17).center());  // Close
    ASSERT_TRUE(xdo.gone("Settings", 10s));

    QThread::msleep(1500);
    xdo.run({"windowfocus", *screen});
    xdo.key(*screen, "space");
    QThread::msleep(1500);
    xdo.key(*screen, "ctrl+q");
    // The files are read only after the process has ended, when it can no longer write to them.
    ASSERT_TRUE(tavo.waitForFinished(20000)) << "Quit did not end the program";

    TavoStatus status;
    status.programDir = dir.path().toStdString();
    status.LoadStatus();
    // The default level is index 0, so the level added through the dialog is 1.
    ASSERT_EQ(status.lastLevelIndex, 1);
    const GradeInfo& first = *status.levels[1];
    EXPECT_EQ(first.base.name, "First prize");
    EXPECT_EQ(first.base.quantity, 3);
    ASSERT_EQ(first.taken.count, 1);
    NuFileDeal store(1u);
    store.SetDirectory(status.programDir);
    store.SetStatus(&status);
    ASSERT_EQ(store.Open(), 1);
    // A higher count would mean that the old numbers were kept beside the imported ones.
    EXPECT_EQ(store.GetCount(), 100000u);
    // A winner is saved as an index into the store, not as the number itself, so the store has to
    // look it up.
    const NuRecord winner = store.GetNumber(first.taken.items[0].value);
    const int number = std::stoi(winner.number);
    EXPECT_GE(number, 500000);
    EXPECT_LT(number, 600000);
    // Shows that number and name stayed together through the import: 500123 must belong to "Guest
    // 123".
    EXPECT_EQ(winner.info, "Guest " + std::to_string(number - 500000));
}

}  // namespace
}  // namespace tavo::test
