/*
 * Runs a list of filters over a layer, rewriting its pixels in place. For each filter the drawn
 * pixels are measured afresh and their bounds grown by the filter's reach, and only that rectangle
 * is processed. Blur works on packed premultiplied pixels with integer running sums. Glows,
 * shadows and bevels take the alpha as a float plane, shift and blur it into a strength map,
 * colour that and combine it with the source. Colour matrix and convolution work on straight
 * colours and premultiply again when writing. A step that reads neighbouring pixels reads them
 * from a copy, because the originals are being overwritten.
 */
#include "movie/render/Filters.h"

#include <algorithm>
#include <cmath>

namespace tavo::movie {

namespace {

using swf::Filter;

// One channel of a rectangle of the layer, 0..1.
struct Plane {
    int w = 0, h = 0;
    std::vector<float> v;
    Plane(int width, int height, float fill = 0) : w(width), h(height), v(size_t(w) * h, fill) {}
    float& at(int x, int y) { return v[size_t(y) * w + x]; }
    // Unlike at, this accepts coordinates outside the plane and reads them as 0, which
    // shiftedAlpha relies on when the shift reaches past an edge.
    float get(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h ? v[size_t(y) * w + x] : 0.f;
    }
};

// A box average of the given width along a row; outside the plane counts as empty.
void boxRows(Plane& p, int width) {
    if (width <= 1) {
        return;
    }
    // The window runs from x - before to x + after. Width 5 gives 2 and 2; an even width such as 4
    // gives 2 and 1, so it leans one pixel to the left.
    int before = width / 2, after = width - 1 - before;
    // The row is overwritten as the window moves, yet the values leaving the window must be the
    // original ones, so they come from this copy.
    std::vector<float> line(static_cast<size_t>(p.w));
    float inv = 1.f / float(width);
    for (int y = 0; y < p.h; ++y) {
        float* row = &p.v[size_t(y) * p.w];
        std::copy(row, row + p.w, line.begin());
        // Kept in double so that the repeated adding and subtracting along a long row gathers
        // little rounding error.
        double sum = 0;
        // Fills the window for x = 0, whose left half lies outside the plane and adds nothing.
        for (int i = 0; i <= std::min(after, p.w - 1); ++i) {
            sum += line[size_t(i)];
        }
        for (int x = 0; x < p.w; ++x) {
            // The divisor is the full width even where the window hangs over the edge, so values
            // fade towards the border.
            row[x] = float(sum) * inv;
            // Moves the window on to x + 1. With width 4 at x = 2 it takes in 4 and drops 0,
            // leaving 1 to 4.
            if (int add = x + after + 1; add < p.w) {
                sum += line[size_t(add)];
            }
            if (int drop = x - before; drop >= 0) {
                sum -= line[size_t(drop)];
            }
        }
    }
}

// The same down the columns, a whole row at a time so memory is read in order.
void boxColumns(Plane& p, int width) {
    if (width <= 1) {
        return;
    }
    int before = width / 2, after = width - 1 - before;
    std::vector<float> in = p.v;
    // One running sum per column; addRow puts a whole row into all of them or takes it out again.
    std::vector<double> sums(static_cast<size_t>(p.w), 0.0);
    float inv = 1.f / float(width);
    auto addRow = [&](int y, double sign) {
        const float* row = &in[size_t(y) * p.w];
        for (int x = 0; x < p.w; ++x) {
            sums[size_t(x)] += sign * row[x];
        }
    };
    for (int y = 0; y <= std::min(after, p.h - 1); ++y) {
        addRow(y, 1);
    }
    for (int y = 0; y < p.h; ++y) {
        float* out = &p.v[size_t(y) * p.w];
        for (int x = 0; x < p.w; ++x) {
            out[x] = float(sums[size_t(x)]) * inv;
        }
        if (int add = y + after + 1; add < p.h) {
            addRow(add, 1);
        }
        if (int drop = y - before; drop >= 0) {
            addRow(drop, -1);
        }
    }
}

// Widths are rounded to whole pixels, and a width of 0 or 1 leaves that direction alone. Repeating
// the box average brings its shape closer to a Gaussian; a pass count below one still gives one
// pass.
void blur(Plane& p, double bx, double by, int passes) {
    int wx = int(std::lround(bx)), wy = int(std::lround(by));
    for (int i = 0; i < std::max(1, passes); ++i) {
        boxRows(p, wx);
        boxColumns(p, wy);
    }
}

// The layer's rectangle a filter works on: its drawn pixels grown by how far the filter
// reaches, within the layer.
QRect workArea(const QImage& img, int reach) {
    // The bounds start inside out, so the first drawn pixel sets all four, and x1 stays at -1 when
    // nothing is drawn.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(row[x])) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    // A QRect built from two points includes both corners, so x1 and y1 are the last drawn column
    // and row, not one past them.
    return QRect(QPoint(x0 - reach, y0 - reach), QPoint(x1 + reach, y1 + reach))
        .intersected(img.rect());
}

// The shift picks the channel from a packed QRgb; 24 is the alpha. Plane coordinates count from
// the area's corner, not the layer's.
Plane channel(const QImage& img, const QRect& area, int shift) {
    Plane p(area.width(), area.height());
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            p.at(x, y) = float((row[x] >> shift) & 0xff) / 255.f;
        }
    }
    return p;
}

