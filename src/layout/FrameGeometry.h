#pragma once
// Arithmetic of one selection frame: where it stands around its target, its eight handles,
// which handle a point hits, how a handle drag moves the edges and which sizes it accepts.

#include <array>

#include "layout/Geometry.h"

namespace tavo::layout {

// Zone 0 is the ring itself (move); 1..8 the handles, clockwise from the top-left corner.
enum Zone : int {
    ZoneRing = 0,
    ZoneTopLeft = 1,
    ZoneTop = 2,
    ZoneTopRight = 3,
    ZoneRight = 4,
    ZoneBottomRight = 5,
    ZoneBottom = 6,
    ZoneBottomLeft = 7,
    ZoneLeft = 8,
};

Rect frameAround(const Rect& target, const Insets& insets = {});
Rect targetInside(const Rect& frame, const Insets& insets = {});
// The hole of the ring in frame client coordinates, for a frame of width w and height h.
Rect ringHole(int w, int h, const Insets& insets = {});

// Handle rectangles 1..8 (index 0 is handle 1) in client coordinates.
std::array<Rect, 8> handleRects(int w, int h, const Insets& insets = {});
// The last handle containing the point, or ZoneRing.
int zoneAt(Point client, int w, int h, const Insets& insets = {});

// Moves the edges that the handle of zone drags by (dx, dy).
Rect resizeByZone(const Rect& frame, int dx, int dy, int zone);
// A frame of 15 pixels or less in either direction is refused.
bool acceptsFrameSize(const Rect& frame);

}  // namespace tavo::layout
