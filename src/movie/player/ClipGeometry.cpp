/*
 * Measures what a clip shows and converts between coordinate spaces, working in twips, 20 to the
 * pixel. contentBounds hands a target matrix to boundsIn, which walks the sprite tree, multiplying
 * in child matrices on the way down, and asks characterBounds for the boxes of the leaves. Those
 * boxes are mapped and merged into one Box. clipExtent reads a width or height off the result,
 * while setClipExtent measures with the clip's scale taken out and then rewrites one column of its
 * matrix.
 */
#include "movie/player/ClipGeometry.h"

#include <cmath>

#include "movie/player/Clip.h"

namespace tavo::movie {

void Box::add(double x, double y) {
    if (empty) {
        // The first point replaces the zero defaults; merging with them would drag the origin into
        // the box.
        xMin = xMax = x, yMin = yMax = y;
        empty = false;
        return;
    }
    xMin = std::min(xMin, x), xMax = std::max(xMax, x);
    yMin = std::min(yMin, y), yMax = std::max(yMax, y);
}

void Box::add(const Box& o) {
    if (!o.empty) {
        add(o.xMin, o.yMin);
        add(o.xMax, o.yMax);
    }
}

// Maps the four corners and boxes the result, so a rotation can enlarge it: a 10 by 10 square
// turned 45 degrees measures about 14.1 each way.
Box Box::mapped(const swf::Matrix& m) const {
    Box out;
    if (empty) {
        return out;
    }
    for (double x : {xMin, xMax}) {
        for (double y : {yMin, yMax}) {
            out.add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
        }
    }
    return out;
}

swf::Matrix toStage(const Clip& clip) {
    swf::Matrix m;
    // Going outward, a parent's matrix is multiplied on the left, so the clip's own matrix applies
    // first. The clip without a parent adds nothing, which makes its space the stage.
    for (const Clip* c = &clip; c && c->parent; c = c->parent) {
        m = c->matrix * m;
    }
    return m;
}

std::optional<swf::Matrix> inverted(const swf::Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    // A matrix that squashes an axis flat has no inverse; callers must handle nullopt.
    if (std::fabs(det) < 1e-12) {
        return std::nullopt;
    }
    swf::Matrix r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    // The old translation goes through the inverted linear part, already in r, and is negated:
    // scale 2 with tx 100 gives scale 0.5 and tx -50.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

namespace {

Box rectBox(const swf::Rect& r) {
    Box b;
    b.add(r.xMin, r.yMin);
    b.add(r.xMax, r.yMax);
    return b;
}

Box characterBounds(const swf::Character& c, const swf::Movie& movie, int depth) {
    if (auto* s = std::get_if<swf::Shape>(&c)) {
        return rectBox(s->bounds);
    }
    if (auto* m = std::get_if<swf::MorphShape>(&c)) {
        return rectBox(m->startBounds);
    }
    if (auto* t = std::get_if<swf::Text>(&c)) {
        return rectBox(t->bounds).mapped(t->matrix);
    }
    if (auto* e = std::get_if<swf::EditText>(&c)) {
        return rectBox(e->bounds);
    }
    if (auto* b = std::get_if<swf::Bitmap>(&c)) {
        Box box;
        box.add(0, 0);
        box.add(b->image.width() * 20.0, b->image.height() * 20.0);
        return box;
    }
    Box box;
    // A button's records may name further buttons, so the depth limit ends the recursion even when
    // ids form a cycle.
    if (auto* button = std::get_if<swf::Button>(&c); button && depth < 8) {
        for (const auto& rec : button->records) {
            const swf::Character* part = movie.character(rec.characterId);
            if ((rec.states & 1) && part) {
                box.add(characterBounds(*part, movie, depth + 1).mapped(rec.matrix));
            }
        }
    }
    return box;
}

Box boundsIn(const Clip& clip, const swf::Movie& movie, const swf::Matrix& to, int depth) {
    if (clip.pixels) {
        Box b;
        b.add(0, 0);
        b.add(clip.pixels->image.width() * 20.0, clip.pixels->image.height() * 20.0);
        return b.mapped(to);
    }
    if (clip.kind != Clip::Kind::Sprite) {
        return clip.character ? characterBounds(*clip.character, movie, 0).mapped(to) : Box();
    }
    Box box;
    if (clip.drawing && !clip.drawing->empty()) {
        box.add(rectBox(clip.drawing->bounds()).mapped(to));
    }
    if (depth < 64) {
        for (const auto& [d, child] : clip.children) {
            // A child with a clipDepth is a mask: it cuts other children and shows nothing itself,
            // so it must not widen the box.
            if (child->clipDepth == 0) {
                box.add(boundsIn(*child, movie, to * child->matrix, depth + 1));
            }
        }
    }
    return box;
}

}  // namespace

Box contentBounds(const Clip& clip, const swf::Movie& movie, const swf::Matrix& to) {
    return boundsIn(clip, movie, to, 0);
}

double clipExtent(const Clip& clip, const swf::Movie& movie, bool height) {
    Box b = contentBounds(clip, movie, clip.matrix);
    return (height ? b.height() : b.width()) / 20;
}

void setClipExtent(Clip& clip, const swf::Movie& movie, bool height, double pixels) {
    if (!std::isfinite(pixels)) {
        return;
    }
    // the content's own extent along the axis, before the clip's scale
    swf::Matrix m = clip.matrix;
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    swf::Matrix unscaled = m;
    if (sx > 0) {
        unscaled.a /= sx, unscaled.b /= sx;
    }
    if (sy > 0) {
        unscaled.c /= sy, unscaled.d /= sy;
    }
    Box own = contentBounds(clip, movie, unscaled);
    double extent = height ? own.height() : own.width();
    if (extent <= 0) {
        return;
    }
    // Content 200 pixels wide has an extent of 4000 twips; asking for 100 gives 2000 / 4000 = 0.5.
    // Negative sizes count as 0.
    double scale = std::max(0.0, pixels * 20) / extent;
    // The angle comes from the column being rewritten, so the axis keeps its direction and only
    // its length changes.
    double angle = height ? std::atan2(-m.c, m.d) : std::atan2(m.b, m.a);
    if (height) {
        clip.matrix.c = -scale * std::sin(angle);
        clip.matrix.d = scale * std::cos(angle);
    } else {
        clip.matrix.a = scale * std::cos(angle);
        clip.matrix.b = scale * std::sin(angle);
    }
}

}  // namespace tavo::movie
