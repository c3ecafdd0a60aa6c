#pragma once
// What finishing the layout editor writes into a level's records, kept free of widgets.

#include <vector>

#include "layout/Geometry.h"
#include "model/LotteryNotify.h"
#include "model/Presentation.h"

namespace tavo::layout {

inline RECT toRECT(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
inline Rect fromRECT(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Element i goes to row i / D, bit i mod D; the layout is then valid (also with no elements).
void storeSymbolLayout(LotterySym& symbol, const std::vector<Rect>& windows, int digitCount);
// The board window's rectangle is both the board rectangle and the outline's bounds.
void storeBoardRect(LotteryNotify& notify, const Rect& window);
// The numbers area is kept relative to the board's client area.
Rect numbersRectFromScreen(const Rect& placeholder, Point boardOrigin);
Rect numbersRectToScreen(const RECT& numbersRect, Point boardOrigin);

}  // namespace tavo::layout
