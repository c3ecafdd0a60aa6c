/*
 * Folds a display list into one 64-bit number, the key under which frames are shared. hash feeds
 * the movie, the background and then the items in drawing order through one running Fnv state,
 * with hashFilter taking their filters. A field that changes the picture but is not fed in would
 * let one frame pass for another, so additions to DisplayItem, TextBox or Filter need a matching
 * line here.
 */
#include "movie/player/DisplayList.h"

#include <cstring>

namespace tavo::movie {

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            // The multiplication after the xor makes the order of the bytes count, not just their
            // values.
            h = (h ^ b[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void pod(const T& v) {
        // Raw bytes are hashed, so T must have no padding, whose content is unspecified.
        bytes(&v, sizeof v);
    }
};

void hashFilter(Fnv& f, const swf::Filter& x) {
    f.pod(x.kind);
    for (const swf::Rgba& c : {x.color, x.highlight, x.defaultColor}) {
        f.pod(c);
    }
    for (const swf::GradientRecord& g : x.gradient) {
        f.pod(g.ratio), f.pod(g.color);
    }
    for (double d :
         {x.blurX, x.blurY, x.angle, x.distance, x.strength, double(x.divisor), double(x.bias)}) {
        f.pod(d);
    }
    for (bool b : {x.inner, x.knockout, x.compositeSource, x.onTop, x.clamp, x.preserveAlpha}) {
        f.pod(b);
    }
    f.pod(x.passes), f.pod(x.columns), f.pod(x.rows);
    f.bytes(x.matrix.data(), x.matrix.size() * sizeof(float));
}

}  // namespace

uint64_t DisplayList::hash() const {
    Fnv f;
    // The address stands for the movie, so a hash has meaning only within the running process.
    f.pod(movie.get());
    f.pod(background.r), f.pod(background.g), f.pod(background.b);
    for (const DisplayItem& it : items) {
        f.pod(it.kind);
        f.pod(it.character);
        const swf::Matrix& m = it.matrix;
        for (double d : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
            f.pod(d);
        }
        const swf::ColorTransform& c = it.colorTransform;
        for (double d : {c.rm, c.gm, c.bm, c.am, c.ra, c.ga, c.ba, c.aa}) {
            f.pod(d);
        }
        f.pod(it.ratio);
        f.pod(it.box.border), f.pod(it.box.background);
        for (const swf::Rgba& c : {it.box.borderColor, it.box.backgroundColor,
                                   it.box.textColor.value_or(swf::Rgba{0, 0, 0, 0})}) {
            f.pod(c.r), f.pod(c.g), f.pod(c.b), f.pod(c.a);
        }
        // Tells a field with no text colour set from one set to transparent black, which feed the
        // same four bytes above.
        f.pod(it.box.textColor.has_value());
        // The length goes first so that text cannot run into the fields that follow it.
        f.pod(it.text.size());
        f.bytes(it.text.data(), it.text.size());
        f.pod(it.revision);
        f.pod(it.blend);
        for (const swf::Filter& x : it.filters) {
            hashFilter(f, x);
        }
    }
    return f.h;
}

}  // namespace tavo::movie
