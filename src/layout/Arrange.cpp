/*
 * Computes new frames for a selection without touching any widget. The align and size commands fit
 * every frame to the active one, while the two spacing commands go to spaceEvenly, which orders
 * the frames by their leading edge and moves only those between the outer two. Two small helpers
 * derive the button states and the place of a symbol element.
 */
#include "layout/Arrange.h"

#include <algorithm>
#include <numeric>

namespace tavo::layout {
namespace {

// Centres (and the step) truncate toward zero, which C++ integer division does.
std::vector<Rect> spaceEvenly(const std::vector<Rect>& frames, bool horizontal) {
    std::vector<Rect> out = frames;
    const int n = static_cast<int>(frames.size());
    // Below three there is nothing between the ends, and n - 1 could be 0 as a divisor.
    if (n < 3) {
        return out;
    }
    auto lead = [&](const Rect& r) { return horizontal ? r.left : r.top; };
    auto centre = [&](const Rect& r) {
        return horizontal ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
    };
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not frames, so the result keeps the element order. Frames with equal
    // leading edges stay in that order too.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lead(frames[a]) < lead(frames[b]); });
    const Rect& first = frames[order.front()];
    const Rect& last = frames[order.back()];
    const int step = (lead(last) - lead(first)) / (n - 1);
    for (int i = 1; i < n - 1; ++i) {
        Rect& item = out[order[i]];
        // The step comes from leading edges, the target from centres. Frames 10 wide at left 0, 12
        // and 41 give step 20; the middle centre moves from 17 to 5 + 20 = 25, so d is 8.
        const int d = centre(first) + i * step - centre(item);
        item = horizontal ? item.translated(d, 0) : item.translated(0, d);
    }
    return out;
}

}  // namespace

std::vector<Rect> arrange(Arrangement what, const std::vector<Rect>& frames, int active) {
    if (what == Arrangement::SpaceHorizontally || what == Arrangement::SpaceVertically) {
        return spaceEvenly(frames, what == Arrangement::SpaceHorizontally);
    }
    std::vector<Rect> out = frames;
    if (active < 0 || active >= static_cast<int>(frames.size())) {
        return out;
    }
    const Rect ref = frames[active];
    for (Rect& f : out) {
        switch (what) {
            case Arrangement::AlignLeft:
                f = f.translated(ref.left - f.left, 0);
                break;
            case Arrangement::AlignRight:
                f = f.translated(ref.right - f.right, 0);
                break;
            case Arrangement::AlignTop:
                f = f.translated(0, ref.top - f.top);
                break;
            case Arrangement::AlignBottom:
                f = f.translated(0, ref.bottom - f.bottom);
                break;
            case Arrangement::SizeAll:
                f = {f.left, f.top, f.left + ref.width(), f.top + ref.height()};
                break;
            default:
                break;
        }
    }
    return out;
}

ButtonStates buttonStatesFor(int s) {
    return {s >= 2, s >= 3};
}

SymbolSlot symbolSlotOf(int element, int digitCount) {
    // Guards the division; otherwise element 7 with 3 digits gives row 2, bit 1.
    if (digitCount <= 0) {
        return {};
    }
    return {element / digitCount, element % digitCount};
}

}  // namespace tavo::layout