uint8_t byte(float v) {
    // Adding 0.5 makes the truncating cast round to nearest, and the clamp catches sums slightly
    // outside 0..1.
    return uint8_t(std::clamp(v * 255.f + 0.5f, 0.f, 255.f));
}

// A box average of the given width over the premultiplied pixels of one row, all four
// channels at once; outside the area counts as transparent.
void boxRow(QRgb* first, int length, int width, std::vector<QRgb>& line) {
    int before = width / 2, after = width - 1 - before;
    // The caller passes the same buffer for each row, so it is allocated once rather than per row.
    line.resize(size_t(length));
    for (int i = 0; i < length; ++i) {
        line[size_t(i)] = first[i];
    }
    uint32_t sum[4] = {0, 0, 0, 0};
    auto take = [&](QRgb c, int sign) {
        for (int k = 0; k < 4; ++k) {
            sum[k] += uint32_t(sign) * ((c >> (8 * k)) & 0xff);  // wraps back on removal
        }
    };
    for (int i = 0; i <= std::min(after, length - 1); ++i) {
        take(line[size_t(i)], 1);
    }
    // (sum * scale) >> 24 divides by the width, rounded; sum is at most 255 * width, so
    // the product stays within 32 bits and the result within 255
    uint32_t scale = (uint32_t(1) << 24) / uint32_t(width);
    for (int i = 0; i < length; ++i) {
        QRgb out = 0;
        for (int k = 0; k < 4; ++k) {
            // With width 3 and a sum of 300 the scale is 5592405, and the result is 100. All four
            // channels go through the same non-decreasing formula, so a colour that was not above
            // its alpha stays that way and the pixel remains validly premultiplied.
            out |= ((sum[k] * scale + (1u << 23)) >> 24) << (8 * k);
        }
        first[i] = out;
        if (int add = i + after + 1; add < length) {
            take(line[size_t(add)], 1);
        }
        if (int drop = i - before; drop >= 0) {
            take(line[size_t(drop)], -1);
        }
    }
}

// The same down every column of the area, one whole row at a time so memory is read in
// order: per column running sums of the four channels.
void boxColumnsRgba(QRgb* origin, ptrdiff_t stride, int w, int h, int width) {
    int before = width / 2, after = width - 1 - before;
    // Holds the area as it was before this pass; rows leaving the window have already been
    // overwritten in the image.
    std::vector<QRgb> in(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        std::copy(origin + y * stride, origin + y * stride + w, in.begin() + ptrdiff_t(y) * w);
    }
    std::vector<uint32_t> sums(size_t(w) * 4, 0);
    auto take = [&](int y, bool add) {
        const QRgb* row = &in[size_t(y) * size_t(w)];
        uint32_t sign = add ? 1u : ~0u;  // -1, wrapping
        for (int x = 0; x < w; ++x) {
            uint32_t* s = &sums[size_t(x) * 4];
            QRgb c = row[x];
            for (int k = 0; k < 4; ++k) {
                // Multiplying by ~0u subtracts modulo 2^32. A sum never really drops below zero,
                // since only rows added earlier are removed, so the wrapped result is exact.
                s[k] += sign * ((c >> (8 * k)) & 0xff);
            }
        }
    };
    for (int y = 0; y <= std::min(after, h - 1); ++y) {
        take(y, true);
    }
    uint32_t scale = (uint32_t(1) << 24) / uint32_t(width);
    for (int y = 0; y < h; ++y) {
        QRgb* out = origin + y * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t* s = &sums[size_t(x) * 4];
            QRgb c = 0;
            for (int k = 0; k < 4; ++k) {
                c |= ((s[k] * scale + (1u << 23)) >> 24) << (8 * k);
            }
            out[x] = c;
        }
        if (int add = y + after + 1; add < h) {
            take(add, true);
        }
        if (int drop = y - before; drop >= 0) {
            take(drop, false);
        }
    }
}

