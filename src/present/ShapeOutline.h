#pragma once
// Traces the outline of the non-black area of a rendered shape picture: the polygon that
// becomes the bulletin board's window region. Works on a plain pixel buffer so it can be
// tested and benchmarked without a window.

#include <cstdint>
#include <vector>

namespace tavo {

// A read-only view of 32-bit pixels 0xAARRGGBB (QImage::Format_RGB32/ARGB32 layout);
// only red, green and blue are looked at. stride is in pixels.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

struct OutlinePoint {
    int x = 0;
    int y = 0;
    bool operator==(const OutlinePoint&) const = default;
};

// The most points an outline may collect before the trace restarts with straight runs
// collapsed; the buffer holds kOutlineCapacity.
inline constexpr int kOutlinePointLimit = 32000;
inline constexpr int kOutlineCapacity = 32767;

// A pixel is opaque when it lies inside the bitmap and one of its colour components is 10
// or more.
bool IsOpaque(const PixelView& bitmap, int x, int y);

// Follows the outline clockwise from the first opaque pixel of the centre column and fills
// points with the polygon's corners in order; returns their count. Returns 0 (points empty)
// when the centre column has no opaque pixel, and also when even the collapsed outline is
// longer than the limit or the trace cannot come back to its start: the board then stays
// rectangular.
int TraceShapeOutline(const PixelView& bitmap, std::vector<OutlinePoint>& points,
                      bool collapse = false);

}  // namespace tavo
