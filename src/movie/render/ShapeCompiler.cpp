/*
 * Splits record lists into edges and regroups them by style, ready to be filled and stroked.
 * Builder walks the records with a pen, files each edge under the fills on its two sides and under
 * its line style, and joins what it has collected into a layer when the style lists change and at
 * the end. A morph is first blended into one plain record list and then goes the same way, as do
 * glyphs. Coordinates stay integers until they enter a path, because joining relies on exact
 * matches of end points.
 */
#include "movie/render/ShapeCompiler.h"

#include <map>
#include <unordered_map>

namespace tavo::movie {

namespace {

struct Edge {
    int32_t x0, y0, cx, cy, x1, y1;
    bool curve;
    Edge reversed() const { return {x1, y1, cx, cy, x0, y0, curve}; }
};

// Goes through uint32_t first so that a negative y cannot spread its sign bits into the half that
// holds x: (-1, 2) gives 0xFFFFFFFF00000002.
uint64_t key(int32_t x, int32_t y) {
    return uint64_t(uint32_t(x)) << 32 | uint32_t(y);
}

// Joins directed edges into closed contours by matching end points to start points.
QPainterPath joinEdges(const std::vector<Edge>& edges, bool nonZero) {
    QPainterPath path;
    path.setFillRule(nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    std::unordered_multimap<uint64_t, size_t> byStart;
    byStart.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        byStart.emplace(key(edges[i].x0, edges[i].y0), i);
    }
    std::vector<bool> used(edges.size(), false);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) {
            continue;
        }
        size_t cur = first;
        const Edge& e0 = edges[cur];
        path.moveTo(e0.x0, e0.y0);
        for (;;) {
            used[cur] = true;
            const Edge& e = edges[cur];
            if (e.curve) {
                path.quadTo(e.cx, e.cy, e.x1, e.y1);
            } else {
                path.lineTo(e.x1, e.y1);
            }
            // Compares with the start of the contour only, so a contour that touches itself midway
            // goes on until it is back at its first point.
            if (e.x1 == e0.x0 && e.y1 == e0.y0) {
                break;
            }
            size_t nextEdge = SIZE_MAX;
            auto range = byStart.equal_range(key(e.x1, e.y1));
            for (auto it = range.first; it != range.second; ++it) {
                if (!used[it->second]) {
                    nextEdge = it->second;
                    break;
                }
            }
            // A chain with no unused edge to go on with ends here, and closeSubpath below draws
            // the missing side as a straight line.
            if (nextEdge == SIZE_MAX) {
                break;
            }
            cur = nextEdge;
        }
        path.closeSubpath();
    }
    return path;
}

// Holds pointers to the style lists, not copies, so the lists and the records given to run must
// stay alive until it returns. Style numbers count from 1; 0 or a number past the end of the list
// means no style.
class Builder {
public:
    Builder(const std::vector<swf::FillStyle>& fills, const std::vector<swf::LineStyle>& lines,
            bool nonZero)
        : fills_(&fills), lines_(&lines), nonZero_(nonZero) {
        startGroup();
    }

    void run(const std::vector<swf::ShapeRecord>& records) {
        for (const auto& rec : records) {
            if (rec.kind == swf::ShapeRecord::Kind::StyleChange) {
                if (rec.hasNewStyles) {
                    // The old group must be flushed before the pointers move, since flush pairs
                    // the collected edges with the styles they point to. The style numbers in this
                    // same record are read afterwards, because startGroup sets them to 0.
                    flush();
                    fills_ = &rec.fills;
                    lines_ = &rec.lines;
                    startGroup();
                }
                if (rec.fill0)
                    fill0_ = *rec.fill0;
                if (rec.fill1)
                    fill1_ = *rec.fill1;
                if (rec.line) {
                    line_ = *rec.line;
                    lineOpen_ = false;
                }
                if (rec.hasMove) {
                    x_ = rec.moveX;
                    y_ = rec.moveY;
                    lineOpen_ = false;
                }
                continue;
            }
            Edge e{};
            e.x0 = x_;
            e.y0 = y_;
            if (rec.kind == swf::ShapeRecord::Kind::Straight) {
                e.x1 = x_ + rec.dx;
                e.y1 = y_ + rec.dy;
            } else {
                e.curve = true;
                e.cx = x_ + rec.cx;
                e.cy = y_ + rec.cy;
                // The end of a curve is relative to its control point, not to the pen: from (0, 0)
                // with control (5, 5) and delta (5, -5) it ends at (10, 0).
                e.x1 = e.cx + rec.dx;
                e.y1 = e.cy + rec.dy;
            }
            addEdge(e);
            x_ = e.x1;
            y_ = e.y1;
        }
        flush();
    }

