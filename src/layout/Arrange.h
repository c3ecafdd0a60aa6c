#pragma once
// The arrangement commands of the adjust tool as plain arithmetic on frame rectangles.
// Each takes the frames of the selected elements in element order and the position of the
// active one in that list, and returns the new frames in the same order.

#include <vector>

#include "layout/Geometry.h"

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

// The adjust tool's command ids of the arrangements.
enum ArrangeCommand : int {
    ID_ALIGN_LEFT = 32780,
    ID_ALIGN_TOP = 32781,
    ID_ALIGN_RIGHT = 32782,
    ID_ALIGN_BOTTOM = 32783,
    ID_CHOOSE_SYMBOL_FILE = 32785,
    ID_SPACE_VERTICAL = 32786,
    ID_SPACE_HORIZONTAL = 32788,
    ID_SIZE_ALL = 32790,
    ID_ADJUST_QUIT = 32793,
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
