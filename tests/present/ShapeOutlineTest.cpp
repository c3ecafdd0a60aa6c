#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "present/ShapeOutline.h"

namespace tavo {
namespace {

PixelView ViewOf(const QImage& img) {
    return {reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(),
            static_cast<int>(img.bytesPerLine() / 4)};
}

QImage Black(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

TEST(ShapeOutline, OpacityNeedsOneComponentOfTenOrMore) {
    QImage img = Black(3, 1);
    img.setPixelColor(0, 0, QColor(9, 9, 9));
    img.setPixelColor(1, 0, QColor(0, 0, 10));
    const PixelView v = ViewOf(img);
    EXPECT_FALSE(IsOpaque(v, 0, 0));
    EXPECT_TRUE(IsOpaque(v, 1, 0));
    EXPECT_FALSE(IsOpaque(v, -1, 0));
    EXPECT_FALSE(IsOpaque(v, 1, 1));
}

TEST(ShapeOutline, FilledRectangleIsTracedOnceAroundClockwise) {
    QImage img = Black(100, 60);
    QPainter(&img).fillRect(QRect(QPoint(10, 10), QPoint(89, 49)), Qt::white);
    std::vector<OutlinePoint> points;
    const int n = TraceShapeOutline(ViewOf(img), points);
    ASSERT_EQ(n, static_cast<int>(points.size()));
    EXPECT_EQ(points.front(), (OutlinePoint{50, 10}));
    // East along the top to (89, 10), down the right side with corners one pixel right,
    // west along the bottom with corners one pixel down, up the left side, back to the start.
    EXPECT_EQ(points[39], (OutlinePoint{89, 10}));
    EXPECT_EQ(points.back(), (OutlinePoint{50, 10}));
    EXPECT_EQ(n, 1 + 2 * (79 + 39));
    auto has = [&](OutlinePoint p) {
        return std::find(points.begin(), points.end(), p) != points.end();
    };
    EXPECT_TRUE(has({90, 49}));  // bottom-right corner, heading south
    EXPECT_TRUE(has({10, 50}));  // bottom-left corner, heading west
    EXPECT_TRUE(has({10, 10}));  // top-left, heading north
    // The polygon covers exactly the rectangle.
    long long area2 = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        area2 += static_cast<long long>(points[i].x) * points[i + 1].y -
                 static_cast<long long>(points[i + 1].x) * points[i].y;
    }
    EXPECT_GT(std::llabs(area2) / 2, 79 * 39 - 1);
}

TEST(ShapeOutline, NoOpaquePixelOnTheCentreColumnGivesNoOutline) {
    QImage img = Black(100, 60);
    QPainter(&img).fillRect(0, 0, 40, 60, Qt::white);  // only left of the centre
    std::vector<OutlinePoint> points{{1, 1}};
    EXPECT_EQ(TraceShapeOutline(ViewOf(img), points), 0);
    EXPECT_TRUE(points.empty());
}

TEST(ShapeOutline, LonePixelEndsAtOnceWithOnePoint) {
    QImage img = Black(11, 11);
    img.setPixelColor(5, 3, Qt::white);
    std::vector<OutlinePoint> points;
    EXPECT_EQ(TraceShapeOutline(ViewOf(img), points), 1);
    EXPECT_EQ(points.front(), (OutlinePoint{5, 3}));
}

TEST(ShapeOutline, LongOutlineIsTracedAgainWithStraightRunsCollapsed) {
    // A comb: 1-pixel teeth 90 pixels tall on a base; about 180 straight moves per tooth.
    QImage img = Black(1200, 100);
    QPainter p(&img);
    p.fillRect(0, 92, 1200, 8, Qt::white);
    for (int x = 0; x < 1200; x += 2) {
        p.fillRect(x, 0, 1, 92, Qt::white);
    }
    p.end();
    std::vector<OutlinePoint> points;
    const int full = TraceShapeOutline(ViewOf(img), points, true);
    ASSERT_GT(full, 0);
    const int n = TraceShapeOutline(ViewOf(img), points);
    EXPECT_EQ(n, full);  // restarted with the collapse flag: the same outline
    EXPECT_LE(n, kOutlinePointLimit);
    EXPECT_EQ(points.front(), points.back());
    // Collapsed runs keep their first and last points: every tooth still reaches the top.
    EXPECT_TRUE(std::find(points.begin(), points.end(), OutlinePoint{600, 0}) != points.end());
}

TEST(ShapeOutline, OutlineTooLongEvenCollapsedGivesNoRegion) {
    // A zigzag top edge: every move is diagonal, so nothing collapses.
    QImage img = Black(34000, 3);
    for (int x = 0; x < img.width(); ++x) {
        for (int y = x % 2; y < 3; ++y) {
            img.setPixelColor(x, y, Qt::white);
        }
    }
    std::vector<OutlinePoint> points;
    EXPECT_EQ(TraceShapeOutline(ViewOf(img), points), 0);
    EXPECT_TRUE(points.empty());
}

TEST(ShapeOutline, TraceThatNeverComesBackEndsWithoutOutline) {
    // .#.    The rules lead from the start into the lower pixels, which pass each other
    // ..#    round and round without ever stepping back to the start: without a limit on
    // ##.    the steps the trace would never end.
    QImage img = Black(3, 3);
    for (QPoint p : {QPoint(1, 0), QPoint(2, 1), QPoint(0, 2), QPoint(1, 2)}) {
        img.setPixelColor(p, Qt::white);
    }
    std::vector<OutlinePoint> points;
    EXPECT_EQ(TraceShapeOutline(ViewOf(img), points), 0);
    EXPECT_EQ(TraceShapeOutline(ViewOf(img), points, true), 0);
}

TEST(ShapeOutline, RandomShapesAlwaysEnd) {
    // Speckled pictures: every trace must end, with its corners inside the bitmap.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        const int w = 4 + static_cast<int>(next() >> 16) % 60;
        const int h = 4 + static_cast<int>(next() >> 16) % 60;
        const unsigned density = 30 + (next() >> 16) % 60;
        QImage img = Black(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((next() >> 16) % 100 < density) {
                    img.setPixelColor(x, y, Qt::white);
                }
            }
        }
        std::vector<OutlinePoint> points;
        const int n = TraceShapeOutline(ViewOf(img), points);
        ASSERT_EQ(n, static_cast<int>(points.size())) << "round " << round;
        EXPECT_LE(n, kOutlinePointLimit + 1);
        for (const OutlinePoint& p : points) {
            ASSERT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace tavo
