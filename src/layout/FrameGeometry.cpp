/*
 * Pure arithmetic for one selection frame, without widgets or state. Frame and target rectangles
 * convert into each other through the insets, a point is matched to a handle, and the zone found
 * that way decides which edges a drag moves.
 */
#include "layout/FrameGeometry.h"

namespace tavo::layout {

// With insets of 6, a target of (100, 50, 160, 90) gets the frame (94, 44, 166, 96);
// targetInside() reverses this exactly.
Rect frameAround(const Rect& t, const Insets& in) {
    return {t.left - in.left, t.top - in.top, t.right + in.right, t.bottom + in.bottom};
}

Rect targetInside(const Rect& f, const Insets& in) {
    return {f.left + in.left, f.top + in.top, f.right - in.right, f.bottom - in.bottom};
}

Rect ringHole(int w, int h, const Insets& in) {
    return {in.left, in.top, w - in.right, h - in.bottom};
}

std::array<Rect, 8> handleRects(int w, int h, const Insets& in) {
    // Corners are one pixel deeper than the ring; edge handles are 8 long and ring deep.
    const int cl = in.left + 1, ct = in.top + 1, cr = in.right + 1, cb = in.bottom + 1;
    const int mx = w / 2, my = h / 2;
    // The order must match the Zone values, since zoneAt() returns index + 1.
    return {{
        {0, 0, cl, ct},
        {mx - 4, 0, mx + 4, in.top},
        {w - cr, 0, w, ct},
        {w - in.right, my - 4, w, my + 4},
        {w - cr, h - cb, w, h},
        {mx - 4, h - in.bottom, mx + 4, h},
        {0, h - cb, cl, h},
        {0, my - 4, in.left, my + 4},
    }};
}

int zoneAt(Point p, int w, int h, const Insets& in) {
    int zone = ZoneRing;
    const auto handles = handleRects(w, h, in);
    for (int i = 0; i < 8; ++i) {
        // The search does not stop at a hit, so later handles win. In a 16 by 16 frame, (5, 2)
        // lies in handles 1 and 2 and gives 2.
        if (handles[i].contains(p)) {
            zone = i + 1;
        }
    }
    return zone;
}

// Edges may cross here; acceptsFrameSize() then refuses the negative size.
Rect resizeByZone(const Rect& f, int dx, int dy, int zone) {
    Rect r = f;
    switch (zone) {
        case ZoneTopLeft:
            r.left += dx;
            r.top += dy;
            break;
        case ZoneTop:
            r.top += dy;
            break;
        case ZoneTopRight:
            r.right += dx;
            r.top += dy;
            break;
        case ZoneRight:
            r.right += dx;
            break;
        case ZoneBottomRight:
            r.right += dx;
            r.bottom += dy;
            break;
        case ZoneBottom:
            r.bottom += dy;
            break;
        case ZoneBottomLeft:
            r.left += dx;
            r.bottom += dy;
            break;
        case ZoneLeft:
            r.left += dx;
            break;
        default:
            break;
    }
    return r;
}

bool acceptsFrameSize(const Rect& f) {
    return f.width() > 15 && f.height() > 15;
}

}  // namespace tavo::layout