void applyBlur(QImage& img, const QRect& area, const Filter& f, double sx, double sy) {
    // Blur sizes are in stage pixels: a blurX of 4 at a scale of 1.5 averages over 6 device
    // pixels.
    int wx = int(std::lround(f.blurX * sx)), wy = int(std::lround(f.blurY * sy));
    // Counted in pixels, not bytes, because origin is a QRgb pointer; a scan line may be longer
    // than the image is wide.
    ptrdiff_t stride = img.bytesPerLine() / 4;
    auto* origin = reinterpret_cast<QRgb*>(img.bits()) + area.top() * stride + area.left();
    std::vector<QRgb> line;
    for (int pass = 0; pass < std::max(1, f.passes); ++pass) {
        // Besides saving work, this keeps a width of 0 from reaching the division that makes the
        // scale in boxRow; the check on wy does the same for the columns.
        if (wx > 1) {
            for (int y = 0; y < area.height(); ++y) {
                boxRow(origin + y * stride, area.width(), wx, line);
            }
        }
        if (wy > 1) {
            boxColumnsRgba(origin, stride, area.width(), area.height(), wy);
        }
    }
}

// The source's alpha moved by (dx, dy), inverted for inner effects, then blurred.
Plane shiftedAlpha(const Plane& alpha, double dx, double dy, bool invert, const Filter& f,
                   double sx, double sy) {
    Plane out(alpha.w, alpha.h);
    int ix = int(std::lround(dx)), iy = int(std::lround(dy));
    for (int y = 0; y < alpha.h; ++y) {
        for (int x = 0; x < alpha.w; ++x) {
            // Reading at x - ix moves the picture by +ix. Beyond the plane the alpha reads 0,
            // which inversion turns into 1, so the surroundings count as full for an inner effect.
            float a = alpha.get(x - ix, y - iy);
            out.at(x, y) = invert ? 1.f - a : a;
        }
    }
    blur(out, f.blurX * sx, f.blurY * sy, f.passes);
    return out;
}

struct Rgbaf {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgbaf premultiplied(const swf::Rgba& c, float coverage) {
    // The coverage scales the alpha first and the colour is multiplied by that scaled alpha, so
    // the result is premultiplied for its final opacity.
    float a = c.a / 255.f * coverage;
    return {c.r / 255.f * a, c.g / 255.f * a, c.b / 255.f * a, a};
}

// The gradient's colour at t (0..1), as gradient glows and bevels colour their strength.
swf::Rgba gradientAt(const std::vector<swf::GradientRecord>& g, float t) {
    if (g.empty()) {
        return {0, 0, 0, 0};
    }
    // Record ratios run from 0 to 255, so t is brought to that scale. Between records at 0 and
    // 255, t = 0.5 gives 127.5 and k = 0.5, which mixes red 0 and 200 to 100.
    float ratio = t * 255.f;
    if (ratio <= g.front().ratio) {
        return g.front().color;
    }
    // The records must be in ascending ratio order: the first one at or above the ratio closes the
    // segment, and the one before it opens it. Past the last record its colour holds.
    for (size_t i = 1; i < g.size(); ++i) {
        if (ratio <= g[i].ratio) {
            const auto& a = g[i - 1];
            const auto& b = g[i];
            float k = b.ratio > a.ratio ? (ratio - a.ratio) / float(b.ratio - a.ratio) : 1.f;
            auto mix = [k](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * k)); };
            return {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                    mix(a.color.a, b.color.a)};
        }
    }
    return g.back().color;
}

