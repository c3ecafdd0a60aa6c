/*
 * Turns a display list into an image by replaying its items in order through a QPainter.
 * renderDisplayList paints the background and sets the quality hints, stageTransform maps stage
 * twips to output pixels, and Painter then walks the items, with a current painter that moves to a
 * new layer when a group or smooth mask opens and back when it closes. The antialiasing hint picks
 * between two routes: Qt's smooth filling, or curves cut to chords and filled as whole pixels.
 * Begin and end items must nest, since layers are closed last in, first out. Painting methods
 * overwrite the painter's transform, so drawItem sets it afresh for each item it paints.
 */
#include "movie/render/Renderer.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

#include "movie/render/AliasedFill.h"
#include "movie/render/Blend.h"
#include "movie/render/Filters.h"
#include "movie/render/ShapeCache.h"

namespace tavo::movie {

namespace {

// Qt multiplies row vectors, so in a product of these transforms the left factor acts first:
// toQt(item.matrix) * stage_ places the item on the stage and then scales the stage to pixels.
QTransform toQt(const swf::Matrix& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

// Rounds to the nearest integer before limiting, so a colour transform that overshoots saturates
// instead of wrapping in the later 8-bit storage: 300 gives 255 and -4 gives 0.
int clampChannel(double v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Multiplies first and adds second, and clamps only the final sum. A red of 200 with a multiplier
// of 0.5 and an addition of 100 stays 200.
QColor transformed(const swf::Rgba& c, const swf::ColorTransform& cx) {
    return QColor(clampChannel(c.r * cx.rm + cx.ra), clampChannel(c.g * cx.gm + cx.ga),
                  clampChannel(c.b * cx.bm + cx.ba), clampChannel(c.a * cx.am + cx.aa));
}

QImage transformedImage(const QImage& src, const swf::ColorTransform& cx) {
    // The identity case hands back the same QImage, which shares its pixels with the source, so
    // plain bitmaps cost no copy.
    if (cx.isIdentity()) {
        return src;
    }
    // The transform must act on plain colours, so premultiplied sources are converted first; the
    // format also guarantees the 32-bit rows that the cast below relies on. The non-const scanLine
    // call detaches the image from shared data, which keeps the movie's own bitmap unchanged.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QColor c = transformed({uint8_t(qRed(row[x])), uint8_t(qGreen(row[x])),
                                    uint8_t(qBlue(row[x])), uint8_t(qAlpha(row[x]))},
                                   cx);
            row[x] = c.rgba();
        }
    }
    return img;
}

// The standard sRGB decoding curve, from a channel of 0 to 255 to linear light of 0 to 1. The
// short straight piece near black is part of that curve.
double toLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse of toLinear, rounded back to 0 to 255. Halfway between black and white in linear
// light is 0.5, which comes back as 188 rather than the 128 of a plain mix.
int fromLinear(double c) {
    c = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return std::clamp(int(std::lround(c * 255)), 0, 255);
}

// Gradient stops for Qt. Flash colours a ratio t from the first record whose ratio is at
// least t and the record before it, so records out of order shadow each other; such
// gradients, those mixed in linear light and those whose opacity varies are sampled at every
// ratio.
QGradientStops gradientStops(const swf::Gradient& g, const swf::ColorTransform& cx) {
    const auto& recs = g.records;
    QGradientStops stops;
    // With no records there is no colour to sample, and recs[0] and recs.back() below would be
    // invalid. fillBrush turns the empty result into a brush that paints nothing.
    if (recs.empty()) {
        return stops;
    }
    // The comparison is strict, so records with equal ratios still count as ordered and keep their
    // file order.
    bool ordered = std::is_sorted(recs.begin(), recs.end(),
                                  [](const auto& a, const auto& b) { return a.ratio < b.ratio; });
    bool linearLight = g.interpolation == 1;
    // Qt mixes stops after premultiplying; Flash mixes the plain colours, which differs
    // wherever the opacity changes between stops.
    bool sameOpacity = std::all_of(recs.begin(), recs.end(),
                                   [&](const auto& r) { return r.color.a == recs[0].color.a; });
    if (ordered && !linearLight && sameOpacity) {
        for (const auto& r : recs) {
            double pos = r.ratio / 255.0;
            // Two records at one ratio make a hard colour edge. The second is moved on by a
            // millionth so that both survive as separate stops: ratios 128 and 128 become about
            // 0.501961 and 0.501962. The cap keeps positions inside Qt's range of 0 to 1.
            if (!stops.empty() && pos <= stops.back().first) {
                pos = std::min(1.0, stops.back().first + 1e-6);
            }
            stops.push_back({pos, transformed(r.color, cx)});
        }
        return stops;
    }
    for (int t = 0; t <= 255; ++t) {
        size_t i = 0;
        // Finds the first record at or beyond t in file order, not in ratio order. With ratios 200
        // then 100, every t up to 200 stops at the first record, and from 201 on no record
        // matches, so the last record's colour is used.
        while (i < recs.size() && recs[i].ratio < t) {
            ++i;
        }
        swf::Rgba c;
        if (i == recs.size()) {
            c = recs.back().color;
        } else if (i == 0 || recs[i].ratio <= recs[i - 1].ratio) {
            c = recs[i].color;
        } else {
            const auto& a = recs[i - 1];
            const auto& b = recs[i];
            // Here the previous record lies below t and this one at or above it, so the divisor is
            // positive and f is above 0 and at most 1. Ratios 64 and 192 with t at 128 give 0.5.
            double f = double(t - a.ratio) / double(b.ratio - a.ratio);
            auto mix = [&](uint8_t x, uint8_t y) {
                if (linearLight) {
                    return uint8_t(fromLinear(toLinear(x) + (toLinear(y) - toLinear(x)) * f));
                }
                return uint8_t(std::lround(x + (y - x) * f));
            };
            // Opacity is mixed directly even in linear-light mode, because the sRGB curve applies
            // to the colour channels alone. The colour transform is applied after mixing, once per
            // sample.
            c = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                 uint8_t(std::lround(a.color.a + (b.color.a - a.color.a) * f))};
        }
        stops.push_back({t / 255.0, transformed(c, cx)});
    }
    return stops;
}

