#pragma once
// Where display objects are: their content's bounds in any coordinate space and the matrices
// between a clip and the stage. What _width, getBounds, localToGlobal and hitTest answer.

#include <optional>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

class Clip;

// An axis-aligned box in twips; empty until a point is added.
struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
    void add(double x, double y);
    void add(const Box& other);
    // The box of this box's corners after m.
    Box mapped(const swf::Matrix& m) const;
    double width() const { return empty ? 0 : xMax - xMin; }
    double height() const { return empty ? 0 : yMax - yMin; }
    bool contains(double x, double y) const {
        return !empty && x >= xMin && x <= xMax && y >= yMin && y <= yMax;
    }
    bool intersects(const Box& o) const {
        return !empty && !o.empty && xMin <= o.xMax && o.xMin <= xMax && yMin <= o.yMax &&
               o.yMin <= yMax;
    }
};

// The clip's own space to the stage (the root's space).
swf::Matrix toStage(const Clip& clip);
std::optional<swf::Matrix> inverted(const swf::Matrix& m);

// Everything the clip shows (its character, or its drawing and children), from the clip's
// own space through `to`.
Box contentBounds(const Clip& clip, const swf::Movie& movie, const swf::Matrix& to);

// _width / _height in pixels: the content's box in the parent's space.
double clipExtent(const Clip& clip, const swf::Movie& movie, bool height);
// Sets _width or _height by scaling the clip along that axis; nothing for empty content.
void setClipExtent(Clip& clip, const swf::Movie& movie, bool height, double pixels);

}  // namespace tavo::movie
