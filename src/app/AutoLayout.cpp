/*
 * Judges whether a stored symbol layout can be shown, and computes a grid of equally sized boxes
 * to use in its place. The two functions share no state, and the choice between them is left to
 * the caller.
 */
#include "app/AutoLayout.h"

#include <cstddef>

#include "model/Presentation.h"

namespace tavo {

// Rows and bits beyond those asked for are not examined.
bool LayoutUsable(const LotterySym& symbol, int rows, int digits) {
    if (symbol.RowCount() < rows) {
        return false;
    }
    for (int r = 0; r < rows; ++r) {
        const auto& bits = symbol.rows[r].bits;
        if (int(bits.size()) < digits) {
            return false;
        }
        for (int b = 0; b < digits; ++b) {
            const RECT& rect = bits[b].bounds;
            if (rect.right <= rect.left || rect.bottom <= rect.top) {
                return false;
            }
        }
    }
    return true;
}

std::vector<SymbolBox> AutoLayout(int screenWidth, int screenHeight, int rows, int digits, int cx,
                                  int cy) {
    if (rows <= 0 || digits <= 0) {
        return {};
    }
    // One bad dimension replaces both, which makes the aspect 1.
    if (cx <= 0 || cy <= 0) {
        cx = cy = kDefaultSymbolSize;
    }
    const double cell = static_cast<double>(screenWidth) / (digits + 1);
    const double rowHeight = static_cast<double>(screenHeight) / (rows + 1);
    const int mw = static_cast<int>(cell * 0.75);
    const int mh = static_cast<int>(rowHeight * 0.75);
    const double aspect = static_cast<double>(cx) / cy;

    int w = 0;
    int v = 0;
    // Testing mh first avoids a division by zero. On 1920 x 1080 with 2 rows and 3 digits, mw is
    // 360 and mh 270; a square movie is limited by height and becomes 270 x 270.
    if (mh <= 0 || aspect >= static_cast<double>(mw) / mh) {
        w = mw;
        v = static_cast<int>(mw / aspect);
    } else {
        v = mh;
        w = static_cast<int>(mh * aspect);
    }

    const int c = static_cast<int>(cell);
    const int h = static_cast<int>(rowHeight);
    std::vector<SymbolBox> boxes(static_cast<std::size_t>(rows) * digits);
    for (int r = 0; r < rows; ++r) {
        const int top = (r + 1) * h - v / 2;
        for (int k = 0; k < digits; ++k) {
            // Boxes are centred on the grid points: in that example c is 480, so the first spans
            // 345 to 615.
            const int left = c - w / 2 + k * c;
            // k runs from the left but bits count from the right: with 3 digits, k = 0 is bit 2.
            const int bit = digits - 1 - k;
            boxes[static_cast<std::size_t>(r) * digits + bit] = {left, top, left + w, top + v};
        }
    }
    return boxes;
}

}  // namespace tavo