// The effect's colour at one pixel from its strength there: the glow or shadow colour, or
// for bevels the highlight (positive) and shadow (negative) sides.
Rgbaf effectColour(const Filter& f, float v) {
    bool gradient = f.kind == Filter::Kind::GradientGlow || f.kind == Filter::Kind::GradientBevel;
    if (f.kind == Filter::Kind::GradientBevel) {
        // A bevel's strength runs from -1 to 1 and is spread over the whole gradient: -1 takes the
        // start, 0 the middle and 1 the end.
        return premultiplied(gradientAt(f.gradient, std::clamp(0.5f + v / 2, 0.f, 1.f)), 1.f);
    }
    if (gradient) {
        return premultiplied(gradientAt(f.gradient, std::clamp(v, 0.f, 1.f)), 1.f);
    }
    if (f.kind == Filter::Kind::Bevel) {
        // At strength 0 the coverage is 0 as well, so pixels away from the bevelled edges come out
        // transparent.
        return v >= 0 ? premultiplied(f.highlight, std::min(1.f, v))
                      : premultiplied(f.color, std::min(1.f, -v));
    }
    return premultiplied(f.color, std::clamp(v, 0.f, 1.f));
}

// Glow, drop shadow, bevel and their gradient kinds: an effect worked out from the source's
// blurred alpha, composited with the source as the filter's flags say.
void applyEffect(QImage& img, const QRect& area, const Filter& f, double sx, double sy) {
    // Taken before any pixel is written; both the blurred strength and the source alpha in the
    // final loop come from this plane.
    Plane alpha = channel(img, area, 24);
    bool bevel = f.kind == Filter::Kind::Bevel || f.kind == Filter::Kind::GradientBevel;
    // The angle is in radians, and the distance is scaled per axis to device pixels.
    double dx = std::cos(f.angle) * f.distance * sx, dy = std::sin(f.angle) * f.distance * sy;
    // A glow surrounds its source evenly, so any distance or angle in the record is ignored.
    if (f.kind == Filter::Kind::Glow) {
        dx = dy = 0;
    }
    Plane strength(alpha.w, alpha.h);
    // The two copies are shifted in opposite directions and subtracted. Where both are 1, or both
    // are 0, they cancel, so only bands along the edges keep a strength: dark 1 and lit 0 give +1,
    // the highlight side, and the reverse gives -1.
    if (bevel) {
        Plane lit = shiftedAlpha(alpha, -dx, -dy, false, f, sx, sy);
        Plane dark = shiftedAlpha(alpha, dx, dy, false, f, sx, sy);
        for (size_t i = 0; i < strength.v.size(); ++i) {
            strength.v[i] = std::clamp((dark.v[i] - lit.v[i]) * float(f.strength), -1.f, 1.f);
        }
    } else {
        strength = shiftedAlpha(alpha, dx, dy, f.inner, f, sx, sy);
        for (float& v : strength.v) {
            // The strength multiplies the blurred alpha before the clamp, so a strength of 2 turns
            // 0.3 into 0.6 and anything from 0.5 up into 1, which hardens the soft edge.
            v = std::clamp(v * float(f.strength), 0.f, 1.f);
        }
    }
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            float sa = alpha.at(x, y);
            // The layer is premultiplied, so its channels go into the mix as they are, without
            // another multiplication by alpha.
            Rgbaf s{qRed(row[x]) / 255.f, qGreen(row[x]) / 255.f, qBlue(row[x]) / 255.f, sa};
            Rgbaf e = effectColour(f, strength.at(x, y));
            // inner effects live inside the source, outer ones around it
            bool inside = f.inner;
            // A bevel with onTop set is kept on both sides of the source's edge; other effects are
            // weighted by the source alpha or by its complement.
            float keep = bevel && f.onTop ? 1.f : inside ? sa : 1.f - sa;
            e = {e.r * keep, e.g * keep, e.b * keep, e.a * keep};
            Rgbaf out = e;
            // With knockout set, or compositeSource unset, the source is dropped and only the
            // masked effect is written.
            if (!f.knockout && f.compositeSource) {
                // outer: the source over the effect; inner: the effect over the source
                const Rgbaf& top = inside ? e : s;
                const Rgbaf& under = inside ? s : e;
                // The usual source-over rule on premultiplied values: an inner effect of alpha 0.4
                // on an opaque source leaves 0.6 of the source, and the alpha adds up to 1 again.
                float k = 1.f - top.a;
                out = {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k,
                       top.a + under.a * k};
            }
            row[x] = qRgba(byte(out.r), byte(out.g), byte(out.b), byte(out.a));
        }
    }
}