// The pixel whose centre is nearest to a device coordinate; a point on a pixel border
// belongs to the pixel before it. Far-off coordinates are held where int arithmetic is safe.
int64_t pixelOf(double v) {
    // For example 3.2 and 4.0 both give pixel 3, while 3.0 gives pixel 2.
    return int64_t(std::clamp(std::ceil(v), -1e12, 1e12)) - 1;
}

// The pixels an aliased hairline lights within a device of the given size, as unit squares.
// Each segment runs from the pixel holding one end to the pixel holding the other, one pixel
// per step along its longer axis, and leaves out the end with the smaller coordinate on that
// axis: joined segments light each shared corner once, and a closed contour's top-left
// corner stays dark.
QPainterPath aliasedHairlinePixels(const QPainterPath& path, const QTransform& t, QSize device) {
    QPainterPath pixels;
    // Squares from different segments can coincide. Winding fill keeps such a pixel lit, where an
    // odd-even rule would cancel it.
    pixels.setFillRule(Qt::WindingFill);
    // Flattens the path and maps it to device pixels in one call, so everything below works in
    // device coordinates.
    for (const QPolygonF& poly : path.toSubpathPolygons(t)) {
        for (qsizetype i = 1; i < poly.size(); ++i) {
            int64_t x0 = pixelOf(poly[i - 1].x()), y0 = pixelOf(poly[i - 1].y());
            int64_t x1 = pixelOf(poly[i].x()), y1 = pixelOf(poly[i].y());
            bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
            // Both ends are swapped together so that the loop counts upwards along the longer
            // axis. This also makes the result independent of the direction in which the segment
            // was drawn.
            if (alongX ? x0 > x1 : y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            int64_t start = alongX ? x0 : y0;
            // When both ends fall in one pixel, steps is 0, the loop does not run and the division
            // by steps is never reached.
            int64_t steps = (alongX ? x1 : y1) - start;
            // Limiting k to the device keeps the loop short even for coordinates near 1e12. From x
            // 2 to 5 on a device 4 pixels wide, k runs from 1 to 1 and lights pixel 3; from -5 to
            // 3 it runs from 5 to 8 and lights pixels 0 to 3.
            int64_t extent = alongX ? device.width() : device.height();
            // only the steps that land on the device
            for (int64_t k = std::max<int64_t>(1, -start);
                 k <= std::min<int64_t>(steps, extent - 1 - start); ++k) {
                double f = double(k) / double(steps);
                int64_t x = alongX ? x0 + k : std::llround(double(x0) + double(x1 - x0) * f);
                int64_t y = alongX ? std::llround(double(y0) + double(y1 - y0) * f) : y0 + k;
                // The loop bounds cover the longer axis alone, so the other coordinate may still
                // lie off the device. The test also ensures that both values fit the int casts.
                if (x >= 0 && y >= 0 && x < device.width() && y < device.height()) {
                    pixels.addRect(int(x), int(y), 1, 1);
                }
            }
        }
    }
    return pixels;
}

// How far, in device pixels, the chords of an aliased curve may stray from it: about what
// Flash's low-quality pictures show, coarser than the flattening Qt does on its own.
constexpr double kChordTolerance = 0.1;

// A path whose curves are cut into straight chords, each at most `tolerance` device pixels
// from the curve, kept in the path's own coordinates.
QPainterPath chordsOf(const QPainterPath& path, const QTransform& t, double tolerance) {
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        QPainterPath::Element e = path.elementAt(i);
        // A QPainterPath stores a curve as three consecutive elements: the first control point,
        // the second control point and the end. Moves and lines take one element, and the i + 2
        // test keeps an incomplete curve at the end from being read past the path.
        if (e.isMoveTo()) {
            out.moveTo(e);
        } else if (e.isLineTo() || i + 2 >= path.elementCount()) {
            out.lineTo(e);
        } else {
            // The last chord of a curve ends exactly on p3, so the output path's current position
            // is the true start of the next curve.
            QPointF p0 = out.currentPosition(), c1 = path.elementAt(i), c2 = path.elementAt(i + 1),
                    p3 = path.elementAt(i + 2);
            i += 2;
            // shapes hold quadratic curves, stored here as cubics; their bend sets the steps
            QPointF q = (3 * t.map(c1) - t.map(p0)) / 2;
            // A quadratic strays from its chord by at most a quarter of the length of this vector,
            // and cutting it into n equal parts divides that by n squared. From (0,0) over (10,18)
            // to (20,0) the bend is 36 and the deviation 9; at a tolerance of 0.1 the root of 90
            // is about 9.5, so 10 chords are made.
            QPointF bend = t.map(p0) - 2 * q + t.map(p3);
            double deviation = std::hypot(bend.x(), bend.y()) / 4;
            // At least one chord is needed to reach the end point, and the cap bounds the work for
            // hugely magnified curves.
            int steps = std::clamp(int(std::ceil(std::sqrt(deviation / tolerance))), 1, 1000);
            // The points are computed from the untransformed control points, so t affects how many
            // chords there are but not the coordinates of the result.
            for (int k = 1; k <= steps; ++k) {
                double u = double(k) / steps, v = 1 - u;
                out.lineTo(v * v * v * p0 + 3 * v * v * u * c1 + 3 * v * u * u * c2 +
                           u * u * u * p3);
            }
        }
    }
    return out;
}

