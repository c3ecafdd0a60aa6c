#include "movie/player/Drawing.h"

#include <algorithm>
#include <atomic>

namespace tavo::movie {

namespace {

// Revisions are unique across drawings, so a display list never mistakes one for another.
uint64_t nextRevision() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

// Every style change starts a new style group, so later fills and lines are drawn over
// earlier ones in the order the script drew them.
void Drawing::startStyles() {
    swf::ShapeRecord r;
    r.hasNewStyles = true;
    r.hasMove = true;
    r.moveX = x_, r.moveY = y_;
    if (fill_) {
        r.fills.push_back(*fill_);
    }
    if (line_) {
        r.lines.push_back(*line_);
    }
    r.fill0 = 0;
    r.fill1 = fill_ ? 1 : 0;
    r.line = line_ ? 1 : 0;
    records_.push_back(std::move(r));
}

void Drawing::changed() {
    shape_.reset();
    revision_ = nextRevision();
}

void Drawing::touch(int32_t x, int32_t y) {
    int32_t pad = line_ ? std::max<int32_t>(line_->width / 2, 0) : 0;
    if (edges_ == 0 && bounds_.xMin == 0 && bounds_.xMax == 0 && bounds_.yMin == 0 &&
        bounds_.yMax == 0) {
        bounds_ = {x - pad, x + pad, y - pad, y + pad};
        return;
    }
    bounds_.xMin = std::min(bounds_.xMin, x - pad), bounds_.xMax = std::max(bounds_.xMax, x + pad);
    bounds_.yMin = std::min(bounds_.yMin, y - pad), bounds_.yMax = std::max(bounds_.yMax, y + pad);
}

void Drawing::beginFill(const swf::FillStyle& fill) {
    endFill();
    fill_ = fill;
    fillX_ = x_, fillY_ = y_;
    startStyles();
    changed();
}

void Drawing::endFill() {
    if (!fill_) {
        return;
    }
    // Flash closes an open fill with an edge back to its start, which is not stroked
    if (x_ != fillX_ || y_ != fillY_) {
        swf::ShapeRecord noLine;
        noLine.line = 0;
        records_.push_back(noLine);
        lineTo(fillX_, fillY_);
    }
    fill_.reset();
    startStyles();
    changed();
}

void Drawing::lineStyle(const std::optional<swf::LineStyle>& line) {
    line_ = line;
    startStyles();
    changed();
}

void Drawing::moveTo(int32_t x, int32_t y) {
    swf::ShapeRecord r;
    r.hasMove = true;
    r.moveX = x, r.moveY = y;
    records_.push_back(r);
    x_ = x, y_ = y;
    fillX_ = x, fillY_ = y;
    changed();
}

void Drawing::lineTo(int32_t x, int32_t y) {
    swf::ShapeRecord r;
    r.kind = swf::ShapeRecord::Kind::Straight;
    r.dx = x - x_, r.dy = y - y_;
    records_.push_back(r);
    touch(x_, y_);
    touch(x, y);
    x_ = x, y_ = y;
    ++edges_;
    changed();
}

void Drawing::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    swf::ShapeRecord r;
    r.kind = swf::ShapeRecord::Kind::Curve;
    r.cx = cx - x_, r.cy = cy - y_;
    r.dx = x - cx, r.dy = y - cy;
    records_.push_back(r);
    touch(x_, y_);
    touch(cx, cy);
    touch(x, y);
    x_ = x, y_ = y;
    ++edges_;
    changed();
}

void Drawing::clear() {
    *this = Drawing();
    changed();
}

const std::shared_ptr<const swf::Character>& Drawing::shape() {
    if (!shape_) {
        swf::Shape s;
        s.bounds = bounds_;
        s.records = records_;
        shape_ = std::make_shared<const swf::Character>(std::move(s));
    }
    return shape_;
}

}  // namespace tavo::movie
