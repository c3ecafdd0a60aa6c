/*
 * Computes the strip's rectangles from the cell index and client height alone. Cells repeat every
 * 95 pixels, and the movie, frame and caption rectangles must agree on that pitch to line up.
 */
#include "present/design/StripGeometry.h"

#include <cstdint>

namespace tavo::design {

using C = StripConstants;

int stripCellCount(StripMode mode, int count) {
    if (count < 0) {
        return 0;
    }
    return mode == StripMode::Symbol ? count + 2 : count;
}

ScrollRange stripScrollRange(int count) {
    // Ten symbols give 95 * 8 = 760. Two or fewer give a maximum below 1, so scrolls() is false.
    return {1, C::pitch * (count - 2)};
}

Size stripMovieBox(int cx, int cy, int clientHeight) {
    if (cx <= 0 || cy <= 0) {
        return {};
    }
    const std::int64_t available = clientHeight - C::marginAbove - C::captionBand;
    if (available <= 0) {
        return {};
    }
    // cy / cx <= available / cellWidth, compared without rounding.
    if (std::int64_t{cy} * C::cellWidth <= available * cx) {
        return {C::cellWidth, static_cast<int>(std::int64_t{C::cellWidth} * cy / cx)};
    }
    return {static_cast<int>(available * cx / cy), static_cast<int>(available)};
}

Rect stripMovieRect(int cell, Size box, int clientHeight) {
    const int cx = C::cellWidth / 2 + C::pitch * cell;
    const int cy = (clientHeight - 30) / 2;
    // The movie is inset by 2 on each side: a 90 wide box in cell 0 spans 7 to 93, inside the
    // frame's 5 to 95.
    return {cx - box.width / 2 + 5 + 2, cy - box.height / 2 + 2, cx + box.width / 2 + 5 - 2,
            cy + box.height / 2 - 2};
}

Rect stripMaskBoxRect(const Rect& m, int clientHeight) {
    const Rect box{m.left, m.bottom + 30, m.right, m.bottom + 65};
    // The frame's bottom line must pass under the box's label, not through it; a box it
    // would cut, or one that would leave the strip, goes into the band under the frame.
    const int frameBottom = clientHeight - C::captionBand;
    const int lowest = frameBottom + 5;
    // At client height 240 the frame ends at 205. A movie ending at 100 puts the box at 130, and
    // 155 fits; one ending at 193 would need 248, so its box goes to 210.
    return box.top + C::maskLabelHeight <= frameBottom
               ? box
               : Rect{m.left, lowest, m.right, clientHeight};
}

Rect stripFrameRect(int cell, int scrollOffset, int clientTop, int clientBottom) {
    const int left = scrollOffset + C::pitch * cell + C::gap;
    return {left, clientTop + C::marginAbove, left + C::cellWidth, clientBottom - C::captionBand};
}

Rect stripCaptionRect(const Rect& f) {
    return {f.left, f.bottom, f.right, f.bottom + C::captionBand};
}

std::string stripCaption(int cell, const std::string& bits) {
    if (cell == 0) {
        return "Scrolling";
    }
    if (cell == 1) {
        return "Mask";
    }
    // Cell 2 shows the first character; a cell past the end gets an empty caption.
    const auto k = static_cast<std::size_t>(cell - 2);
    return k < bits.size() ? std::string(1, bits[k]) : std::string();
}

}  // namespace tavo::design