    CompiledShape result;

private:
    void startGroup() {
        fillEdges_.assign(fills_->size(), {});
        seams_.assign(fills_->size(), {});
        linePaths_.assign(lines_->size(), {});
        fill0_ = fill1_ = line_ = 0;
        lineOpen_ = false;
    }

    // Fill 1 takes the edge as drawn and fill 0 takes it reversed, so a contour made of edges from
    // both sides still runs end to start. With the same fill on both sides the list gets the edge
    // and its reverse, which enclose nothing, and no seam is noted.
    void addEdge(const Edge& e) {
        bool has1 = fill1_ >= 1 && fill1_ <= fillEdges_.size();
        bool has0 = fill0_ >= 1 && fill0_ <= fillEdges_.size();
        if (has1) {
            fillEdges_[fill1_ - 1].push_back(e);
        }
        if (has0) {
            fillEdges_[fill0_ - 1].push_back(e.reversed());
        }
        if (has0 && has1 && fill0_ != fill1_) {
            QPainterPath& seam = seams_[std::max(fill0_, fill1_) - 1];  // the later-drawn fill
            seam.moveTo(e.x0, e.y0);
            if (e.curve) {
                seam.quadTo(e.cx, e.cy, e.x1, e.y1);
            } else {
                seam.lineTo(e.x1, e.y1);
            }
        }
        if (line_ >= 1 && line_ <= linePaths_.size()) {
            QPainterPath& p = linePaths_[line_ - 1];
            // A new subpath starts only after a jump or a style change; otherwise the edge extends
            // the line, so the corner gets a join instead of two caps.
            if (!lineOpen_ || p.currentPosition() != QPointF(e.x0, e.y0)) {
                p.moveTo(e.x0, e.y0);
            }
            if (e.curve) {
                p.quadTo(e.cx, e.cy, e.x1, e.y1);
            } else {
                p.lineTo(e.x1, e.y1);
            }
            lineOpen_ = true;
        }
    }

    // Builds one layer in style-number order, which is why addEdge gives the seam to the higher of
    // two touching fills. Styles without edges are left out, and a group with nothing to draw adds
    // no layer.
    void flush() {
        CompiledShape::Layer layer;
        for (size_t i = 0; i < fillEdges_.size(); ++i) {
            if (!fillEdges_[i].empty()) {
                layer.fills.push_back(
                    {joinEdges(fillEdges_[i], nonZero_), (*fills_)[i], seams_[i]});
            }
        }
        for (size_t i = 0; i < linePaths_.size(); ++i) {
            if (!linePaths_[i].isEmpty()) {
                layer.lines.push_back({linePaths_[i], (*lines_)[i]});
            }
        }
        if (!layer.fills.empty() || !layer.lines.empty()) {
            result.layers.push_back(std::move(layer));
        }
    }

    const std::vector<swf::FillStyle>* fills_;
    const std::vector<swf::LineStyle>* lines_;
    bool nonZero_;
    std::vector<std::vector<Edge>> fillEdges_;
    std::vector<QPainterPath> seams_;
    std::vector<QPainterPath> linePaths_;
    uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
    bool lineOpen_ = false;
    int32_t x_ = 0, y_ = 0;
};

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
// Rounds to nearest, halves away from zero: 0 to 3 at 0.5 gives 1.5 and so 2.
int32_t mixi(int32_t a, int32_t b, double t) {
    return int32_t(std::lround(mix(a, b, t)));
}

