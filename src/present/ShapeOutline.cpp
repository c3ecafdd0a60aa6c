#include "present/ShapeOutline.h"

namespace tavo {

namespace {

enum Heading { East, South, West, North };

struct Step {
    int dx;
    int dy;
};

// For each heading: the neighbour that makes it turn left, the three neighbours it may move
// to (left-forward, forward, right-forward) and the heading it turns to last (right).
struct HeadingRule {
    Step turnLeftProbe;
    Step moves[3];
    Heading left;
    Heading right;
};

constexpr HeadingRule kRules[4] = {
    // East: north, then north-east, east, south-east.
    {{0, -1}, {{1, -1}, {1, 0}, {1, 1}}, North, South},
    // South: east, then south-east, south, south-west.
    {{1, 0}, {{1, 1}, {0, 1}, {-1, 1}}, East, West},
    // West: south, then south-west, west, north-west.
    {{0, 1}, {{-1, 1}, {-1, 0}, {-1, -1}}, South, North},
    // North: west, then north-west, north, north-east.
    {{-1, 0}, {{-1, -1}, {0, -1}, {1, -1}}, West, East},
};

// The polygon corner that stands for the pixel just entered, by the heading in force.
OutlinePoint CornerOf(int x, int y, Heading heading) {
    switch (heading) {
        case South:
            return {x + 1, y};
        case West:
            return {x, y + 1};
        default:
            return {x, y};
    }
}

enum class TraceResult { Done, TooLong, Lost };

TraceResult Trace(const PixelView& bitmap, int x0, int y0, bool collapse,
                  std::vector<OutlinePoint>& points) {
    points.clear();
    points.push_back({x0, y0});
    int x = x0;
    int y = y0;
    Heading heading = East;
    int straightRun = 0;
    // Each (pixel, heading) state leads to one next state; more steps than states means the
    // trace has fallen into a loop that never passes its start again.
    const long long maxSteps = 4LL * bitmap.width * bitmap.height + 4;
    long long steps = 0;

    auto endRun = [&] {
        if (collapse && straightRun > 2) {
            auto last = points.back();
            points.resize(points.size() - (straightRun - 1));
            points.push_back(last);
        }
        straightRun = 0;
    };

    do {
        if (static_cast<int>(points.size()) > kOutlinePointLimit) {
            return TraceResult::TooLong;
        }
        if (++steps > maxSteps) {
            return TraceResult::Lost;
        }
        const HeadingRule& rule = kRules[heading];
        if (IsOpaque(bitmap, x + rule.turnLeftProbe.dx, y + rule.turnLeftProbe.dy)) {
            endRun();
            heading = rule.left;
            continue;
        }
        int moved = -1;
        for (int i = 0; i < 3; ++i) {
            if (IsOpaque(bitmap, x + rule.moves[i].dx, y + rule.moves[i].dy)) {
                moved = i;
                break;
            }
        }
        if (moved < 0) {
            endRun();
            heading = rule.right;
            continue;
        }
        x += rule.moves[moved].dx;
        y += rule.moves[moved].dy;
        if (moved == 1) {
            ++straightRun;
        } else {
            endRun();
        }
        points.push_back(CornerOf(x, y, heading));
    } while (x != x0 || y != y0);
    return TraceResult::Done;
}

}  // namespace

bool IsOpaque(const PixelView& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) {
        return false;
    }
    std::uint32_t p = bitmap.pixels[static_cast<long long>(y) * bitmap.stride + x];
    return ((p >> 16) & 0xFF) >= 10 || ((p >> 8) & 0xFF) >= 10 || (p & 0xFF) >= 10;
}

int TraceShapeOutline(const PixelView& bitmap, std::vector<OutlinePoint>& points, bool collapse) {
    points.clear();
    if (bitmap.pixels == nullptr || bitmap.width <= 0 || bitmap.height <= 0) {
        return 0;
    }
    const int x0 = bitmap.width / 2;
    int y0 = 0;
    while (y0 < bitmap.height && !IsOpaque(bitmap, x0, y0)) {
        ++y0;
    }
    if (y0 == bitmap.height) {
        return 0;
    }
    points.reserve(kOutlineCapacity);
    TraceResult result = Trace(bitmap, x0, y0, collapse, points);
    if (result == TraceResult::TooLong && !collapse) {
        result = Trace(bitmap, x0, y0, true, points);
    }
    if (result != TraceResult::Done) {
        points.clear();
        return 0;
    }
    return static_cast<int>(points.size());
}

}  // namespace tavo
