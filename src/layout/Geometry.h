#pragma once
// Plain screen geometry for the layout arithmetic: no widgets, so the rules can be tested
// directly. Rectangles are (left, top, right, bottom) with right and bottom exclusive.

namespace tavo::layout {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Ring widths of a selection frame at each side of its target.
struct Insets {
    int right = 6;
    int left = 6;
    int bottom = 6;
    int top = 6;
};

}  // namespace tavo::layout