swf::Rgba mixColor(const swf::Rgba& a, const swf::Rgba& b, double t) {
    return {uint8_t(mixi(a.r, b.r, t)), uint8_t(mixi(a.g, b.g, t)), uint8_t(mixi(a.b, b.b, t)),
            uint8_t(mixi(a.a, b.a, t))};
}

swf::Matrix mixMatrix(const swf::Matrix& a, const swf::Matrix& b, double t) {
    return {mix(a.a, b.a, t), mix(a.b, b.b, t),   mix(a.c, b.c, t),
            mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

// Starts from a copy of the first style, so whatever is not blended here, and gradient records
// without a partner, keep the start values.
swf::FillStyle mixFill(const swf::FillStyle& a, const swf::FillStyle& b, double t) {
    swf::FillStyle f = a;
    f.color = mixColor(a.color, b.color, t);
    f.matrix = mixMatrix(a.matrix, b.matrix, t);
    f.gradient.focal = mix(a.gradient.focal, b.gradient.focal, t);
    for (size_t i = 0; i < f.gradient.records.size() && i < b.gradient.records.size(); ++i) {
        f.gradient.records[i].ratio =
            uint8_t(mixi(a.gradient.records[i].ratio, b.gradient.records[i].ratio, t));
        f.gradient.records[i].color =
            mixColor(a.gradient.records[i].color, b.gradient.records[i].color, t);
    }
    return f;
}

// Absolute edge geometry of a record list, as a sequence of pen moves and edges.
struct Step {
    bool move;
    int32_t x0, y0, cx, cy, x1, y1;
    bool curve;
};

// Style changes give no step, so the index of a step is the number of edges before it. A pen move
// shows only in the start point of the next step.
std::vector<Step> steps(const std::vector<swf::ShapeRecord>& records) {
    std::vector<Step> out;
    int32_t x = 0, y = 0;
    for (const auto& r : records) {
        if (r.kind == swf::ShapeRecord::Kind::StyleChange) {
            if (r.hasMove) {
                x = r.moveX;
                y = r.moveY;
            }
            continue;
        }
        Step s{false, x, y, 0, 0, 0, 0, r.kind == swf::ShapeRecord::Kind::Curve};
        if (s.curve) {
            s.cx = x + r.cx;
            s.cy = y + r.cy;
            s.x1 = s.cx + r.dx;
            s.y1 = s.cy + r.dy;
        } else {
            s.x1 = x + r.dx;
            s.y1 = y + r.dy;
            s.cx = (x + s.x1) / 2;
            s.cy = (y + s.y1) / 2;
        }
        x = s.x1;
        y = s.y1;
        out.push_back(s);
    }
    return out;
}

}  // namespace

// Each fill is first simplified under its own rule, since the merged path can have only one;
// odd-even there would leave a hole where two fills overlap. Lines are not included, so a shape
// with strokes alone has an empty outline.
QPainterPath CompiledShape::outline() const {
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const auto& layer : layers) {
        for (const auto& f : layer.fills) {
            all.addPath(f.path.simplified());
        }
    }
    return all;
}

CompiledShape compileShape(const std::vector<swf::FillStyle>& fills,
                           const std::vector<swf::LineStyle>& lines,
                           const std::vector<swf::ShapeRecord>& records, bool nonZero) {
    Builder b(fills, lines, nonZero);
    b.run(records);
    return std::move(b.result);
}

CompiledShape compileShape(const swf::Shape& shape) {
    return compileShape(shape.fills, shape.lines, shape.records, shape.nonZeroFill);
}

