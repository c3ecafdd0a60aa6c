// The default board must be readable on a projector: inside its frame, the default number
// and title colour stands out from the default background picture.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "TestSupport.h"
#include "model/LotteryNotify.h"

namespace tavo {
namespace {

// Relative luminance and contrast ratio as WCAG 2 defines them.
double luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DefaultBoardTest, DefaultTextColoursStandOutFromTheDefaultBackground) {
    const QImage board(QString::fromStdString(test::DefaultFile("DefBBBg.jpg")));
    ASSERT_FALSE(board.isNull());
    const LotteryNotify defaults;
    const COLORREF colours[] = {defaults.numberColor, defaults.titleColor};
    // the area the numbers are listed in: the board less its frame
    const QRect inside = board.rect().adjusted(board.width() / 8, board.height() / 5,
                                               -board.width() / 8, -board.height() / 8);
    double worst = 100.0;
    for (int y = inside.top(); y <= inside.bottom(); y += 7) {
        for (int x = inside.left(); x <= inside.right(); x += 7) {
            for (COLORREF c : colours) {
                worst = std::min(worst, contrast(board.pixelColor(x, y),
                                                 QColor(GetRValue(c), GetGValue(c), GetBValue(c))));
            }
        }
    }
    EXPECT_GE(worst, 3.0) << "large text needs a contrast of 3:1";
}

}  // namespace
}  // namespace tavo
