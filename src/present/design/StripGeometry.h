#pragma once
// Cell arithmetic of the symbol strip: how many cells, where each movie and check box stands,
// where the frames and captions are painted and how far the strip scrolls. Plain numbers so
// the rules can be tested without a widget.

#include <string>

#include "layout/Geometry.h"

namespace tavo::design {

using layout::Rect;

enum class StripMode { Symbol = 0, Mask = 1 };

struct StripConstants {
    static constexpr int cellWidth = 90;
    static constexpr int gap = 5;
    static constexpr int pitch = cellWidth + gap;
    static constexpr int marginAbove = 5;
    static constexpr int captionBand = 35;
    // The height from a mask check box's top that its indicator and label take.
    static constexpr int maskLabelHeight = 25;
};

// count: the SymbolsBits length in symbol mode, the digit count in mask mode.
int stripCellCount(StripMode mode, int count);

struct ScrollRange {
    int min = 1;
    int max = 1;
    bool scrolls() const { return max > min; }
};
ScrollRange stripScrollRange(int count);

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
// The movie box fitted into a cell of a strip whose client height is clientHeight, keeping
// the movie's aspect cx : cy. Non-positive cx or cy give an empty box.
Size stripMovieBox(int cx, int cy, int clientHeight);

// The movie window of cell i (at scroll offset 0).
Rect stripMovieRect(int cell, Size box, int clientHeight);
// The "Mask" check box below a movie window. A movie that fills the cell's height would push
// the box out of the strip: it then stands in the caption band at the bottom instead.
Rect stripMaskBoxRect(const Rect& movie, int clientHeight);
// The painted frame of cell i at the current scroll offset, and the caption band below it.
Rect stripFrameRect(int cell, int scrollOffset, int clientTop, int clientBottom);
Rect stripCaptionRect(const Rect& frame);
// "Scrolling", "Mask", then the characters of SymbolsBits.
std::string stripCaption(int cell, const std::string& symbolsBits);

}  // namespace tavo::design
