/*
 * Moves finished editor rectangles into the level's symbol and notify records, and shifts the
 * numbers area between screen and board coordinates.
 */
#include "layout/LayoutStore.h"

#include "layout/Arrange.h"
#include "present/ScreenFit.h"

namespace tavo::layout {

void storeSymbolLayout(LotterySym& symbol, const std::vector<Rect>& windows, int digitCount) {
    for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
        const SymbolSlot slot = symbolSlotOf(i, digitCount);
        symbol.SetBitRect(slot.row, slot.bit, toRECT(windows[i]));
    }
    symbol.layoutValid = 1;
}

void storeBoardRect(LotteryNotify& notify, const Rect& window) {
    const RECT placed = toRECT(window);
    // This has to run before boardRect is overwritten below, because the old board size is what
    // the numbers area is scaled from.
    notify.numbersRect =
        ScaleInside(notify.numbersRect, {notify.boardRect.width(), notify.boardRect.height()},
                    {placed.width(), placed.height()});
    notify.boardRect = placed;
    notify.shape.bounds = toRECT(window);
}

Rect numbersRectFromScreen(const Rect& r, Point origin) {
    return r.translated(-origin.x, -origin.y);
}

Rect numbersRectToScreen(const RECT& r, Point origin) {
    return fromRECT(r).translated(origin.x, origin.y);
}

}  // namespace tavo::layout