CompiledShape compileMorph(const swf::MorphShape& m, uint16_t ratio) {
    double t = ratio / 65535.0;
    std::vector<swf::FillStyle> fills;
    // Styles without a partner are dropped; edges that use their numbers then get no fill, as
    // addEdge ignores numbers past the list.
    for (size_t i = 0; i < m.startFills.size() && i < m.endFills.size(); ++i) {
        fills.push_back(mixFill(m.startFills[i], m.endFills[i], t));
    }
    std::vector<swf::LineStyle> lines;
    for (size_t i = 0; i < m.startLines.size() && i < m.endLines.size(); ++i) {
        swf::LineStyle l = m.startLines[i];
        l.width = uint16_t(mixi(m.startLines[i].width, m.endLines[i].width, t));
        l.color = mixColor(m.startLines[i].color, m.endLines[i].color, t);
        lines.push_back(l);
    }
    // The end edges pair with the start edges one by one; a straight edge counts as a curve
    // whose control point is its middle, so both sides always interpolate.
    std::vector<Step> end = steps(m.endRecords);
    std::vector<swf::ShapeRecord> records;
    size_t e = 0;
    int32_t x = 0, y = 0;
    // These follow the pen of the start shape, while x and y follow the pen of the blended one.
    int32_t sx = 0, sy = 0;
    for (const auto& r : m.startRecords) {
        if (r.kind == swf::ShapeRecord::Kind::StyleChange) {
            swf::ShapeRecord s = r;
            if (r.hasMove) {
                sx = r.moveX;
                sy = r.moveY;
                // A move is blended towards the start point of the next end edge, or stays where
                // it is when the end edges have run out.
                int32_t ex = e < end.size() ? end[e].x0 : sx, ey = e < end.size() ? end[e].y0 : sy;
                s.moveX = mixi(sx, ex, t);
                s.moveY = mixi(sy, ey, t);
                x = s.moveX;
                y = s.moveY;
            }
            records.push_back(std::move(s));
            continue;
        }
        Step a{false, sx, sy, 0, 0, 0, 0, r.kind == swf::ShapeRecord::Kind::Curve};
        if (a.curve) {
            a.cx = sx + r.cx, a.cy = sy + r.cy, a.x1 = a.cx + r.dx, a.y1 = a.cy + r.dy;
        } else {
            a.x1 = sx + r.dx, a.y1 = sy + r.dy;
            a.cx = (sx + a.x1) / 2, a.cy = (sy + a.y1) / 2;
        }
        sx = a.x1;
        sy = a.y1;
        // With too few end edges, an edge blends with itself and keeps its start geometry.
        Step b = e < end.size() ? end[e] : a;
        ++e;
        swf::ShapeRecord out;
        int32_t cx = mixi(a.cx, b.cx, t), cy = mixi(a.cy, b.cy, t);
        int32_t ax = mixi(a.x1, b.x1, t), ay = mixi(a.y1, b.y1, t);
        if (!a.curve && !b.curve) {
            out.kind = swf::ShapeRecord::Kind::Straight;
            // Deltas are taken from the rounded pen, so rounding errors don't add up. At ratio
            // 32768, start points 0, 10, 20 and end points 0, 21, 40 blend to 0, 16, 30, which
            // gives deltas of 16 and 14.
            out.dx = ax - x;
            out.dy = ay - y;
        } else {
            out.kind = swf::ShapeRecord::Kind::Curve;
            out.cx = cx - x;
            out.cy = cy - y;
            out.dx = ax - cx;
            out.dy = ay - cy;
        }
        x = ax;
        y = ay;
        records.push_back(out);
    }
    return compileShape(fills, lines, records, false);
}

QPainterPath glyphPath(const swf::Glyph& glyph) {
    static const std::vector<swf::FillStyle> one{swf::FillStyle{}};
    static const std::vector<swf::LineStyle> none;
    CompiledShape s = compileShape(one, none, glyph.records, false);
    QPainterPath p;
    for (const auto& layer : s.layers) {
        for (const auto& f : layer.fills) {
            p.addPath(f.path);
        }
    }
    // Odd-even keeps the hole in a letter such as O open whichever way its contours run.
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

}  // namespace tavo::movie
