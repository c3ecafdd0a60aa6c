/*
 * Computes a uniform scale plus an offset that carries a layout to another screen, and applies it
 * to a level's rectangles. Between derives the transform from two screen sizes; Within reduces its
 * case to Between by treating the layout's bounding box as the source screen. PlacedExtent
 * supplies the extent that Within needs, and Apply rewrites the level in place. ScaleInside stands
 * apart and scales each axis separately.
 */
#include "present/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

bool placed(const RECT& r) {
    return r.width() > 0 && r.height() > 0;
}

// Expects two non-empty rectangles; an all-zero one would pull the union to the origin.
RECT unite(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int scaled(double v, double factor) {
    return int(std::lround(v * factor));
}

}  // namespace

ScreenFit ScreenFit::Between(ScreenSize from, ScreenSize to) {
    // Unusable sizes give the identity, which also avoids dividing by zero.
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0 || from == to) {
        return {};
    }
    // The smaller ratio makes both axes fit. From 1920 x 1080 to 1280 x 1024 the ratios are 0.667
    // and 0.948, so s = 0.667, the layout becomes 1280 x 720 and dy = (1024 - 720) / 2 = 152.
    const double s = std::min(double(to.width) / from.width, double(to.height) / from.height);
    return {s, (to.width - from.width * s) / 2, (to.height - from.height * s) / 2};
}

ScreenFit ScreenFit::Within(const RECT& extent, ScreenSize to) {
    if (to.width <= 0 || to.height <= 0) {
        return {};
    }
    // The smallest box holding both the screen and the layout, treated as the screen the
    // layout was made for.
    const RECT box = unite(extent, RECT{0, 0, to.width, to.height});
    // The box contains the screen, so equal sizes mean the layout already fits. For the same
    // reason the scale below never exceeds 1.
    if (box.width() == to.width && box.height() == to.height) {
        return {};
    }
    const ScreenFit fit = Between({box.width(), box.height()}, to);
    // Between assumes a source starting at (0, 0), so the box's own origin is taken out. With an
    // extent from x = -100 to 1000 on a screen 1000 wide and s = 0.909, dx becomes 90.9, which
    // maps -100 to 0 and 1000 to 1000.
    return {fit.scale_, fit.dx_ - box.left * fit.scale_, fit.dy_ - box.top * fit.scale_};
}

int ScreenFit::mapX(double x) const {
    return int(std::lround(dx_ + x * scale_));
}

int ScreenFit::mapY(double y) const {
    return int(std::lround(dy_ + y * scale_));
}

// Edges are mapped one by one instead of as position plus size, so rectangles that share an edge
// still share it after rounding.
RECT ScreenFit::Map(const RECT& r) const {
    return {mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom)};
}

RECT ScreenFit::Scale(const RECT& r) const {
    return {scaled(r.left, scale_), scaled(r.top, scale_), scaled(r.right, scale_),
            scaled(r.bottom, scale_)};
}

// Changes the level in place and keeps no record of it, so a second call scales the rectangles
// again.
void ScreenFit::Apply(GradeInfo& level) const {
    if (identity()) {
        return;
    }
    if (level.symbol.layoutValid) {
        for (SymBitDataArray& row : level.symbol.rows) {
            for (SerialPtArray& bit : row.bits) {
                bit.bounds = Map(bit.bounds);
            }
        }
    }
    // Moved even while the banner is hidden, so it is in place if shown later; PlacedExtent, by
    // contrast, counts it only when shown.
    if (placed(level.banner.rect)) {
        level.banner.rect = Map(level.banner.rect);
    }
    LotteryNotify& n = level.notify;
    if (placed(n.boardRect)) {
        n.boardRect = Map(n.boardRect);
        n.numbersRect = Scale(n.numbersRect);
        // The cached outline is relative to the board and must cover it at its new size.
        n.shape.bounds = n.boardRect;
        for (SerialPt& p : n.shape.points) {
            p.x = scaled(p.x, scale_);
            p.y = scaled(p.y, scale_);
        }
    }
}

std::optional<RECT> PlacedExtent(const GradeInfo& level) {
    std::optional<RECT> extent;
    auto add = [&extent](const RECT& r) {
        if (placed(r)) {
            // The first rectangle is taken as it is; uniting it with a zero rectangle would
            // wrongly include the origin.
            extent = extent ? unite(*extent, r) : r;
        }
    };
    if (level.symbol.layoutValid) {
        for (const SymBitDataArray& row : level.symbol.rows) {
            for (const SerialPtArray& bit : row.bits) {
                add(bit.bounds);
            }
        }
    }
    if (level.banner.show) {
        add(level.banner.rect);
    }
    if (level.notify.enabled) {
        add(level.notify.boardRect);
    }
    return extent;
}

// For a box going from 400 x 300 to 800 x 450, sx = 2 and sy = 1.5, so (40, 30, 200, 150) becomes
// (80, 45, 400, 225).
RECT ScaleInside(const RECT& inner, ScreenSize from, ScreenSize to) {
    if (from.width <= 0 || from.height <= 0) {
        return inner;
    }
    const double sx = double(to.width) / from.width;
    const double sy = double(to.height) / from.height;
    return {scaled(inner.left, sx), scaled(inner.top, sy), scaled(inner.right, sx),
            scaled(inner.bottom, sy)};
}

}  // namespace tavo
