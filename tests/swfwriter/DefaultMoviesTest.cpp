// The default movies played by the program's own movie control: the symbol movie's contract
// (variables, frames, stopping, rolling) and the background and banner moving on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "movie/CShockwaveFlash.h"
#include "movie/player/MoviePlayer.h"
#include "swf/DefaultMovies.h"

namespace tavo::swf {
namespace {

using tavo::movie::CShockwaveFlash;

// Plays the default movies through CShockwaveFlash and checks what the control reports and shows.
// The suite writes them once into a temporary directory, and each test loads its own control from
// there, so no playhead or variable carries over between tests. Time is driven by hand: a test
// calls tick() on the control's player, then looks at the current frame, the display list or a
// rendered picture.
class DefaultMovies : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            // QApplication refers to argc and argv for as long as it lives, so they are static;
            // locals would dangle once this function returned.
            static int argc = 1;
            static char name[] = "default_movies_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        dir_ = new QTemporaryDir();
        ASSERT_TRUE(symbolMovie().save(path("defsym.swf").toStdString(), true));
        ASSERT_TRUE(backgroundMovie().save(path("DefBg.swf").toStdString(), true));
        ASSERT_TRUE(bannerMovie().save(path("DefBan.swf").toStdString(), true));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory and the movies in it.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const char* name) { return dir_->filePath(name); }

    // Loaded the way a symbol window loads its movie.
    static std::unique_ptr<CShockwaveFlash> load(const char* name, int width, int height) {
        auto flash = std::make_unique<CShockwaveFlash>();
        flash->resize(width, height);
        flash->setBGColor("");
        flash->setMovie(path(name));
        flash->setScaleMode(2);
        return flash;
    }

    // The frame the control shows now; painting itself may lag behind by one render.
    static QImage picture(CShockwaveFlash& flash) { return flash.frameImage(flash.size()); }

    // Samples every second pixel both ways, so the result is a lower bound: a 180 x 80 picture
    // gives 90 x 40 = 3600 samples.
    static int colourCount(const QImage& image) {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                colours.insert(image.pixel(x, y));
            }
        }
        return colours.size();
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* DefaultMovies::dir_ = nullptr;

TEST_F(DefaultMovies, SymbolAnswersItsVariablesAtOnce) {
    auto flash = load("defsym.swf", kSymbolWidth, kSymbolHeight);
    ASSERT_TRUE(flash->isLoaded());
    EXPECT_EQ(flash->frameCount(), 12);
    // No tick comes before these reads, so loading alone must have set the variables.
    EXPECT_EQ(flash->GetVariable("_root._level0.SymbolsBits"), QString("0123456789"));
    EXPECT_EQ(flash->GetVariable("_root._level0.cx"), QString("150"));
    EXPECT_EQ(flash->GetVariable("_root._level0.cy"), QString("200"));
}

TEST_F(DefaultMovies, SymbolStaysOnEachFrameAndShowsDistinctPictures) {
    auto flash = load("defsym.swf", kSymbolWidth, kSymbolHeight);
    std::vector<QImage> pictures;
    for (int frame = 1; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        flash->GotoFrame(frame);
        // An unstopped playhead would have left the frame after these two ticks.
        flash->player()->tick();
        flash->player()->tick();
        EXPECT_EQ(flash->currentFrame(), frame);
        EXPECT_FALSE(flash->player()->isAnimating());
        pictures.push_back(picture(*flash));
        EXPECT_GT(colourCount(pictures.back()), 20) << "a drawn tile, not a flat colour";
    }
    // Compares each pair once, 55 pairs for 11 pictures. Frame 0 is not among them, so pictures[i]
    // holds frame i + 1.
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << "frames " << i + 1 << " and " << j + 1;
        }
    }
}

TEST_F(DefaultMovies, SymbolKeepsRollingAfterRewind) {
    auto flash = load("defsym.swf", kSymbolWidth, kSymbolHeight);
    flash->GotoFrame(7);
    flash->Rewind();
    EXPECT_EQ(flash->currentFrame(), 0);
    EXPECT_TRUE(flash->player()->isAnimating());
    QSet<quint64> looks;
    for (int tick = 0; tick < 6; ++tick) {
        // Hashed before the tick, so the first look is the one right after Rewind. The set reaches
        // 6 only if no two looks agree.
        looks.insert(flash->player()->displayList().hash());
        flash->player()->tick();
    }
    // The rolling must change the display list while the root playhead rests on frame 0.
    EXPECT_EQ(flash->currentFrame(), 0);
    EXPECT_EQ(looks.size(), 6);
}

TEST_F(DefaultMovies, BackgroundAndBannerMoveOnTheirOwn) {
    struct Case {
        const char* file;
        int width, height;
    };
    for (const Case& c : {Case{"DefBg.swf", 480, 270}, Case{"DefBan.swf", 180, 80}}) {
        SCOPED_TRACE(c.file);
        auto flash = load(c.file, c.width, c.height);
        ASSERT_TRUE(flash->isLoaded());
        flash->Play();
        QImage before = picture(*flash);
        EXPECT_GT(colourCount(before), 50);
        for (int tick = 0; tick < 6; ++tick) {
            flash->player()->tick();
        }
        EXPECT_NE(picture(*flash), before);
    }
}

}  // namespace
}  // namespace tavo::swf