void applyColorMatrix(QImage& img, const QRect& area, const Filter& f) {
    // The matrix is four rows of five factors; with fewer than 20 the layer is left unchanged.
    if (f.matrix.size() < 20) {
        return;
    }
    const std::vector<float>& m = f.matrix;
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            // The factors apply to straight colours, so the premultiplication is undone here and
            // redone after the result is clamped.
            QRgb c = qUnpremultiply(row[x]);
            float in[4] = {float(qRed(c)), float(qGreen(c)), float(qBlue(c)), float(qAlpha(c))};
            int out[4];
            for (int k = 0; k < 4; ++k) {
                const float* r = &m[size_t(k) * 5];
                // The inputs are on the 0..255 scale, and so is the fifth number, which is added
                // as it stands: an offset of 51 raises the channel by a fifth of its range.
                float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
                out[k] = std::clamp(int(std::lround(v)), 0, 255);
            }
            row[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

void applyConvolution(QImage& img, const QRect& area, const Filter& f) {
    // The matrix must hold a factor for every cell of the kernel; otherwise the layer stays as it
    // is.
    if (f.columns <= 0 || f.rows <= 0 || f.matrix.size() < size_t(f.columns * f.rows)) {
        return;
    }
    // A copy in straight colours, with coordinates counted from the area's corner. Neighbours are
    // read from it while the layer's own rows are being overwritten.
    QImage src = img.copy(area).convertToFormat(QImage::Format_ARGB32);
    QRgb outside = qRgba(f.defaultColor.r, f.defaultColor.g, f.defaultColor.b, f.defaultColor.a);
    // A divisor of 0 counts as 1, which avoids dividing by zero.
    float divisor = f.divisor != 0 ? f.divisor : 1.f;
    auto sample = [&](int x, int y) {
        // Either the nearest edge pixel is repeated or the default colour stands in. The edge
        // meant is that of the work area, which may lie inside the layer.
        if (f.clamp) {
            return src.pixel(std::clamp(x, 0, src.width() - 1), std::clamp(y, 0, src.height() - 1));
        }
        return src.rect().contains(x, y) ? src.pixel(x, y) : outside;
    };
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(area.top() + y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < f.rows; ++j) {
                for (int i = 0; i < f.columns; ++i) {
                    // Centres the kernel on the pixel: three columns read offsets -1 to 1, four
                    // read -2 to 1.
                    QRgb c = sample(x + i - f.columns / 2, y + j - f.rows / 2);
                    float k = f.matrix[size_t(j * f.columns + i)];
                    sum[0] += k * qRed(c), sum[1] += k * qGreen(c), sum[2] += k * qBlue(c);
                    sum[3] += k * qAlpha(c);
                }
            }
            auto value = [&](int k) {
                // The bias is added after the division, on the 0..255 scale, so the divisor does
                // not shrink it.
                return std::clamp(int(std::lround(sum[k] / divisor + f.bias)), 0, 255);
            };
            // With preserveAlpha the pixel keeps its own alpha and only the colours are convolved.
            int a = f.preserveAlpha ? qAlpha(src.pixel(x, y)) : value(3);
            row[x] = qPremultiply(qRgba(value(0), value(1), value(2), a));
        }
    }
}

}  // namespace

void applyFilters(QImage& layer, const std::vector<swf::Filter>& filters, double sx, double sy) {
    for (const Filter& f : filters) {
        // Each pass can carry a pixel half the blur width further. A blur of 8 with 3 passes at
        // scale 1 gives (4 + 1) * 3 = 15, and a distance of 4 brings the reach to 20 with the
        // final extra pixel.
        double spread = (std::max(f.blurX * sx, f.blurY * sy) / 2 + 1) * std::max(1, f.passes);
        int reach = int(std::ceil(spread + f.distance * std::max(sx, sy))) + 1;
        // Measured again for every filter, because the one before may have spread the drawn
        // pixels. The margin is capped at 4096 pixels on each side.
        QRect area = workArea(layer, std::min(reach, 4096));
        if (area.isEmpty()) {
            // With no drawn pixel left, the rest of the list is skipped too, not just this filter.
            return;
        }
        switch (f.kind) {
            case Filter::Kind::Blur:
                applyBlur(layer, area, f, sx, sy);
                break;
            case Filter::Kind::ColorMatrix:
                applyColorMatrix(layer, area, f);
                break;
            case Filter::Kind::Convolution:
                applyConvolution(layer, area, f);
                break;
            default:
                // Glow, drop shadow, bevel and the gradient kinds share one routine, which tells
                // them apart by f.kind.
                applyEffect(layer, area, f, sx, sy);
                break;
        }
    }
}

}  // namespace tavo::movie
