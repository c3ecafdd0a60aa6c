/*
 * Builds vector shapes in pixels and encodes them as the body of a DefineShape tag. Path collects
 * move, line and curve segments, and Shape pairs paths with fill and line styles by index.
 * Shape::encode() writes the bounds, the style tables and the index widths, then passes the
 * segments to EdgeWriter, which turns them into bit-packed twip deltas. Styles must be added
 * before the paths that name them, because Shape::add() checks the indexes at once.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "SwfWriter.h"

namespace tavo::swf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGradientSquare = 32768.0;  // twips across the gradient square
// The field's largest value, 15, means 17 bits, so one edge delta can span -65536 to 65535 twips,
// about 3276 pixels.
constexpr int kMaxEdgeBits = 17;             // 4-bit field holds bits - 2

// The tolerance absorbs sine and cosine rounding, so a full circle that ends a hair off its start
// gets no extra closing edge.
bool samePoint(double x0, double y0, double x1, double y1) {
    return std::abs(x0 - x1) < 1e-9 && std::abs(y0 - y1) < 1e-9;
}

}  // namespace

// ---- fill styles --------------------------------------------------------------------------

FillStyle FillStyle::solid(Rgba colour) {
    FillStyle f;
    f.colour = colour;
    return f;
}

// Lays the x axis of the gradient square along the line from the first point to the second. For
// (0, 0) to (0, 100) the length is 2000 twips and s about 0.061, so the scale terms are 0 and
// rotateSkew0 is 0.061: the gradient runs straight down.
FillStyle FillStyle::linear(double x0, double y0, double x1, double y1,
                            std::vector<GradientStop> stops) {
    FillStyle f;
    f.kind = Kind::Linear;
    f.stops = std::move(stops);
    double dx = (x1 - x0) * kTwipsPerPixel, dy = (y1 - y0) * kTwipsPerPixel;
    // The floor of one twip avoids a division by zero when both points coincide.
    double length = std::max(std::hypot(dx, dy), 1.0);
    double s = length / kGradientSquare;
    f.matrix.scaleX = f.matrix.scaleY = s * dx / length;
    f.matrix.rotateSkew0 = s * dy / length;
    f.matrix.rotateSkew1 = -f.matrix.rotateSkew0;
    // The gradient square is centred on its origin, so the translation is the midpoint of the
    // line.
    f.matrix.translateX = toTwips((x0 + x1) / 2);
    f.matrix.translateY = toTwips((y0 + y1) / 2);
    return f;
}

FillStyle FillStyle::radial(double cx, double cy, double rx, double ry,
                            std::vector<GradientStop> stops) {
    FillStyle f;
    f.kind = Kind::Radial;
    f.stops = std::move(stops);
    // The gradient circle has a radius of half the square, 16384 units. A radius of 50 pixels
    // gives 2000 / 32768, and 16384 times that is 1000 twips, or 50 pixels.
    f.matrix = Matrix::scale(rx * kTwipsPerPixel * 2 / kGradientSquare,
                             ry * kTwipsPerPixel * 2 / kGradientSquare, cx, cy);
    return f;
}

// The focal point is kept as given and clamped to -1..1 on writing. Encoding such a fill with a
// version below 4 throws.
FillStyle FillStyle::focal(double cx, double cy, double rx, double ry, double focalPoint,
                           std::vector<GradientStop> stops) {
    FillStyle f = radial(cx, cy, rx, ry, std::move(stops));
    f.kind = Kind::Focal;
    f.focalPoint = focalPoint;
    return f;
}

// ---- paths --------------------------------------------------------------------------------

Path& Path::moveTo(double x, double y) {
    segments_.push_back({Segment::Kind::Move, 0, 0, x, y});
    startX_ = x;
    startY_ = y;
    open_ = true;
    return *this;
}

// With no contour open, as after close(), drawing resumes from the last start point with a new
// Move.
Path& Path::lineTo(double x, double y) {
    if (!open_) {
        moveTo(startX_, startY_);
    }
    segments_.push_back({Segment::Kind::Line, 0, 0, x, y});
    return *this;
}

Path& Path::curveTo(double cx, double cy, double x, double y) {
    if (!open_) {
        moveTo(startX_, startY_);
    }
    segments_.push_back({Segment::Kind::Curve, cx, cy, x, y});
    return *this;
}

// The format has no closing command, so the gap is drawn as a real line. An open contour has at
// least its Move in segments_, which makes back() valid.
Path& Path::close() {
    if (open_) {
        const Segment& last = segments_.back();
        if (!samePoint(last.x, last.y, startX_, startY_)) {
            lineTo(startX_, startY_);
        }
        // Cleared after the line is added; otherwise lineTo() would begin a new contour instead of
        // finishing this one.
        open_ = false;
    }
    return *this;
}

// Angles are in radians, and with y pointing down a positive sweep runs clockwise on screen. An
// open contour is joined to the start of the arc by a line.
Path& Path::arc(double cx, double cy, double rx, double ry, double start, double sweep) {
    double x0 = cx + rx * std::cos(start), y0 = cy + ry * std::sin(start);
    if (!open_) {
        moveTo(x0, y0);
    } else if (!samePoint(segments_.back().x, segments_.back().y, x0, y0)) {
        lineTo(x0, y0);
    }
    // Quadratic pieces of at most 45 degrees stay within a fraction of a pixel of the arc.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 4) - 1e-9)));
    double step = sweep / pieces;
    // The control point sits where the tangents at both ends of a piece meet, which is outside the
    // arc: for 45 degrees at 1.082 times the radius.
    double reach = 1.0 / std::cos(step / 2);
    for (int i = 0; i < pieces; ++i) {
        double a0 = start + i * step, a1 = a0 + step, mid = (a0 + a1) / 2;
        curveTo(cx + rx * reach * std::cos(mid), cy + ry * reach * std::sin(mid),
                cx + rx * std::cos(a1), cy + ry * std::sin(a1));
    }
    return *this;
}

Path& Path::rect(double x, double y, double w, double h) {
    return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).close();
}

Path& Path::roundRect(double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side, so a 100 x 20 box with radius 30 gets radius 10
    // and fully round ends.
    double r = std::min({radius, w / 2, h / 2});
    if (r <= 0) {
        return rect(x, y, w, h);
    }
    moveTo(x + r, y);
    // The straight sides are not drawn here; arc() adds them as its joining lines.
    arc(x + w - r, y + r, r, r, -kPi / 2, kPi / 2);
    arc(x + w - r, y + h - r, r, r, 0, kPi / 2);
    arc(x + r, y + h - r, r, r, kPi / 2, kPi / 2);
    arc(x + r, y + r, r, r, kPi, kPi / 2);
    return close();
}

Path& Path::ellipse(double cx, double cy, double rx, double ry) {
    moveTo(cx + rx, cy);
    arc(cx, cy, rx, ry, 0, 2 * kPi);
    return close();
}

// Takes x and y values in turn. Fewer than two points add nothing, and an odd value at the end is
// ignored.
Path& Path::polygon(const std::vector<double>& xy) {
    if (xy.size() < 4) {
        return *this;
    }
    moveTo(xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) {
        lineTo(xy[i], xy[i + 1]);
    }
    return close();
}

// Starts at the top and alternates the outer and inner radius; 5 points make 10 corners, 36
// degrees apart.
Path& Path::star(double cx, double cy, double outer, double inner, int points) {
    std::vector<double> xy;
    for (int i = 0; i < 2 * points; ++i) {
        double angle = -kPi / 2 + i * kPi / points;
        double r = i % 2 == 0 ? outer : inner;
        xy.push_back(cx + r * std::cos(angle));
        xy.push_back(cy + r * std::sin(angle));
    }
    return polygon(xy);
}

Path& Path::append(const Path& other, double dx, double dy) {
    for (Segment s : other.segments_) {
        s.cx += dx;
        s.cy += dy;
        s.x += dx;
        s.y += dy;
        segments_.push_back(s);
        if (s.kind == Segment::Kind::Move) {
            startX_ = s.x;
            startY_ = s.y;
        }
    }
    // The appended contours count as finished, so a later close() does not touch them and a later
    // lineTo() starts its own contour.
    open_ = false;
    return *this;
}

// ---- shapes -------------------------------------------------------------------------------

int Shape::addFill(const FillStyle& fill) {
    fills_.push_back(fill);
    return static_cast<int>(fills_.size());
}

int Shape::addLine(const LineStyle& line) {
    lines_.push_back(line);
    return static_cast<int>(lines_.size());
}

Shape& Shape::add(const Path& path, int fill, int line) {
    if (fill < 0 || fill > static_cast<int>(fills_.size()) || line < 0 ||
        line > static_cast<int>(lines_.size())) {
        throw std::out_of_range("shape style index out of range");
    }
    entries_.push_back({path, fill, line});
    return *this;
}

// Curve control points are included as well. A curve stays within the triangle of its three
// points, so the box may be larger than needed but cannot cut it off. Without segments the result
// is all zeros.
Rect Shape::bounds(bool withLines) const {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto include = [&](double x, double y, double pad) {
        // The first point sets the box, so a shape far from the origin is not stretched to reach
        // (0, 0).
        if (!any) {
            minX = x - pad, maxX = x + pad, minY = y - pad, maxY = y + pad;
            any = true;
            return;
        }
        minX = std::min(minX, x - pad), maxX = std::max(maxX, x + pad);
        minY = std::min(minY, y - pad), maxY = std::max(maxY, y + pad);
    };
    for (const Entry& e : entries_) {
        double pad = withLines && e.line > 0 ? lines_[e.line - 1].width / 2 : 0;
        for (const Path::Segment& s : e.path.segments()) {
            if (s.kind == Path::Segment::Kind::Curve) {
                include(s.cx, s.cy, pad);
            }
            include(s.x, s.y, pad);
        }
    }
    return Rect{toTwips(minX), toTwips(maxX), toTwips(minY), toTwips(maxY)};
}

namespace {

// Versions 1 and 2 store no alpha, so it is dropped there.
void writeColour(BitWriter& out, Rgba colour, int version) {
    if (version >= 3) {
        writeRgba(out, colour);
    } else {
        writeRgb(out, colour);
    }
}

// The byte 0xFF announces a 16-bit count: 254 takes one byte, while 255 is written as FF FF 00.
// Version 1 lacks that longer form and stops at 254.
void writeStyleCount(BitWriter& out, size_t count, int version) {
    if (count < 0xFF) {
        out.writeU8(static_cast<uint8_t>(count));
    } else if (version >= 2 && count <= 0xFFFF) {
        out.writeU8(0xFF);
        out.writeU16(static_cast<uint16_t>(count));
    } else {
        throw std::length_error("too many styles for this DefineShape version");
    }
}

// The enumerator value of kind goes out as the type byte, so it must equal the format's code. A
// solid fill ends after its colour; a gradient continues with matrix, flags and stops in that
// order.
void writeFillStyle(BitWriter& out, const FillStyle& fill, int version) {
    out.writeU8(static_cast<uint8_t>(fill.kind));
    if (fill.kind == FillStyle::Kind::Solid) {
        writeColour(out, fill.colour, version);
        return;
    }
    const size_t maxStops = version >= 4 ? 15 : 8;
    if (fill.stops.empty() || fill.stops.size() > maxStops) {
        throw std::length_error("a gradient needs 1 to 8 stops (15 with DefineShape4)");
    }
    if (fill.kind == FillStyle::Kind::Focal && version < 4) {
        throw std::invalid_argument("focal gradients need DefineShape4");
    }
    writeMatrix(out, fill.matrix);
    out.writeUB(static_cast<uint32_t>(fill.spread), 2);
    out.writeUB(0, 2);  // normal RGB interpolation
    out.writeUB(static_cast<uint32_t>(fill.stops.size()), 4);
    for (const GradientStop& stop : fill.stops) {
        out.writeU8(stop.ratio);
        writeColour(out, stop.colour, version);
    }
    if (fill.kind == FillStyle::Kind::Focal) {
        // Stored as signed 8.8 fixed point: 0.5 becomes 128 and -1 becomes -256.
        out.writeU16(static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(std::clamp(fill.focalPoint, -1.0, 1.0) * 256))));
    }
}

void writeLineStyle(BitWriter& out, const LineStyle& line, int version) {
    out.writeU16(static_cast<uint16_t>(std::clamp(toTwips(line.width), 0, 0xFFFF)));
    if (version < 4) {
        writeColour(out, line.colour, version);
        return;
    }
    // The fields from here to the second cap fill exactly 16 bits. The cap appears twice because
    // the start and the end of a line have separate fields, and both get the same value.
    out.writeUB(static_cast<uint32_t>(line.cap), 2);
    out.writeUB(static_cast<uint32_t>(line.join), 2);
    out.writeUB(0, 1);  // no fill: a colour follows
    out.writeUB(0, 1);  // horizontal scaling allowed
    out.writeUB(0, 1);  // vertical scaling allowed
    out.writeUB(0, 1);  // no pixel hinting
    out.writeUB(0, 5);
    out.writeUB(0, 1);  // paths close
    out.writeUB(static_cast<uint32_t>(line.cap), 2);
    // The limit field exists just for miter joins; writing it for another join would shift the
    // colour that follows.
    if (line.join == LineStyle::Join::Miter) {
        out.writeU16(3 << 8);  // miter limit 3.0
    }
    writeRgba(out, line.colour);
}

// Writes the edge records of one shape, tracking the pen in twips so that rounding never
// accumulates along a contour.
class EdgeWriter {
public:
    EdgeWriter(BitWriter& out, int fillBits, int lineBits)
        : out_(out), fillBits_(fillBits), lineBits_(lineBits) {}

    // Starts a contour with a style change record. The position is absolute, and a style index is
    // written when it differs from the last one; both begin at 0, the state a reader starts from.
    void moveTo(double x, double y, int fill, int line) {
        int32_t tx = toTwips(x), ty = toTwips(y);
        bool fillChanged = fill != fill_, lineChanged = line != line_;
        out_.writeUB(0, 1);  // non-edge record
        out_.writeUB(0, 1);  // no new styles
        out_.writeUB(lineChanged, 1);
        out_.writeUB(0, 1);  // fillStyle1 stays 0
        out_.writeUB(fillChanged, 1);
        out_.writeUB(1, 1);  // move
        int bits = std::max(BitWriter::signedBits(tx), BitWriter::signedBits(ty));
        out_.writeUB(bits, 5);
        out_.writeSB(tx, bits);
        out_.writeSB(ty, bits);
        // The indexes go out fill first, then line, the reverse of their flags above.
        if (fillChanged)
            out_.writeUB(fill, fillBits_);
        if (lineChanged)
            out_.writeUB(line, lineBits_);
        fill_ = fill;
        line_ = line;
        x_ = x, y_ = y, tx_ = tx, ty_ = ty;
    }

    void lineTo(double x, double y) {
        // Subtracts the rounded pen from the rounded target. With steps of 0.02 pixel the
        // positions 0.4, 0.8 and 1.2 twips round to 0, 1 and 1, so the deltas are 0, 1, 0;
        // rounding the steps themselves would lose the movement.
        int32_t dx = toTwips(x) - tx_, dy = toTwips(y) - ty_;
        int bits = std::max({2, BitWriter::signedBits(dx), BitWriter::signedBits(dy)});
        if (bits > kMaxEdgeBits) {
            // Halves a long edge until the parts fit: 5000 pixels are 100000 twips and need 18
            // bits, while each half needs 17.
            double mx = (x_ + x) / 2, my = (y_ + y) / 2;
            lineTo(mx, my);
            lineTo(x, y);
            return;
        }
        // An edge that rounds to nothing writes no record, but the exact position still advances.
        if (dx != 0 || dy != 0) {
            out_.writeUB(1, 1);  // edge
            out_.writeUB(1, 1);  // straight
            out_.writeUB(bits - 2, 4);
            bool general = dx != 0 && dy != 0;
            out_.writeUB(general, 1);
            if (general) {
                out_.writeSB(dx, bits);
                out_.writeSB(dy, bits);
            } else {
                out_.writeUB(dx == 0, 1);  // vertical
                out_.writeSB(dx == 0 ? dy : dx, bits);
            }
        }
        advance(x, y);
    }

    void curveTo(double cx, double cy, double x, double y) {
        int32_t tcx = toTwips(cx), tcy = toTwips(cy);
        // The control point is relative to the pen, and the end point relative to the control
        // point.
        int32_t d[4] = {tcx - tx_, tcy - ty_, toTwips(x) - tcx, toTwips(y) - tcy};
        int bits = 2;
        for (int32_t v : d) {
            bits = std::max(bits, BitWriter::signedBits(v));
        }
        if (bits > kMaxEdgeBits) {
            // Split at t = 0.5 and write both halves.
            double ax = (x_ + cx) / 2, ay = (y_ + cy) / 2;
            // For a curve from (0, 0) by (10, 20) to (20, 0) the halves get the controls (5, 10)
            // and (15, 10) and meet at (10, 10). The points are worked out before the first call,
            // which moves the pen.
            double bx = (cx + x) / 2, by = (cy + y) / 2;
            double mx = (ax + bx) / 2, my = (ay + by) / 2;
            curveTo(ax, ay, mx, my);
            curveTo(bx, by, x, y);
            return;
        }
        if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != 0) {
            out_.writeUB(1, 1);  // edge
            out_.writeUB(0, 1);  // curved
            out_.writeUB(bits - 2, 4);
            for (int32_t v : d) {
                out_.writeSB(v, bits);
            }
        }
        advance(x, y);
    }

    void end() {
        // Six zero bits are the end record: a style change with no flag set.
        out_.writeUB(0, 6);
        out_.align();
    }

private:
    void advance(double x, double y) {
        // The pixel position serves the splitting of edges and the twip position the deltas, so
        // they must change together.
        x_ = x, y_ = y;
        tx_ = toTwips(x), ty_ = toTwips(y);
    }

    BitWriter& out_;
    int fillBits_, lineBits_;
    int fill_ = 0, line_ = 0;
    double x_ = 0, y_ = 0;
    int32_t tx_ = 0, ty_ = 0;
};

}  // namespace

// The order of the parts is fixed by the format. Style errors surface here as exceptions, not when
// the style is added.
std::vector<uint8_t> Shape::encode(int version) const {
    BitWriter out;
    writeRect(out, bounds(true));
    if (version >= 4) {
        // Version 4 also stores the bounds without line widths, followed by a byte of flags.
        writeRect(out, bounds(false));
        out.writeUB(0, 5);
        out.writeUB(nonZeroWinding, 1);
        out.writeUB(0, 1);                // no non-scaling strokes
        out.writeUB(!lines_.empty(), 1);  // scaling strokes
    }
    writeStyleCount(out, fills_.size(), version);
    for (const FillStyle& fill : fills_) {
        writeFillStyle(out, fill, version);
    }
    writeStyleCount(out, lines_.size(), version);
    for (const LineStyle& line : lines_) {
        writeLineStyle(out, line, version);
    }
    // Wide enough for the highest index: 3 fills need 2 bits, 4 fills need 3.
    int fillBits = BitWriter::unsignedBits(static_cast<uint32_t>(fills_.size()));
    int lineBits = BitWriter::unsignedBits(static_cast<uint32_t>(lines_.size()));
    out.writeUB(fillBits, 4);
    out.writeUB(lineBits, 4);

    EdgeWriter edges(out, fillBits, lineBits);
    for (const Entry& e : entries_) {
        for (const Path::Segment& s : e.path.segments()) {
            switch (s.kind) {
                case Path::Segment::Kind::Move:
                    // Styles take effect at a Move. Path starts a contour with one even when
                    // drawing begins with lineTo() or curveTo(), so an entry does not inherit the
                    // styles of the one before.
                    edges.moveTo(s.x, s.y, e.fill, e.line);
                    break;
                case Path::Segment::Kind::Line:
                    edges.lineTo(s.x, s.y);
                    break;
                case Path::Segment::Kind::Curve:
                    edges.curveTo(s.cx, s.cy, s.x, s.y);
                    break;
            }
        }
    }
    edges.end();
    return out.take();
}

}  // namespace tavo::swf
