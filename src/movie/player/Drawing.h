#pragma once
// What a clip's scripts draw with the drawing API (beginFill, lineStyle, lineTo, curveTo …),
// kept as an ordinary shape so it is drawn, masked and measured like shapes from the file.

#include <cstdint>
#include <memory>
#include <optional>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

class Drawing {
public:
    // Coordinates in twips of the clip's own space.
    void beginFill(const swf::FillStyle& fill);
    void endFill();
    void lineStyle(const std::optional<swf::LineStyle>& line);
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);
    void clear();

    bool empty() const { return edges_ == 0; }
    // The drawing so far as a shape character; the same object until the drawing changes.
    const std::shared_ptr<const swf::Character>& shape();
    // Changes whenever the drawing does, also when a new shape lands at a freed address.
    uint64_t revision() const { return revision_; }
    const swf::Rect& bounds() const { return bounds_; }

private:
    void startStyles();
    void touch(int32_t x, int32_t y);
    void changed();

    std::vector<swf::ShapeRecord> records_;
    std::optional<swf::FillStyle> fill_;
    std::optional<swf::LineStyle> line_;
    int32_t x_ = 0, y_ = 0;          // the pen
    int32_t fillX_ = 0, fillY_ = 0;  // where the open fill began
    size_t edges_ = 0;
    swf::Rect bounds_;
    std::shared_ptr<const swf::Character> shape_;
    uint64_t revision_ = 0;
};

}  // namespace tavo::movie
