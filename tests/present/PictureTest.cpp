/*
 * Exercises PictureFile from loading to drawing: generated pictures are saved to a temporary
 * directory, loaded back, painted in tile, centre and stretch modes, and judged by single pixels.
 * The quadrant colours tell which part of the picture landed at a probed point, and two further
 * colours tell fill from untouched canvas. The load tests cover missing, undecodable and oversized
 * files, and a repeated load of one name. Drawing tests use BMP, which is lossless, so colours can
 * be compared exactly.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <fstream>

#include "TestSupport.h"
#include "platform/MessageService.h"
#include "present/PictureFile.h"

namespace tavo {
namespace {

// Neither colour occurs in Quadrants, so a probed pixel is clearly picture, fill colour or canvas
// that Draw left alone.
const QColor kFill(10, 200, 30);
const QColor kBackdrop(1, 2, 3);

// A picture whose four quadrants have different colours, so position and scale show.
QImage Quadrants(int w, int h) {
    // QImage leaves new pixels uninitialised, so the four rectangles must cover them all. The
    // right and bottom ones take the remainder, w - w / 2, which leaves no gap at odd sizes.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 0, 255));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(255, 255, 0));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
    return img;
}

class PictureFileTest : public ::testing::Test {
protected:
    // Qt picks the file format from the suffix of name. Saving under a name already used replaces
    // the file, which TheSameNameIsNotReadAgain relies on.
    std::string Save(const QImage& img, const char* name) {
        const std::string path = test::PathIn(dir_, name);
        EXPECT_TRUE(img.save(QString::fromStdString(path)));
        return path;
    }

    // Draws into the w x h area at the origin of a canvas that may be larger, so painting beyond
    // the area shows up as lost backdrop. Draw must return true here; a test that expects false
    // has to call it directly.
    QImage Render(const PictureFile& pic, int w, int h, int mode, int canvasW, int canvasH) {
        QImage canvas(canvasW, canvasH, QImage::Format_RGB32);
        canvas.fill(kBackdrop);
        QPainter p(&canvas);
        EXPECT_TRUE(pic.Draw(p, 0, 0, w, h, mode, kFill));
        return canvas;
    }

    QTemporaryDir dir_;
};

// The picture filters offer PNG and GIF besides BMP and JPEG; each loads with its size.
TEST_F(PictureFileTest, PngAndGifPicturesLoad) {
    PictureFile png;
    ASSERT_TRUE(png.Load(Save(Quadrants(40, 30), "board.png")));
    EXPECT_EQ(png.GetSize(), QSize(40, 30));
    // Qt reads GIF but does not write it: a 1 x 1 white GIF89a, byte by byte.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const std::string gifPath = test::PathIn(dir_, "board.gif");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Load opens the file.
    std::ofstream(gifPath, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    PictureFile picture;
    ASSERT_TRUE(picture.Load(gifPath));
    EXPECT_EQ(picture.GetSize(), QSize(1, 1));
}

TEST_F(PictureFileTest, TileRepeatsWholeCopiesCutAtTheAreaEdge) {
    PictureFile pic;
    ASSERT_TRUE(pic.Load(Save(Quadrants(100, 80), "tile.bmp")));
    EXPECT_EQ(pic.GetSize(), QSize(100, 80));
    // The area is 250 x 200 on a 300 x 260 canvas, so the third column of copies is cut to 50
    // pixels and the third row to 40.
    const QImage out = Render(pic, 250, 200, kTile, 300, 260);
    // Copies at x = 0, 100, 200 and y = 0, 80, 160: each copy's top-left quadrant is red.
    for (int x : {0, 100, 200}) {
        for (int y : {0, 80, 160}) {
            EXPECT_EQ(out.pixelColor(x + 5, y + 5), QColor(255, 0, 0)) << x << "," << y;
            // The white quadrant starts at (50, 40) within a copy. In the third column x + 55 is
            // 255 and in the third row y + 45 is 205, both outside the area, so only the four
            // whole copies are probed.
            if (x < 200 && y < 160) {
                EXPECT_EQ(out.pixelColor(x + 55, y + 45), QColor(255, 255, 255)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(out.pixelColor(249, 5), QColor(255, 0, 0));  // the last copy up to the edge
    EXPECT_EQ(out.pixelColor(250, 5), kBackdrop);          // and cut there
    EXPECT_EQ(out.pixelColor(5, 199), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(5, 200), kBackdrop);
}

TEST_F(PictureFileTest, CenterFitsATallAreaKeepingTheAspect) {
    PictureFile pic;
    ASSERT_TRUE(pic.Load(Save(Quadrants(300, 200), "wide.bmp")));
    const QImage out = Render(pic, 200, 400, kCenter, 200, 400);
    // Drawn 200 x 133 at (0, 133); the rest of the area is the fill colour.
    EXPECT_EQ(out.pixelColor(100, 130), kFill);
    // The probes keep a few pixels away from the picture's edges at rows 133 and 266, so rounding
    // or smoothing there does not matter.
    EXPECT_EQ(out.pixelColor(5, 136), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(195, 262), QColor(255, 255, 255));
    EXPECT_EQ(out.pixelColor(100, 268), kFill);
}

TEST_F(PictureFileTest, CenterSmallPictureSitsInTheMiddle) {
    PictureFile pic;
    ASSERT_TRUE(pic.Load(Save(Quadrants(100, 80), "small.bmp")));
    // The margins are (300 - 100) / 2 = 100 and (200 - 80) / 2 = 60, so the unscaled picture
    // covers x 100 to 199 and y 60 to 139. The probes sit just inside and just outside two
    // opposite corners.
    const QImage out = Render(pic, 300, 200, kCenter, 300, 200);
    EXPECT_EQ(out.pixelColor(99, 59), kFill);
    EXPECT_EQ(out.pixelColor(101, 61), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(198, 138), QColor(255, 255, 255));
    EXPECT_EQ(out.pixelColor(201, 141), kFill);
}

TEST_F(PictureFileTest, CenterLargerPictureIsStretchedOverTheArea) {
    PictureFile pic;
    ASSERT_TRUE(pic.Load(Save(Quadrants(400, 400), "big.bmp")));
    // This picture exceeds the area both ways, and its aspect is given up. Kept square it would be
    // 100 x 100 at x = 50, and the probe at (2, 2) would hit the fill colour instead of red.
    const QImage out = Render(pic, 200, 100, kCenter, 200, 100);
    EXPECT_EQ(out.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(197, 97), QColor(255, 255, 255));
}

TEST_F(PictureFileTest, MissingFileGivesNoPictureAndTheFillColour) {
    PictureFile pic;
    EXPECT_FALSE(pic.Load(test::PathIn(dir_, "missing.jpg")));
    EXPECT_FALSE(pic.Load(test::PathIn(dir_, "missing.jpg")));  // the same answer again
    // Without a picture the size is reported as 100 x 100, not as empty.
    EXPECT_EQ(pic.GetSize(), QSize(100, 100));
    const QImage out = Render(pic, 50, 40, kStretch, 60, 50);
    EXPECT_EQ(out.pixelColor(49, 39), kFill);
    EXPECT_EQ(out.pixelColor(55, 45), kBackdrop);
    // Natural size without a picture draws nothing.
    EXPECT_EQ(Render(pic, 0, 40, kStretch, 60, 50).pixelColor(5, 5), kBackdrop);
}

TEST_F(PictureFileTest, UndecodableFileLoadsNothing) {
    const std::string path = test::PathIn(dir_, "bad.bmp");
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text begins with the BMP signature "BM", but no valid header follows it.
    f.write("BM this is not a bitmap");
    f.close();
    PictureFile pic;
    EXPECT_FALSE(pic.Load(path));
    EXPECT_FALSE(pic.HasPicture());
}

TEST_F(PictureFileTest, PicturesAboveTheLimitsAreRefusedWithAMessage) {
    // A 3 GB file (sparse) and a small picture whose header states 30000 x 30000 pixels.
    const std::string big = test::PathIn(dir_, "big.jpg");
    {
        QFile f(QString::fromStdString(big));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The shift needs 64 bits: 3 << 30 is 3221225472, more than a 32-bit int holds.
        ASSERT_TRUE(f.resize(qint64{3} << 30));
    }
    // A 68-byte PNG file that states 30000 x 30000 pixels.
    const QByteArray header(
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x75\x30"
        "\x00\x00\x75\x30\x08\x02\x00\x00\x00\xE9\x45\x6F\xED\x00\x00\x00\x0B\x49\x44\x41"
        "\x54\x78\x9C\x63\x60\x40\x05\x00\x00\x10\x00\x01\x39\xBD\x8F\x65\x00\x00\x00\x00"
        "\x49\x45\x4E\x44\xAE\x42\x60\x82",
        68);
    const std::string wide = test::PathIn(dir_, "wide.png");
    {
        // The inner block destroys the QFile, which flushes and closes it before the file is
        // loaded.
        QFile f(QString::fromStdString(wide));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header);
    }
    MessageRecorder messages;
    for (const std::string& path : {big, wide}) {
        SCOPED_TRACE(path);
        PictureFile pic;
        EXPECT_FALSE(pic.Load(path));
        EXPECT_FALSE(pic.HasPicture());
        // A new object has no state from pic, so the record of refused files has to outlive a
        // single PictureFile.
        PictureFile again;  // the same file later: refused without a second message
        EXPECT_FALSE(again.Load(path));
    }
    // Four refused loads give two messages, in the order of the loop. The assertion stops the test
    // before the indexing below if one is absent.
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_NE(messages.texts()[0].find("larger than 256 MB"), std::string::npos);
    EXPECT_NE(messages.texts()[1].find("million pixels"), std::string::npos);
}

TEST_F(PictureFileTest, TheSameNameIsNotReadAgain) {
    const std::string path = Save(Quadrants(100, 80), "same.bmp");
    PictureFile pic;
    ASSERT_TRUE(pic.Load(path));
    Save(Quadrants(20, 20), "same.bmp");
    EXPECT_TRUE(pic.Load(path));
    EXPECT_EQ(pic.GetSize(), QSize(100, 80));  // the old picture stays
    PictureFile empty;
    EXPECT_TRUE(empty.Load(""));  // an empty name counts as an empty picture
    EXPECT_EQ(empty.GetSize(), QSize(100, 100));
}

TEST_F(PictureFileTest, StretchUsesTheGivenRectangleAndUnknownModesDrawNothing) {
    PictureFile pic;
    ASSERT_TRUE(pic.Load(Save(Quadrants(100, 80), "s.bmp")));
    // Painted without Render, because the rectangle is off the origin and one of the calls must
    // return false.
    QImage canvas(300, 300, QImage::Format_RGB32);
    canvas.fill(kBackdrop);
    QPainter p(&canvas);
    EXPECT_TRUE(pic.Draw(p, 100, 100, 50, 50, kStretch, kFill));
    // Mode 7 is none of the known modes. The probe at (10, 10) shows that not even the fill colour
    // is painted.
    EXPECT_FALSE(pic.Draw(p, 0, 0, 50, 50, 7, kFill));
    p.end();
    EXPECT_EQ(canvas.pixelColor(99, 99), kBackdrop);
    EXPECT_EQ(canvas.pixelColor(102, 102), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(147, 147), QColor(255, 255, 255));
    EXPECT_EQ(canvas.pixelColor(10, 10), kBackdrop);
}

}  // namespace
}  // namespace tavo
