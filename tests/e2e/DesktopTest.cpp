// The real program as an operator sees it on the test X server, with or without a window
// manager (scripts/with-services.sh, TAVO_WM) and at any screen size (TAVO_SCREEN): the
// settings window paints over the running draw screen, and a layout prepared at 1920 x 1080
// is scaled onto this screen with every placed item on it. TAVO_SHOTS_DIR, when set,
// receives the screenshots.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/E2eSupport.h"
#include "settings/DialogUnits.h"

namespace tavo::test {
namespace {

namespace fs = std::filesystem;

QSize screenSize() {
    const QStringList wh = xdotool({"getdisplaygeometry"}).split(' ');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// The whole screen as the X server shows it, through ImageMagick.
QImage screenshot(const char* name) {
    QProcess grab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display());
    grab.setProcessEnvironment(env);
    grab.start("import", {"-window", "root", "png:-"});
    grab.waitForFinished(30000);
    const QImage shot = QImage::fromData(grab.readAllStandardOutput(), "PNG");
    if (const char* dir = std::getenv("TAVO_SHOTS_DIR"); dir && *dir && !shot.isNull()) {
        const QSize size = shot.size();
        const char* wm = std::getenv("TAVO_WM");
        shot.save(QString("%1/%2-%3x%4%5.png")
                      .arg(dir, name)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(wm && *wm ? QString("-") + wm : QString()));
    }
    return shot;
}

QRect windowGeometry(const QString& window) {
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            x = value.toInt();
        if (line.startsWith("Y="))
            y = value.toInt();
        if (line.startsWith("WIDTH="))
            w = value.toInt();
        if (line.startsWith("HEIGHT="))
            h = value.toInt();
    }
    return QRect(x, y, w, h);
}

// The share of nearly black pixels in `area` of the picture.
double blackShare(const QImage& shot, const QRect& area) {
    const QRect inside = area.intersected(shot.rect());
    if (inside.isEmpty()) {
        return 1.0;
    }
    qint64 black = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            black += qGray(shot.pixel(x, y)) < 24;
        }
    }
    return double(black) / (qint64(inside.width()) * inside.height());
}

// The first visible window of this name on the display other than `except`, or "" after
// the time-out.
QString waitForWindowNamed(const QString& name, const QString& except = {},
                           int milliseconds = 4000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QStringList found = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"})
                                .split('\n', Qt::SkipEmptyParts);
        found.removeAll(except);
        if (!found.isEmpty()) {
            return found.first();
        }
        QThread::msleep(100);
    }
    return {};
}

// Clicks a point given in the window's client coordinates.
void clickIn(const QString& window, QPoint at) {
    xdotool({"mousemove", "--window", window, "--sync", QString::number(at.x()),
             QString::number(at.y())});
    xdotool({"click", "1"});
    QThread::msleep(300);
}

using DesktopTest = EndToEndTest;

TEST_F(DesktopTest, SettingsWindowPaintsOverTheRunningDrawScreen) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 2}});
    RunningTavo tavo(dir);
    ASSERT_FALSE(tavo.waitForWindow().isEmpty());
    QString settings;
    for (int attempt = 0; attempt < 3 && settings.isEmpty(); ++attempt) {
        tavo.keys({"ctrl+s"});
        settings = waitForWindowNamed("Settings");
    }
    ASSERT_FALSE(settings.isEmpty()) << "the settings window never showed";
    QThread::msleep(1500);  // the draw screen keeps rolling under it meanwhile
    const QImage shot = screenshot("settings");
    ASSERT_FALSE(shot.isNull()) << "no screenshot (imagemagick's import)";
    const QRect area = windowGeometry(settings);
    ASSERT_GT(area.width(), 100);
    EXPECT_LT(blackShare(shot, area), 0.2) << "the settings window came out black";
}

// Symbols, banner and an always-shown board laid out for 1920 x 1080, the bottom-right
// corner of the board on the screen's edge.
constexpr int kDigits = 4;
const RECT kBoard{1320, 680, 1920, 1080};
const RECT kBanner{460, 40, 1460, 240};
RECT symbolRect(int bit) {
    const int left = 1250 - bit * 330;
    return {left, 300, left + 300, 700};
}

void prepareAt1920(const ProgramDir& dir) {
    fillPool(dir, 9999);
    TavoStatus status;
    status.programDir = dir.str();
    status.LoadStatus({});
    ASSERT_EQ(status.numberBase.digitCount, kDigits);
    auto level = std::make_unique<GradeInfo>();
    level->base.name = "First prize";
    level->base.quantity = 3;
    level->symbol.Init(1, kDigits);
    for (int bit = 0; bit < kDigits; ++bit) {
        level->symbol.SetBitRect(0, bit, symbolRect(bit));
    }
    level->symbol.layoutValid = 1;
    level->banner.show = 1;
    level->banner.rect = kBanner;
    level->notify.enabled = 1;
    level->notify.showMode = 2;
    level->notify.boardRect = kBoard;
    level->notify.numbersRect = {40, 40, 560, 360};
    status.levels.resize(1);
    status.levels.push_back(std::move(level));
    status.lastLevelIndex = 1;
    ASSERT_TRUE(status.SaveScheme(kWorkingSchemeName));
    std::ofstream(dir.file("default.TavoScheme.screen")) << "1920x1080\n";
}

