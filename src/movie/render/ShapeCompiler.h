#pragma once
// Turns shape records into painter paths: one closed path per fill style (edges with the
// style on their left or right joined into contours) and one open path per line style.

#include <QPainterPath>
#include <memory>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

struct CompiledShape {
    struct Fill {
        QPainterPath path;
        swf::FillStyle style;
        // Edges this fill shares with a fill drawn before it. Anti-aliased, both fills would
        // only partly cover those pixels and the background would show through as a seam;
        // the renderer strokes them thinly with this fill to close it.
        QPainterPath seams;
    };
    struct Line {
        QPainterPath path;
        swf::LineStyle style;
    };
    // Drawn in this order: each style group's fills, then its lines.
    struct Layer {
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    std::vector<Layer> layers;
    QPainterPath outline() const;  // union of all fills, for masks
};

CompiledShape compileShape(const std::vector<swf::FillStyle>& fills,
                           const std::vector<swf::LineStyle>& lines,
                           const std::vector<swf::ShapeRecord>& records, bool nonZero);
CompiledShape compileShape(const swf::Shape& shape);
// A morph shape at ratio 0..65535.
CompiledShape compileMorph(const swf::MorphShape& morph, uint16_t ratio);
// A glyph outline (filled with style 1), in glyph units.
QPainterPath glyphPath(const swf::Glyph& glyph);

}  // namespace tavo::movie
