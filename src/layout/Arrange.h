#pragma once
// The arrangement commands of the adjust tool as plain arithmetic on frame rectangles.
// Each takes the frames of the selected elements in element order and the position of the
// active one in that list, and returns the new frames in the same order.

#include <vector>

#include "layout/Geometry.h"
#include "platform/CommandIds.h"

namespace tavo::layout {

enum class Arrangement {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    SizeAll,
    SpaceHorizontally,
    SpaceVertically,
};

// Align and size need an active reference frame (active < 0 leaves the frames unchanged);
// the two space commands ignore it and need at least three frames.
std::vector<Rect> arrange(Arrangement what, const std::vector<Rect>& frames, int active);

struct ButtonStates {
    bool alignAndSize = false;  // the four align buttons and "Size all"
    bool space = false;         // the two space evenly buttons
    friend bool operator==(const ButtonStates&, const ButtonStates&) = default;
};
ButtonStates buttonStatesFor(int selectedCount);

// Where element i of a symbol layout is stored: row i / D, bit i mod D.
struct SymbolSlot {
    int row = 0;
    int bit = 0;
    friend bool operator==(const SymbolSlot&, const SymbolSlot&) = default;
};
SymbolSlot symbolSlotOf(int element, int digitCount);

}  // namespace tavo::layout
