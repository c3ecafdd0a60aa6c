// The CShockwaveFlash control: loading files, ticking only while visible and moving, and
// sharing rendered frames between controls.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>

#include "MovieFixtures.h"
#include "movie/CShockwaveFlash.h"
#include "movie/render/FrameCache.h"

namespace tavo::movie::test {
namespace {

// Each test builds a small movie in memory, saves it to disk and loads it through setMovie, so
// reading, playback and painting are tested together. The state a test checks comes from a fixed
// chain: the file gives a shared parsed movie, each control plays it on its own, and visibility
// decides whether it ticks. Drawn frames come from a cache that the controls share. Tests that
// look at pixels let pending renders finish before they grab the widget.
class MovieWidget : public ::testing::Test {
protected:
    QString save(const w::Movie& m, const char* name) {
        QString path = dir.filePath(name);
        EXPECT_TRUE(m.save(path.toStdString()));
        return path;
    }
    // The root stops on its first frame, but the sprite placed there runs its own four frames,
    // with the bar at y 0, 50, 100 and 150. The second root frame is empty. So frame 0 keeps
    // moving while the root stands still, and frame 1 is truly still; the ticking test needs both.
    static w::Movie rolling() {
        w::Movie m(150, 200, 24);
        uint16_t bar = rectShape(m, 0, 0, 150, 50, {200, 0, 0});
        w::Timeline reel;
        for (int i = 0; i < 4; ++i) {
            reel.place(1, bar, w::Place::at(w::Matrix::translate(0, 50.0 * i)));
            reel.showFrame();
            // This falls after showFrame, so it belongs to the next frame and frees depth 1 before
            // the bar is placed again.
            reel.remove(1);
        }
        m.place(1, m.defineSprite(reel));
        m.doAction(w::Actions().set("SymbolsBits", "0123456789").stop());
        m.showFrame();
        m.remove(1);
        m.showFrame();
        return m;
    }
    // A new fixture is made for each test, so tests can reuse a name such as "sym.swf" without
    // meeting another test's file.
    QTemporaryDir dir;
};

TEST_F(MovieWidget, LoadsAFileAndAnswersQueriesWhileHidden) {
    CShockwaveFlash flash;
    flash.setBGColor("");
    flash.setMovie(save(rolling(), "sym.swf"));
    flash.setScaleMode(2);
    ASSERT_TRUE(flash.isLoaded());
    // The variable is set by the script of the first frame, so this also shows that the script has
    // run in a control that was never shown.
    EXPECT_EQ(flash.GetVariable("_root._level0.SymbolsBits").value_or(""), "0123456789");
    EXPECT_EQ(flash.frameCount(), 2);
    EXPECT_FALSE(flash.isTicking());  // hidden: costs nothing per frame
    EXPECT_FALSE(flash.isEnabled());
    EXPECT_TRUE(flash.testAttribute(Qt::WA_TransparentForMouseEvents));
    flash.GotoFrame(1);
    EXPECT_EQ(flash.currentFrame(), 1);
}

TEST_F(MovieWidget, MissingOrDamagedFilesLeaveAnEmptyControl) {
    QString garbage = dir.filePath("bad.swf");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is a text file, not a movie");
    f.close();
    for (const QString& path : {dir.filePath("missing.swf"), garbage}) {
        CShockwaveFlash flash;
        flash.setMovie(path);
        EXPECT_FALSE(flash.isLoaded()) << path.toStdString();
        EXPECT_FALSE(flash.GetVariable("_root._level0.SymbolsBits"));
        flash.Rewind();
        flash.GotoFrame(3);  // harmless on an empty control
        EXPECT_TRUE(flash.frameImage({10, 10}).isNull());
    }
}

TEST_F(MovieWidget, TicksOnlyWhileVisibleAndAnimating) {
    QWidget host;
    host.resize(300, 300);
    // The host owns the control as its parent and deletes it, so the test must not.
    auto* flash = new CShockwaveFlash(&host);
    flash->setGeometry(0, 0, 150, 200);
    flash->setMovie(save(rolling(), "sym.swf"));
    EXPECT_FALSE(flash->isTicking());
    host.show();
    EXPECT_TRUE(flash->isTicking());  // the reel rolls though the root is stopped
    flash->GotoFrame(1);              // a still frame: nothing moves
    EXPECT_FALSE(flash->isTicking());
    flash->Rewind();
    EXPECT_TRUE(flash->isTicking());
    host.hide();
    EXPECT_FALSE(flash->isTicking());
}

TEST_F(MovieWidget, PaintsEachNewFrameRenderedOffTheGuiThread) {
    w::Movie m(100, 100, 12);
    m.place(1, rectShape(m, 0, 0, 100, 100, {220, 0, 0}));
    m.doAction(w::Actions().stop());
    m.showFrame();
    m.replace(1, rectShape(m, 0, 0, 100, 100, {0, 0, 220}));
    m.showFrame();
    QWidget host;
    host.resize(80, 60);
    auto* flash = new CShockwaveFlash(&host);
    flash->setGeometry(0, 0, 80, 60);
    flash->setMovie(save(m, "two.swf"));
    flash->setScaleMode(2);
    host.show();
    // The order matters: renders in flight finish first, then pending events run on this thread,
    // and only then is the widget grabbed. Grabbing sooner could show the previous frame.
    auto painted = [&] {
        CShockwaveFlash::waitForRenders();
        QCoreApplication::processEvents();
        return flash->grab().toImage().pixelColor(40, 30);
    };
    EXPECT_EQ(painted(), QColor(220, 0, 0));
    flash->GotoFrame(1);
    EXPECT_EQ(painted(), QColor(0, 0, 220));
    flash->Rewind();
    EXPECT_EQ(painted(), QColor(220, 0, 0));
}

TEST_F(MovieWidget, ControlsOnTheSameFrameShareOneRender) {
    QString path = save(rolling(), "sym.swf");
    std::vector<std::unique_ptr<CShockwaveFlash>> flashes;
    for (int i = 0; i < 20; ++i) {
        flashes.push_back(std::make_unique<CShockwaveFlash>());
        flashes.back()->setMovie(path);
        flashes.back()->setScaleMode(2);
    }
    EXPECT_EQ(flashes[0]->player()->sharedMovie(), flashes[19]->player()->sharedMovie());
    // The counter belongs to the shared cache and other tests may have raised it, so only the
    // difference counts. The 21 requests below must add exactly one render.
    size_t before = FrameCache::shared().renders();
    QImage first = flashes[0]->frameImage({150, 200});
    for (auto& f : flashes) {
        EXPECT_EQ(f->frameImage({150, 200}), first);
    }
    EXPECT_EQ(FrameCache::shared().renders(), before + 1);
    // In the sprite's first frame the bar covers y 0 to 50, so (75, 25) is its centre.
    EXPECT_EQ(first.pixelColor(75, 25), QColor(200, 0, 0));
}

}  // namespace
}  // namespace tavo::movie::test
