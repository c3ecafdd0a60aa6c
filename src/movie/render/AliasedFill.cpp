/*
 * Decides pixel coverage by sampling each device pixel at its centre. The path's contours are
 * mapped to device space and cut into non-horizontal edges. For each row, the points where its
 * centre line meets those edges are sorted by x, and a running winding number tells which gaps
 * between them are filled. Filled gaps become rectangles one pixel high, so the returned path is
 * already in device coordinates.
 */
#include "movie/render/AliasedFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavo::movie {

namespace {

struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    int winding;
};

struct Crossing {
    double x;
    int winding;
};

}  // namespace

QPainterPath coveredPixels(const QPainterPath& path, const QTransform& toDevice, QSize device) {
    std::vector<Edge> edges;
    double top = 1e300, bottom = -1e300;
    for (const QPolygonF& poly : path.toSubpathPolygons(toDevice)) {
        for (qsizetype i = 0; i < poly.size(); ++i) {
            // every contour is closed, whether or not its last point repeats its first
            QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            // A horizontal edge cannot bound a span on a row, and skipping it keeps e.y1 - e.y0
            // from being zero in the division below.
            if (a.y() == b.y()) {
                continue;
            }
            int w = a.y() < b.y() ? 1 : -1;
            if (w < 0) {
                std::swap(a, b);
            }
            edges.push_back({a.x(), a.y(), b.x(), b.y(), w});
            top = std::min(top, a.y()), bottom = std::max(bottom, b.y());
        }
    }
    QPainterPath pixels;
    if (edges.empty()) {
        return pixels;
    }
    bool nonZero = path.fillRule() == Qt::WindingFill;
    // Clamping happens before the cast, so a path far off the device does not overflow int.
    int firstRow = int(std::clamp(std::floor(top - 0.5), 0.0, double(device.height())));
    int lastRow = int(std::clamp(std::ceil(bottom), 0.0, double(device.height())));
    std::vector<Crossing> crossings;
    for (int row = firstRow; row < lastRow; ++row) {
        double yc = row + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            // half-open in y, so a vertex shared by two edges counts once
            if (yc >= e.y0 && yc < e.y1) {
                double x = e.x0 + (e.x1 - e.x0) * (yc - e.y0) / (e.y1 - e.y0);
                crossings.push_back({x, e.winding});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].winding;
            // Both +1 and -1 flip the lowest bit, so the odd-even test also works when winding is
            // negative.
            bool inside = nonZero ? winding != 0 : (winding & 1) != 0;
            if (!inside) {
                continue;
            }
            // pixels whose centre x + 0.5 lies in [left, right)
            double left = std::clamp(std::ceil(crossings[i].x - 0.5), 0.0, double(device.width()));
            // Crossings at 1.2 and 3.7 give left 1 and right 4, so pixels 1 to 3 are filled.
            double right =
                std::clamp(std::ceil(crossings[i + 1].x - 0.5), 0.0, double(device.width()));
            if (right > left) {
                pixels.addRect(left, row, right - left, 1);
            }
        }
    }
    return pixels;
}

}  // namespace tavo::movie