std::string note(const ProgramDir& dir) {
    std::ifstream in(dir.file("default.TavoScheme.screen"));
    std::string text;
    std::getline(in, text);
    return text;
}

// `placed` is `original` scaled by `scale`, inside the screen.
void expectScaledOnScreen(const RECT& placed, const RECT& original, double scale, QSize screen,
                          const char* what) {
    EXPECT_GE(placed.left, 0) << what;
    EXPECT_GE(placed.top, 0) << what;
    EXPECT_LE(placed.right, screen.width()) << what;
    EXPECT_LE(placed.bottom, screen.height()) << what;
    EXPECT_NEAR(placed.width(), original.width() * scale, 1.0) << what;
    EXPECT_NEAR(placed.height(), original.height() * scale, 1.0) << what;
}

TEST_F(DesktopTest, LayoutPreparedAt1920x1080FitsThisScreen) {
    const QSize screen = screenSize();
    ASSERT_TRUE(screen.isValid());
    ProgramDir dir;
    prepareAt1920(dir);
    {
        RunningTavo tavo(dir);
        ASSERT_FALSE(tavo.waitForWindow().isEmpty());
        const std::string expected =
            std::to_string(screen.width()) + "x" + std::to_string(screen.height());
        QElapsedTimer clock;
        clock.start();
        while (note(dir) != expected && clock.elapsed() < 10000) {
            QThread::msleep(100);
        }
        EXPECT_EQ(note(dir), expected);
        QThread::msleep(2000);  // symbols and board painted
        screenshot("draw");
        tavo.keys({"ctrl+q"});
        EXPECT_TRUE(tavo.waitForExit());
    }
    const double scale = std::min(screen.width() / 1920.0, screen.height() / 1080.0);
    Saved saved(dir);
    ASSERT_EQ(saved.status.levels.size(), 2u);
    GradeInfo& level = *saved.status.levels[1];
    for (int bit = 0; bit < kDigits; ++bit) {
        expectScaledOnScreen(level.symbol.GetBitRect(0, bit), symbolRect(bit), scale, screen,
                             "symbol");
    }
    expectScaledOnScreen(level.banner.rect, kBanner, scale, screen, "banner");
    expectScaledOnScreen(level.notify.boardRect, kBoard, scale, screen, "board");
    // centred: the margins left and right (or above and below) are equal
    const RECT& board = level.notify.boardRect;
    EXPECT_NEAR(screen.width() - board.right, (screen.width() - 1920 * scale) / 2, 1.0);
    EXPECT_NEAR(screen.height() - board.bottom, (screen.height() - 1080 * scale) / 2, 1.0);
}

// Reset from the settings window: Enter on the question keeps everything; Yes leaves a
// dated backup that, copied back, restores the levels and the winners.
TEST_F(DesktopTest, ResetLeavesABackupThatRestoresLevelsAndWinners) {
    ProgramDir dir;
    writeScheme(dir, {{"First prize", 2}, {"Second prize", 1}});
    const QPoint resetButton = duRect(8, 319, 65, 17).center();
    auto pressReset = [&](RunningTavo& tavo, const QString& screen, const char* answer) {
        QString settings;
        for (int attempt = 0; attempt < 3 && settings.isEmpty(); ++attempt) {
            tavo.keys({"ctrl+s"});
            settings = waitForWindowNamed("Settings");
        }
        ASSERT_FALSE(settings.isEmpty());
        clickIn(settings, resetButton);
        const QString question = waitForWindowNamed("Tavo", screen);
        ASSERT_FALSE(question.isEmpty()) << "no question";
        tavo.keysTo(question, {answer});
    };
    {
        RunningTavo tavo(dir);
        const QString screen = tavo.waitForWindow();
        ASSERT_FALSE(screen.isEmpty());
        drawOne(tavo, dir, 1);
        pressReset(tavo, screen, "Return");  // No is the default
        QThread::msleep(500);
        EXPECT_TRUE(fs::exists(dir.file("default.TavoScheme")));
        pressReset(tavo, screen, "alt+y");
        ASSERT_TRUE(tavo.waitForExit()) << "the program closes after a reset";
    }
    EXPECT_FALSE(fs::exists(dir.file("default.TavoScheme")));
    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        if (e.is_directory() && e.path().filename().string().rfind("Backup-", 0) == 0) {
            backups.push_back(e.path());
        }
    }
    ASSERT_EQ(backups.size(), 1u) << "one backup, made by the Yes only";
    for (const auto& e : fs::directory_iterator(backups[0])) {
        fs::copy_file(e.path(), dir.path() / e.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
    Saved restored(dir);
    ASSERT_EQ(restored.status.levels.size(), 3u);
    EXPECT_EQ(restored.status.levels[1]->base.name, "First prize");
    EXPECT_EQ(restored.taken(1), 1) << "the winner is back";
}

}  // namespace
}  // namespace tavo::test