// The installed family for a font name from a movie: Flash's generic names map to the
// DejaVu faces, unknown names to the sans face. Names from files never reach the font
// lookup directly, so a hostile movie cannot make it search for arbitrary families.
QString deviceFamily(const std::string& name) {
    // The family list is queried once and kept for the life of the process, so fonts installed
    // later are not noticed here.
    static const QStringList installed = QFontDatabase::families();
    QString n = QString::fromUtf8(name.c_str());
    if (n == "_serif" || n == "Times New Roman" || n == "Times") {
        return "DejaVu Serif";
    }
    if (n == "_typewriter" || n == "Courier New" || n == "Courier") {
        return "DejaVu Sans Mono";
    }
    // Underscore names that were not matched above, such as _sans, go straight to the sans face.
    // The comparison with installed families ignores case, while the generic and classic names
    // above must match exactly.
    if (!n.isEmpty() && !n.startsWith('_') && installed.contains(n, Qt::CaseInsensitive)) {
        return n;
    }
    return "DejaVu Sans";
}

// Replays one display list onto a painter owned by the caller. It keeps a reference to the list,
// so the list must outlive it. Item geometry is in twips until stage_ is applied, whereas masks
// and layers are handled in device pixels.
class Painter {
public:
    Painter(QPainter& p, const DisplayList& list, const QTransform& stage)
        : p_(&p), list_(list), stage_(stage), aliased_(!p.testRenderHint(QPainter::Antialiasing)) {}

    // Between MaskBegin and MaskApply, drawn items add their geometry to the mask instead of being
    // painted. From MaskApply to MaskEnd, painting is limited to that mask. Masks may nest,
    // because beginMasked copies or applies the finished path before the local variable is reused.
    void draw() {
        bool collecting = false;
        QPainterPath mask;
        for (const DisplayItem& item : list_.items) {
            switch (item.kind) {
                case DisplayItem::Kind::MaskBegin:
                    collecting = true;
                    // Starts from an empty path so that nothing of an earlier mask remains.
                    // Winding fill keeps overlapping mask shapes from cutting holes in each other
                    // where their contours run the same way.
                    mask = QPainterPath();
                    mask.setFillRule(Qt::WindingFill);
                    break;
                case DisplayItem::Kind::MaskApply:
                    collecting = false;
                    beginMasked(mask);
                    break;
                case DisplayItem::Kind::MaskEnd:
                    endMasked();
                    break;
                case DisplayItem::Kind::GroupBegin:
                    beginGroup(item);
                    break;
                case DisplayItem::Kind::GroupEnd:
                    endGroup();
                    break;
                case DisplayItem::Kind::Draw:
                    if (collecting) {
                        addToMask(item, mask);
                    } else {
                        drawItem(item);
                    }
                    break;
            }
        }
    }

private:
    // A group is drawn into a layer of its own, which is filtered and then blended onto the
    // layer below when the group ends.
    struct Layer {
        QImage image;
        // Declared after the image so that it is destroyed first: a QPainter must not outlive the
        // image it is painting on.
        std::unique_ptr<QPainter> painter;
        const DisplayItem* group;  // nullptr: a masked layer
        // Not owned. It is the painter that was current when the layer opened, and it becomes
        // current again when the layer closes.
        QPainter* below;
        QPoint origin;      // where the image lies on the layer below
        QPainterPath mask;  // masked layers: the mask, in whole-picture pixels
    };

    // A transparent layer of the given size whose painter draws in the same coordinates as
    // the current one, shifted by `origin` device pixels.
    Layer& pushLayer(QSize size, QPoint origin, const DisplayItem* group) {
        layers_.push_back(Layer{
            QImage(size, QImage::Format_ARGB32_Premultiplied), nullptr, group, p_, origin, {}});
        // The painter is created on the image in its final place in the deque, because QPainter
        // keeps a pointer to its device. Later push_back calls on a deque do not move existing
        // elements.
        Layer& top = layers_.back();
        top.image.fill(Qt::transparent);
        top.painter = std::make_unique<QPainter>(&top.image);
        // Copies the hints so that content in a layer gets the same antialiasing as content
        // outside it, in line with the fixed aliased_ flag.
        top.painter->setRenderHints(p_->renderHints());
        top.painter->setPen(Qt::NoPen);
        QPoint shift = viewOrigin() + origin;
        // Window and viewport have the same size, so this view transform shifts without scaling.
        // It is separate from the transform that setTransform replaces, so drawing methods can set
        // theirs freely without losing the shift.
        top.painter->setWindow(0, 0, 100, 100);
        top.painter->setViewport(-shift.x(), -shift.y(), 100, 100);
        p_ = top.painter.get();
        return top;
    }

    // Where the current painter's image lies in the whole picture.
    QPoint viewOrigin() const {
        QPoint o;
        for (const Layer& l : layers_) {
            o += l.origin;
        }
        return o;
    }

    void beginGroup(const DisplayItem& group) {
        // A group layer is as large as the device below it and has no offset. Its pixels therefore
        // match those of that device one to one, which endGroup relies on when blending.
        pushLayer(QSize(p_->device()->width(), p_->device()->height()), QPoint(), &group);
    }

    // Anti-aliased, what a mask covers is drawn into a layer the size of the mask, which is
    // then multiplied by the mask's soft coverage, as Flash's smooth mask edges need. Without
    // anti-aliasing a clip path is exact and cheaper.
    void beginMasked(const QPainterPath& mask) {
        if (aliased_) {
            // Records which of the two ways this mask was opened, so that endMasked undoes the
            // right one: restoring the painter state here, or closing a layer in the smooth case.
            masks_.push_back(false);
            p_->save();
            // The mask is already in picture pixels, so the item transform left on the painter
            // must not be applied to it again. Intersecting keeps the clip of an enclosing mask in
            // force.
            p_->setTransform(QTransform());
            p_->setClipPath(mask, Qt::IntersectClip);
            return;
        }
        masks_.push_back(true);
        QRect whole(-viewOrigin(), QSize(p_->device()->width(), p_->device()->height()));
        // Rounds outward and adds a pixel on each side to leave room for partly covered edges.
        // Bounds from 10.2 to 19.6 become 10 to 20, then 9 to 21.
        QRect area = mask.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & whole;
        // A mask that covers nothing still gets a one-pixel layer. The matching MaskEnd then finds
        // a layer to close, and QPainter gets a valid image, which an empty size would not give.
        if (area.isEmpty()) {
            area = QRect(whole.topLeft(), QSize(1, 1));
        }
        Layer& top = pushLayer(area.size(), area.topLeft() - whole.topLeft(), nullptr);
        top.mask = mask;
    }

