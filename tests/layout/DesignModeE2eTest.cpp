// The real program under Xvfb, driven with xdotool: enter design mode from the context menu,
// move a symbol with the mouse, change the level's background and mask, leave design mode,
// quit, restart: the layout and the settings are still there.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Root of the build tree. The program, tavo-tool and the default files are all looked up below it,
// so the tests need a finished build there.
const QString kBinary = QStringLiteral(TAVO_BINARY_DIR);

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// The program runs as a separate process with dir_ as its working directory. The test therefore
// sees its state in just two ways: through the windows xdotool finds and through the scheme file
// that tavo-tool dumps after the program has ended.
class DesignModeE2e : public testing::Test {
protected:
    void SetUp() override {
        display_ = qEnvironmentVariable("TAVO_DISPLAY");
        if (display_.isEmpty()) {
            GTEST_SKIP() << "TAVO_DISPLAY not set (run under scripts/with-services.sh)";
        }
        if (!QFile::exists(tavo()) || !QFile::exists(tool()) ||
            QStandardPaths::findExecutable("xdotool").isEmpty()) {
            GTEST_SKIP() << "tavo, tavo-tool or xdotool missing";
        }
        ASSERT_TRUE(dir_.isValid());
        // Each test works on its own copy of the defaults, so what the program saves never reaches
        // the build tree.
        const QDir defaults(kBinary + "/defaults");
        for (const QString& f : defaults.entryList(QDir::Files)) {
            QFile::copy(defaults.filePath(f), dir_.filePath(f));
        }
    }
    void TearDown() override {
        // A failed assertion can leave the program running. It has to be gone before dir_ is
        // removed, because that is its working directory.
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    QString tavo() const { return kBinary + "/src/app/tavo"; }
    QString tool() const { return kBinary + "/src/cli/tavo-tool"; }

    QString xdotool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xdotool acts on the display named in its environment, so the test display replaces the
        // one inherited from the caller.
        env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void pause(int ms) { QThread::msleep(ms); }
    void click(int x, int y, int button = 1) {
        xdotool({"mousemove", QString::number(x), QString::number(y), "click",
                 QString::number(button)});
        // xdotool returns once the events are sent, not once the program has handled them, hence
        // the fixed wait.
        pause(700);
    }
    void drag(int x, int y, int dx, int dy) {
        xdotool({"mousemove", QString::number(x), QString::number(y), "mousedown", "1"});
        // The button stays down between the separate xdotool calls. The stop halfway gives the
        // program a move with the button held before the final position: a drag by (40, 30) passes
        // (20, 15).
        xdotool({"mousemove", QString::number(x + dx / 2), QString::number(y + dy / 2)});
        xdotool({"mousemove", QString::number(x + dx), QString::number(y + dy), "mouseup", "1"});
        pause(700);
    }
    // The geometry of the first visible window with this title, waiting for it to appear.
    Geometry window(const QString& title) {
        // Polls up to 100 times with 200 ms between tries, so at least 20 seconds pass before the
        // failure is recorded. The caller then gets an all-zero geometry. The title goes into a
        // pattern, and the anchors keep a longer title from matching.
        for (int i = 0; i < 100; ++i) {
            const QString id = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
                                   .section('\n', 0, 0);
            if (!id.isEmpty()) {
                const QString out = xdotool({"getwindowgeometry", "--shell", id});
                Geometry g;
                for (const QString& line : out.split('\n')) {
                    const QString key = line.section('=', 0, 0);
                    const int v = line.section('=', 1).toInt();
                    if (key == "X")
                        g.x = v;
                    if (key == "Y")
                        g.y = v;
                    if (key == "WIDTH")
                        g.w = v;
                    if (key == "HEIGHT")
                        g.h = v;
                }
                return g;
            }
            pause(200);
        }
        ADD_FAILURE() << "no window " << title.toStdString();
        return {};
    }
    Geometry screen() {
        // The output is width and height separated by a space, so "1280 1024" gives w = 1280 and h
        // = 1024. A missing part becomes 0.
        const QStringList wh = xdotool({"getdisplaygeometry"}).split(' ');
        return {0, 0, wh.value(0).toInt(), wh.value(1).toInt()};
    }

    void start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        // An inherited platform choice such as offscreen would keep the windows off the X display,
        // where xdotool could not find them.
        env.remove("QT_QPA_PLATFORM");
        program_.setProcessEnvironment(env);
        program_.setWorkingDirectory(dir_.path());
        program_.start(tavo(), {});
        ASSERT_TRUE(program_.waitForStarted(10000));
        // The screen shows itself once the symbols stand.
        ASSERT_GT(window("Tavo").w, 0);
        pause(1500);
    }
    void quit() {
        const Geometry s = screen();
        // On a 1000 by 700 screen this is the point (960, 690).
        click(s.w - 40, s.h - 10);  // the on-screen Quit button, bottom right
        ASSERT_TRUE(program_.waitForFinished(20000)) << "the program did not end";
    }
    // Reads the file on disk, so it shows what the program has saved and not what it holds in
    // memory; call it after quit(). Output that does not parse gives an empty object, whose
    // numbers all read as 0.
    QJsonObject firstLevel() {
        QProcess p;
        p.start(tool(), {"scheme", "dump", dir_.filePath("default.TavoScheme")});
        p.waitForFinished(10000);
        const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
        return doc.object()["levels"].toArray().at(0).toObject();
    }
    // Returns the bounds of symbol b, counted from 0, in the first row. A missing step on the way
    // yields an empty object instead of an error.
    static QJsonObject bit(const QJsonObject& level, int b) {
        return level["symbol"]
            .toObject()["rows"]
            .toArray()
            .at(0)
            .toObject()["bits"]
            .toArray()
            .at(b)
            .toObject()["bounds"]
            .toObject();
    }