    void endMasked() {
        // An end without a matching begin is ignored.
        if (masks_.empty()) {
            return;
        }
        bool layered = masks_.back();
        masks_.pop_back();
        if (!layered) {
            p_->restore();
            return;
        }
        // Masks and groups have to close in reverse order of opening. If the top layer belongs to
        // a group, it is left for its own GroupEnd.
        if (layers_.empty() || layers_.back().group) {
            return;
        }
        Layer& top = layers_.back();
        // The mask is painted as soft coverage on its own image first, because each layer pixel
        // has to be scaled by the complete mask, including the pixels where the mask is absent.
        QImage coverage(top.image.size(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        {
            QPainter m(&coverage);
            m.setRenderHint(QPainter::Antialiasing);
            QPoint shift = viewOrigin();
            m.translate(-shift.x(), -shift.y());
            m.fillPath(top.mask, Qt::black);
        }
        // Both the item transform and the view shift are switched off so that coverage and layer
        // line up pixel for pixel at the origin.
        top.painter->resetTransform();
        top.painter->setViewTransformEnabled(false);
        // DestinationIn keeps the layer's pixels multiplied by the alpha of what is drawn over
        // them. Coverage of 255 leaves a pixel as it is, 128 keeps about half of it, and 0 clears
        // it.
        top.painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
        top.painter->drawImage(0, 0, coverage);
        // Painting has to be finished before the image is read as a source for the layer below.
        top.painter->end();
        p_ = top.below;
        p_->save();
        p_->resetTransform();
        p_->setViewTransformEnabled(false);
        p_->drawImage(top.origin, top.image);
        p_->restore();
        // Popped last, since it destroys the image that was just drawn and the reference top.
        layers_.pop_back();
    }

    void endGroup() {
        if (layers_.empty() || !layers_.back().group) {
            return;
        }
        Layer& top = layers_.back();
        // The layer's painter is ended first because filters change the image directly, and
        // painting must not still be active on it.
        top.painter->end();
        if (!top.group->filters.empty()) {
            // Passes the horizontal and vertical scale in output pixels per 20 twips, which is one
            // movie pixel. With ScaleMode::NoScale m11 is 1/20, so the factor is 1; at double size
            // it is 2 and filter distances can grow with the picture.
            applyFilters(top.image, top.group->filters, stage_.m11() * 20, stage_.m22() * 20);
        }
        p_ = top.below;
        p_->save();
        p_->setViewTransformEnabled(false);  // the layer is in the pixels of the one below
        blendLayer(*p_, top.image, top.group->blend);
        p_->restore();
        layers_.pop_back();
    }

    // Shapes from the file are compiled once per movie; a script's drawing changes, so it is
    // compiled for this frame only.
    std::shared_ptr<const CompiledShape> shapeOf(const DisplayItem& item) const {
        // The owned character must hold a swf::Shape, since std::get throws for any other kind.
        // The result is a shared pointer in both cases, so callers need not know whether it was
        // compiled just now or came from the cache.
        if (item.owned) {
            return std::make_shared<const CompiledShape>(
                compileShape(std::get<swf::Shape>(*item.owned)));
        }
        return compiledShape(list_.movie, *item.character, item.ratio);
    }

    void addToMask(const DisplayItem& item, QPainterPath& mask) {
        if (!item.character) {
            return;
        }
        // Mask geometry is collected in picture pixels, so shapes with different matrices can be
        // joined in one path.
        QTransform t = toQt(item.matrix) * stage_;
        if (std::holds_alternative<swf::Shape>(*item.character) ||
            std::holds_alternative<swf::MorphShape>(*item.character)) {
            auto shape = shapeOf(item);
            if (!aliased_) {
                mask.addPath(t.map(shape->outline()));
                return;
            }
            // cut into chords before the fills are merged, which would flatten them finely
            for (const auto& layer : shape->layers) {
                // The paths are mapped to pixels before being cut, which is why chordsOf gets an
                // identity transform: its tolerance is measured in device pixels.
                for (const auto& f : layer.fills) {
                    mask.addPath(
                        chordsOf(t.map(f.path), QTransform(), kChordTolerance).simplified());
                }
            }
        } else if (auto* b = std::get_if<swf::Bitmap>(item.character)) {
            // A bitmap masks with its full rectangle, whatever the transparency of its pixels. One
            // bitmap pixel is 20 twips, so an image 50 pixels wide spans 1000 units.
            QPainterPath r;
            r.addRect(0, 0, b->image.width() * 20.0, b->image.height() * 20.0);
            mask.addPath(t.map(r));
        } else if (auto* e = std::get_if<swf::EditText>(item.character)) {
            // A text field masks with its box, not with the shapes of its letters.
            QPainterPath r;
            r.addRect(e->bounds.xMin, e->bounds.yMin, e->bounds.width(), e->bounds.height());
            mask.addPath(t.map(r));
        }
    }

    QBrush fillBrush(const swf::FillStyle& f, const swf::ColorTransform& cx) {
        switch (f.kind) {
            case swf::FillKind::Solid:
                return QBrush(transformed(f.color, cx));
            case swf::FillKind::Linear:
            case swf::FillKind::Radial:
            case swf::FillKind::Focal: {
                QGradientStops stops = gradientStops(f.gradient, cx);
                // A gradient without records paints nothing; the same goes for the kinds that
                // reach the default case. Bitmap fills are painted by fillBitmap and do not come
                // here from drawShape.
                if (stops.empty()) {
                    return QBrush(Qt::NoBrush);
                }
                QGradient g;
                if (f.kind == swf::FillKind::Linear) {
                    // Flash defines gradients on a fixed square from -16384 to 16384, and the
                    // fill's matrix maps it into the shape. Ratio 0 is at the left edge and ratio
                    // 255 at the right.
                    g = QLinearGradient(-16384, 0, 16384, 0);
                } else {
                    // The focal value is a fraction of the radius along the x axis, so 0.5 puts
                    // the focus at 8192. Plain radial fills keep it in the centre.
                    double focal = f.kind == swf::FillKind::Focal ? f.gradient.focal * 16384 : 0;
                    g = QRadialGradient(QPointF(0, 0), 16384, QPointF(focal, 0));
                }
                g.setStops(stops);
                g.setSpread(f.gradient.spread == 1   ? QGradient::ReflectSpread
                            : f.gradient.spread == 2 ? QGradient::RepeatSpread
                                                     : QGradient::PadSpread);
                QBrush brush(g);
                brush.setTransform(toQt(f.matrix));
                return brush;
            }
            default:
                return QBrush(Qt::NoBrush);
        }
    }

    // Returns null for an unknown id, for a character of another kind and for a bitmap without
    // pixels, so callers need a single test. It relies on list_.movie being set, which
    // renderDisplayList checks before creating a Painter.
    const swf::Bitmap* bitmap(uint16_t id) {
        const swf::Character* c = list_.movie->character(id);
        auto* b = c ? std::get_if<swf::Bitmap>(c) : nullptr;
        return b && !b->image.isNull() ? b : nullptr;
    }

    void fillBitmap(const QPainterPath& path, const swf::FillStyle& f,
                    const swf::ColorTransform& cx) {
        const swf::Bitmap* b = bitmap(f.bitmapId);
        if (!b) {
            return;
        }
        QImage img = transformedImage(b->image, cx);
        bool smooth =
            f.kind == swf::FillKind::RepeatingBitmap || f.kind == swf::FillKind::ClippedBitmap;
        p_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        // A texture brush repeats the image across the path, which gives tiling. The other bitmap
        // kinds draw the image once, clipped to the path.
        if (f.kind == swf::FillKind::RepeatingBitmap ||
            f.kind == swf::FillKind::RepeatingBitmapHard) {
            QBrush brush(img);
            brush.setTransform(toQt(f.matrix));
            p_->fillPath(path, brush);
        } else {
            p_->save();
            // The clip is set before the transform changes because the path is in the shape's
            // coordinates, while the image is placed through the fill's matrix on top of them.
            p_->setClipPath(path, Qt::IntersectClip);
            p_->setTransform(toQt(f.matrix) * p_->transform());
            p_->drawImage(0, 0, img);
            p_->restore();
        }
    }

    // Within a layer the fills come first and the lines second, so lines lie on top of their own
    // layer's fills but beneath later layers.
    void drawShape(const CompiledShape& shape, const swf::ColorTransform& cx) {
        for (const auto& layer : shape.layers) {
            for (const auto& f : layer.fills) {
                QPainterPath path = aliasedShape(f.path);
                if (f.style.isBitmap()) {
                    fillBitmap(path, f.style, cx);
                    continue;
                }
                QBrush brush = fillBrush(f.style, cx);
                if (aliased_) {
                    QSize device(p_->device()->width(), p_->device()->height());
                    // Chooses the covered pixels in device space and then paints them whole, so no
                    // pixel gets partial coverage along an edge.
                    fillDevicePixels(coveredPixels(path, p_->transform(), device), brush);
                } else {
                    p_->fillPath(path, brush);
                }
                // Two smooth fills that meet on an edge each cover its pixels in part: half and
                // then half of the rest gives 75 percent, and the background would show through. A
                // one-pixel stroke in the fill's own brush closes that gap. Aliased pixels are
                // covered fully or not at all, so they need no stroke.
                if (!f.seams.isEmpty() && p_->testRenderHint(QPainter::Antialiasing)) {
                    QPen seam(brush, 1.0);
                    seam.setCosmetic(true);
                    p_->strokePath(f.seams, seam);
                }
            }
            for (const auto& l : layer.lines) {
                QPen pen;
                // A line can carry a gradient or bitmap fill of its own. A bitmap that cannot be
                // found falls through to the plain line colour.
                if (l.style.fill && l.style.fill->isGradient()) {
                    pen.setBrush(fillBrush(*l.style.fill, cx));
                } else if (const swf::Bitmap* b = l.style.fill && l.style.fill->isBitmap()
                                                      ? bitmap(l.style.fill->bitmapId)
                                                      : nullptr) {
                    QBrush brush(transformedImage(b->image, cx));
                    brush.setTransform(toQt(l.style.fill->matrix));
                    pen.setBrush(brush);
                } else {
                    pen.setColor(transformed(l.style.color, cx));
                }
                // Flash never draws a line thinner than one pixel.
                double scale = std::sqrt(std::fabs(p_->transform().determinant()));
                double width = l.style.width;
                // The scale is the square root of the area change, which evens out unequal
                // stretching. At 1/20, a line of 20 twips is exactly one pixel and counts as a
                // hairline; the small margin absorbs rounding in that product.
                bool hairline = width * scale <= 1.0 + 1e-9;
                // A cosmetic pen measures its width in device pixels and ignores the transform. A
                // line of 10 twips at 1/20 would be half a pixel wide, and is drawn one pixel wide
                // instead.
                if (width * scale < 1.0) {
                    pen.setCosmetic(true);
                    width = 1.0;
                }
                pen.setWidthF(width);
                pen.setCapStyle(l.style.startCap == 1   ? Qt::FlatCap
                                : l.style.startCap == 2 ? Qt::SquareCap
                                                        : Qt::RoundCap);
                pen.setJoinStyle(l.style.join == 1   ? Qt::BevelJoin
                                 : l.style.join == 2 ? Qt::MiterJoin
                                                     : Qt::RoundJoin);
                pen.setMiterLimit(l.style.miterLimit);
                // Aliased hairlines use their own pixel stepping, where caps and joins play no
                // part. Wider lines, and lines with antialiasing, are stroked by Qt with the pen
                // set up above.
                if (p_->testRenderHint(QPainter::Antialiasing) || !hairline) {
                    p_->strokePath(aliasedShape(l.path), pen);
                } else {
                    QSize device(p_->device()->width(), p_->device()->height());
                    fillDevicePixels(
                        aliasedHairlinePixels(aliasedShape(l.path), p_->transform(), device),
                        pen.brush());
                }
            }
        }
    }

    // Without anti-aliasing, a path as Flash draws it: curves as coarse chords.
    QPainterPath aliasedShape(const QPainterPath& path) const {
        return aliased_ ? chordsOf(path, p_->transform(), kChordTolerance) : path;
    }

    // Fills whole device pixels with a brush set in the current item's coordinates.
    void fillDevicePixels(const QPainterPath& pixels, QBrush brush) {
        QTransform t = p_->transform();
        // The brush was set up in item coordinates, but the path is in pixels and is painted with
        // an identity transform. Adding the item's transform to the brush keeps gradients and
        // textures where they belong, and the painter's transform is put back afterwards.
        brush.setTransform(brush.transform() * t);
        p_->setTransform(QTransform());
        p_->fillPath(pixels, brush);
        p_->setTransform(t);
    }

    void drawText(const swf::Text& text, const swf::ColorTransform& cx) {
        // Font, height, colour and position carry over from record to record; a record changes
        // just the values it contains.
        const swf::Font* font = nullptr;
        QColor color = Qt::black;
        double x = 0, y = 0, height = 0;
        // Taken before the loop because each drawn glyph replaces the painter's transform.
        // Building on the current one instead would pile up the glyph transforms.
        QTransform base = toQt(text.matrix) * p_->transform();
        for (const auto& rec : text.records) {
            if (rec.fontId) {
                const swf::Character* c = list_.movie->character(*rec.fontId);
                // If the id is missing or is not a font, nothing is drawn for its glyphs, but
                // their advances still move x so later text keeps its place.
                font = c ? std::get_if<swf::Font>(c) : nullptr;
                height = rec.height;
            }
            if (rec.color)
                color = transformed(*rec.color, cx);
            if (rec.xOffset)
                x = *rec.xOffset;
            if (rec.yOffset)
                y = *rec.yOffset;
            for (const auto& g : rec.glyphs) {
                if (font && g.index < font->glyphs.size()) {
                    QTransform t;
                    t.translate(x, y);
                    // Scales glyph units to the text height: a height of 240 with an em square of
                    // 1024 gives about 0.234. The advances in the records are added unscaled, as
                    // they are already in text units.
                    t.scale(height / font->emSquare, height / font->emSquare);
                    p_->setTransform(t * base);
                    p_->fillPath(glyphPath(font->glyphs[g.index]), color);
                }
                x += g.advance;
            }
        }
    }

    // Reduces HTML to text and line breaks: tags are dropped, five entities are decoded and
    // styling is lost. It makes a single pass, so &amp;lt; becomes &lt; and is not decoded again.
    static std::string plainText(const std::string& html) {
        std::string out;
        for (size_t i = 0; i < html.size(); ++i) {
            if (html[i] == '<') {
                size_t end = html.find('>', i);
                // A tag that is not closed ends the text there, and the remainder is dropped.
                if (end == std::string::npos)
                    break;
                std::string tag = html.substr(i + 1, end - i - 1);
                for (char& c : tag)
                    c = char(std::tolower(uint8_t(c)));
                // These exact forms break the line; other tags leave no trace, including those
                // with attributes or inner spaces.
                if (tag == "br" || tag == "br/" || tag == "/p")
                    out += '\n';
                i = end;
            } else if (html[i] == '&') {
                static const std::pair<const char*, char> ents[] = {{"&amp;", '&'},
                                                                    {"&lt;", '<'},
                                                                    {"&gt;", '>'},
                                                                    {"&quot;", '"'},
                                                                    {"&apos;", '\''}};
                bool done = false;
                for (auto& [name, ch] : ents) {
                    if (html.compare(i, std::strlen(name), name) == 0) {
                        out += ch;
                        // Stops on the entity's last character because the loop adds one more: for
                        // &lt; with 4 characters, i moves on by 3.
                        i += std::strlen(name) - 1;
                        done = true;
                        break;
                    }
                }
                // An unknown entity stays as written: the ampersand is copied and the following
                // characters come through as ordinary text.
                if (!done)
                    out += '&';
            } else {
                out += html[i];
            }
        }
        // The break from the last closing paragraph tag would otherwise count as an extra empty
        // line. Two paragraphs a and b give a, a break and b.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    // Text in the movie's own glyph outlines: one line per line break (and, with word wrap,
    // wherever the next word would cross the right margin), aligned within the box.
    void drawWithGlyphs(const swf::EditText& e, const swf::Font& font, const std::string& text,
                        const QColor& colour) {
        double scale = e.fontHeight / font.emSquare;
        // Returns the index of the first glyph with this character code, or -1. The search is
        // linear and runs for each character while measuring and again while drawing.
        auto glyphOf = [&](uint16_t code) -> int {
            for (size_t i = 0; i < font.codes.size(); ++i) {
                if (font.codes[i] == code)
                    return int(i);
            }
            return -1;
        };
        // Characters without a glyph or a stored advance take half the font height, so they leave
        // a gap instead of collapsing.
        auto advanceOf = [&](int g) {
            if (g >= 0 && size_t(g) < font.advances.size())
                return font.advances[size_t(g)] * scale;
            return e.fontHeight * 0.5;
        };
        QString all = QString::fromUtf8(text.c_str());
        // The pair has to be replaced first; otherwise a carriage return followed by a newline
        // would count as two line breaks.
        all.replace("\r\n", "\n").replace('\r', '\n');
        // The 40 twips are the two-pixel gutter on each side, the same as in the device-font path
        // of drawEditText.
        double left = e.bounds.xMin + 40 + e.leftMargin;
        double right = e.bounds.xMax - 40 - e.rightMargin;
        // Without layout data the height is split 80 to 20, so ascent and descent still add up to
        // the font height.
        double ascent = font.hasLayout ? font.ascent * scale : e.fontHeight * 0.8;
        double descent = font.hasLayout ? font.descent * scale : e.fontHeight * 0.2;
        double lineHeight = ascent + descent + e.leading;
        // split into lines, wrapping at spaces when asked
        std::vector<QString> lines;
        for (const QString& para : all.split('\n')) {
            if (!e.wordWrap) {
                lines.push_back(para);
                continue;
            }
            QString line;
            double width = 0;
            for (const QString& word : para.split(' ')) {
                double w = 0;
                for (QChar ch : word)
                    w += advanceOf(glyphOf(ch.unicode()));
                double space = line.isEmpty() ? 0 : advanceOf(glyphOf(' '));
                // A word moves to a new line when it would pass the right margin, but not when the
                // line is empty, so an overlong word is placed anyway and cannot loop. With 1000
                // units available, words of 600 and 300 with a space of 100 fill the line exactly
                // and still fit.
                if (!line.isEmpty() && left + width + space + w > right) {
                    lines.push_back(line);
                    line.clear();
                    width = 0;
                    // The space at the break is dropped, so the wrapped word starts flush with the
                    // margin.
                    space = 0;
                }
                line += (line.isEmpty() && width == 0 ? "" : " ") + word;
                width += space + w;
            }
            lines.push_back(line);
        }
        QTransform base = p_->transform();
        // Glyph outlines are placed by their baseline, so the first line sits one ascent below the
        // top gutter.
        double baseline = e.bounds.yMin + 40 + ascent;
        for (const QString& line : lines) {
            double width = 0;
            for (QChar ch : line)
                width += advanceOf(glyphOf(ch.unicode()));
            double x = left;
            // Value 1 aligns right and 2 centres; others stay at the left margin. A line wider
            // than the box gets a start left of the margin here, and the caller's clip cuts off
            // what leaves the box.
            if (e.align == 1)
                x = right - width;
            if (e.align == 2)
                x = left + (right - left - width) / 2;
            for (QChar ch : line) {
                int g = glyphOf(ch.unicode());
                if (g >= 0 && size_t(g) < font.glyphs.size()) {
                    QTransform t;
                    t.translate(x, baseline);
                    t.scale(scale, scale);
                    p_->setTransform(t * base);
                    p_->fillPath(glyphPath(font.glyphs[size_t(g)]), colour);
                }
                x += advanceOf(g);
            }
            baseline += lineHeight;
        }
        // Restores the item's transform, which the glyph loop has replaced.
        p_->setTransform(base);
    }

    void drawEditText(const swf::EditText& e, const DisplayItem& item,
                      const swf::ColorTransform& cx) {
        const std::string& content = item.text;
        QRectF box(e.bounds.xMin, e.bounds.yMin, e.bounds.width(), e.bounds.height());
        // Flash snaps an upright text box to whole pixels: crisp edges, a one-pixel frame.
        QTransform t = p_->transform();
        // Types up to TxScale contain just shifts and scaling, so the box is still an upright
        // rectangle in pixels. With rotation or shear, snapping its corners would change its
        // shape.
        bool upright = t.type() <= QTransform::TxScale;
        QRectF mapped = t.mapRect(box);
        // Halves go down; a box far off the stage (or NaN from a degenerate transform) is held
        // to a range whose corners and sizes still fit an int.
        auto snap = [](double v) {
            constexpr double kLimit = 1 << 28;
            return std::isnan(v) ? 0 : int(std::clamp(std::ceil(v - 0.5), -kLimit, kLimit));
        };
        // This QRect constructor takes the last pixel inside the rectangle, hence the -1. Edges at
        // 10.5 and 20.6 snap to 10 and 21, which covers pixels 10 to 20.
        QRect snapped(QPoint(snap(mapped.left()), snap(mapped.top())),
                      QPoint(snap(mapped.right()) - 1, snap(mapped.bottom()) - 1));
        if (item.box.background) {
            if (upright) {
                p_->save();
                p_->setTransform(QTransform());
                p_->fillRect(snapped, transformed(item.box.backgroundColor, cx));
                p_->restore();
            } else {
                p_->fillRect(box, transformed(item.box.backgroundColor, cx));
            }
        }
        if (item.box.border) {
            p_->save();
            p_->setTransform(QTransform());
            // Smoothing would spread a one-pixel frame over two rows of pixels. The surrounding
            // save and restore return the hint to its former value.
            p_->setRenderHint(QPainter::Antialiasing, false);
            p_->setPen(transformed(item.box.borderColor, cx));
            p_->setBrush(Qt::NoBrush);
            p_->drawRect(upright ? snapped : mapped.toRect());
            p_->restore();
        }
        std::string text = e.html ? plainText(content) : content;
        // Placed after the background and border, so an empty field still shows its box.
        if (text.empty()) {
            return;
        }
        const swf::Character* fc = e.fontId ? list_.movie->character(*e.fontId) : nullptr;
        const swf::Font* embedded = fc ? std::get_if<swf::Font>(fc) : nullptr;
        // The colour on the display item wins, then the one in the field's definition, then opaque
        // black.
        QColor colour =
            transformed(item.box.textColor.value_or(e.color.value_or(swf::Rgba{0, 0, 0, 255})), cx);
        // Outlines are used if the field asks for them and its font carries glyphs. Otherwise the
        // text is set in an installed font, with the embedded font giving at most its name, weight
        // and slant.
        if (e.useOutlines && embedded && !embedded->glyphs.empty()) {
            p_->save();
            p_->setClipRect(box, Qt::IntersectClip);
            drawWithGlyphs(e, *embedded, text, colour);
            p_->restore();
            return;
        }
        QFont font(deviceFamily(""));
        if (auto* f = embedded) {
            font.setFamily(deviceFamily(f->name));
            font.setBold(f->bold);
            font.setItalic(f->italic);
        }
        // The size is given in twips because the painter's transform scales the text down along
        // with everything else: 240 at 1/20 appears 12 pixels high. Qt requires a pixel size above
        // zero, hence the minimum of 1.
        font.setPixelSize(std::max(1, int(e.fontHeight)));
        p_->setFont(font);
        p_->setPen(colour);
        int align = e.align == 1 ? Qt::AlignRight : e.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        if (e.wordWrap)
            align |= Qt::TextWordWrap;
        // Flash keeps a 2-pixel gutter inside the box.
        QRectF inner = box.adjusted(40 + e.leftMargin, 40, -40 - e.rightMargin, -40);
        p_->save();
        p_->setClipRect(box, Qt::IntersectClip);
        p_->drawText(inner, align | Qt::AlignTop, QString::fromUtf8(text.c_str()));
        p_->restore();
    }

    void drawItem(const DisplayItem& item) {
        // Computes the opacity that a fully opaque colour would end up with, and skips the item if
        // nothing would show. A multiplier of 0.5 with an addition of -128 gives -0.5, so it is
        // skipped.
        if (!item.character || item.colorTransform.am * 255 + item.colorTransform.aa <= 0) {
            return;
        }
        p_->setTransform(toQt(item.matrix) * stage_);
        const swf::Character& c = *item.character;
        if (std::holds_alternative<swf::Shape>(c) || std::holds_alternative<swf::MorphShape>(c)) {
            // The compiled shape may exist solely through this temporary pointer, which lives
            // until drawShape returns. drawShape must therefore not keep references to it.
            drawShape(*shapeOf(item), item.colorTransform);
        } else if (auto* t = std::get_if<swf::Text>(&c)) {
            drawText(*t, item.colorTransform);
        } else if (auto* e = std::get_if<swf::EditText>(&c)) {
            drawEditText(*e, item, item.colorTransform);
        } else if (auto* b = std::get_if<swf::Bitmap>(&c); b && !b->image.isNull()) {
            // a bitmap placed directly: one bitmap pixel per twip-scaled unit of 20
            QTransform t;
            // Scales image pixels up to twips, so the item's matrix and the stage transform apply
            // as they do to shapes.
            t.scale(20, 20);
            p_->setTransform(t * p_->transform());
            p_->drawImage(0, 0, transformedImage(b->image, item.colorTransform));
        }
    }

    // The painter of the innermost open layer, or the caller's painter when none is open. Not
    // owned through this pointer.
    QPainter* p_;
    std::deque<Layer> layers_;  // a deque: painters keep pointing at their images
    std::vector<bool> masks_;   // per open mask: drawn into a layer (or clipped)
    const DisplayList& list_;
    QTransform stage_;
    // Fixed at construction, so the antialiasing hint must be set before the Painter is created
    // and should not be changed while it draws.
    bool aliased_;
};

}  // namespace

QTransform stageTransform(const swf::Rect& stage, const RenderOptions& o) {
    // A minimum of one twip keeps the divisions below valid for an empty stage.
    double sw = std::max(1, stage.width()), sh = std::max(1, stage.height());
    double w = o.size.width(), h = o.size.height();
    double sx = w / sw, sy = h / sh;
    double dx = 0, dy = 0;
    switch (o.scaleMode) {
        case ScaleMode::ExactFit:
            break;
        case ScaleMode::ShowAll:
        case ScaleMode::NoBorder: {
            // The smaller scale fits the whole stage in the output, and the larger one fills the
            // output and crops. For a stage of 11000 by 8000 twips in 1100 by 400 pixels, sx is
            // 0.1 and sy 0.05: ShowAll uses 0.05 with dx 275, NoBorder uses 0.1 with dy -200.
            double s = o.scaleMode == ScaleMode::ShowAll ? std::min(sx, sy) : std::max(sx, sy);
            dx = (w - sw * s) / 2;
            dy = (h - sh * s) / 2;
            sx = sy = s;
            break;
        }
        case ScaleMode::NoScale:
            // One movie pixel of 20 twips maps to one output pixel, and the offsets centre the
            // stage, going negative when it is larger than the output.
            sx = sy = 1.0 / 20;
            dx = (w - sw / 20) / 2;
            dy = (h - sh / 20) / 2;
            break;
    }
    // Qt applies the call made last to points first: the stage's corner moves to the origin, then
    // comes the scaling, then the centring offset in output pixels.
    QTransform t;
    t.translate(dx, dy);
    t.scale(sx, sy);
    t.translate(-stage.xMin, -stage.yMin);
    return t;
}

QImage renderDisplayList(const DisplayList& list, const RenderOptions& options) {
    // An invalid or empty size becomes one pixel, so the image is valid and can be painted on.
    QSize size = options.size.isValid() && !options.size.isEmpty() ? options.size : QSize(1, 1);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const swf::Rgba& bg = list.background;
    // The caller's background wins and may be transparent; the list's own is used without its
    // alpha, so it is opaque.
    image.fill(options.background.value_or(QColor(bg.r, bg.g, bg.b)));
    // Without a movie the result is the plain background. The check must come first, as the stage
    // size and the font and bitmap lookups all go through list.movie.
    if (!list.movie) {
        return image;
    }
    QPainter p(&image);
    // Has to precede the Painter below, whose constructor reads this hint to choose between smooth
    // and aliased drawing.
    p.setRenderHint(QPainter::Antialiasing, options.antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setPen(Qt::NoPen);
    Painter(p, list, stageTransform(list.movie->stage, options)).draw();
    return image;
}

}  // namespace tavo::movie