    QString display_;
    QTemporaryDir dir_;
    QProcess program_;
};

TEST_F(DesignModeE2e, PlacesASymbolAndKeepsTheLevelsSettingsOverARestart) {
    start();
    quit();  // the first run lays the symbols out and saves where they stand
    const QJsonObject before = bit(firstLevel(), 0);
    // An empty dump would read as 0 and 0 and stop the test here, before a click is aimed with it.
    ASSERT_GT(before["right"].toInt(), before["left"].toInt());

    start();
    const Geometry s = screen();
    click(40, s.h - 200, 3);     // context menu
    click(120, s.h - 200 + 58);  // "Enter design mode"
    Geometry tool = window("Main tool");
    ASSERT_GT(tool.w, 200);
    click(tool.x + tool.w - 280, tool.y + tool.h / 2);  // "Rolling symbol settings"
    // The saved bounds serve directly as screen coordinates: left 100 and right 180 put the press
    // at x = 140.
    const int cx = (before["left"].toInt() + before["right"].toInt()) / 2;
    const int cy = (before["top"].toInt() + before["bottom"].toInt()) / 2;
    drag(cx, cy, 40, 30);
    const Geometry adjust = window("Adjust tool");
    click(adjust.x + adjust.w - 20, adjust.y + adjust.h / 2);  // Quit

    // The Main tool is hidden while symbols are placed, so this also waits until it is back before
    // its buttons are clicked.
    tool = window("Main tool");
    click(tool.x + tool.w - 329, tool.y + tool.h / 2);  // "Background picture options"
    const Geometry bg = window("Background picture");
    click(bg.x + 93, bg.y + 50);
    // Selecting the whole field first makes the typed path replace the old one instead of being
    // added to it.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", dir_.filePath("DefBBBg.jpg")});
    xdotool({"key", "Return"});
    pause(1500);

    click(tool.x + tool.w - 78, tool.y + tool.h / 2);  // "Symbol bit mask options"
    const Geometry mask = window("Set the mask bit");
    click(mask.x + 23, mask.y + 304);  // the first position's "Mask", under its frame
    xdotool({"key", "Return"});
    pause(700);
    click(tool.x + tool.w - 29, tool.y + tool.h / 2);  // "Quit" design mode
    quit();

    QJsonObject level = firstLevel();
    const QJsonObject moved = bit(level, 0);
    EXPECT_EQ(moved["left"].toInt(), before["left"].toInt() + 40);
    EXPECT_EQ(moved["top"].toInt(), before["top"].toInt() + 30);
    EXPECT_TRUE(level["background"].toObject()["file"].toString().endsWith("DefBBBg.jpg"));
    const QJsonArray masks = level["mask"].toObject()["items"].toArray();
    ASSERT_FALSE(masks.isEmpty());
    EXPECT_EQ(masks.at(0).toObject()["value"].toInt(), 1);

    start();  // restart: loading and saving again keeps everything
    quit();
    level = firstLevel();
    // Whole objects are compared, so all four sides must survive the second load and save, not
    // only the two corners checked above.
    EXPECT_EQ(bit(level, 0), moved);
    EXPECT_TRUE(level["background"].toObject()["file"].toString().endsWith("DefBBBg.jpg"));
    EXPECT_EQ(level["mask"].toObject()["items"].toArray(), masks);
}

}  // namespace
