/*
 * Lets scripts build filter objects and set a clip's filters, blend mode, opaque background and
 * bitmap caching. Filter constructors store a kind marker and plain properties on the script
 * object. Assigning to a clip's filters property runs filterOf over the array and copies the
 * results into Clip::filters, while the array itself is kept for the getter to hand back. The
 * other properties read and write their Clip fields directly through getters and setters on the
 * clip prototype.
 */
#include "movie/player/FilterApi.h"

#include <array>
#include <cmath>
#include <numbers>

#include "movie/player/Clip.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

using swf::Filter;

// Holds the Filter::Kind as a number on a filter object; filterOf tells filters from other objects
// by it.
constexpr const char* kKind = "__filterKind";
// Holds, on the clip's script object, the array last assigned to its filters property.
constexpr const char* kFilters = "__filters";

// One constructor argument: its property name and its value when the script leaves it out.
struct Param {
    const char* name;
    Value otherwise;
};

// The order of a list is the order of the constructor's arguments, so entries must not be
// rearranged. The lists are built once, on the first call, and the returned reference stays valid
// afterwards.
const std::vector<Param>& paramsOf(Filter::Kind kind) {
    static const std::vector<Param> blur = {{"blurX", 4.0}, {"blurY", 4.0}, {"quality", 1.0}};
    static const std::vector<Param> glow = {
        {"color", double(0xFF0000)}, {"alpha", 1.0},   {"blurX", 6.0},   {"blurY", 6.0},
        {"strength", 2.0},           {"quality", 1.0}, {"inner", false}, {"knockout", false}};
    static const std::vector<Param> shadow = {
        {"distance", 4.0}, {"angle", 45.0},     {"color", 0.0},       {"alpha", 1.0},
        {"blurX", 4.0},    {"blurY", 4.0},      {"strength", 1.0},    {"quality", 1.0},
        {"inner", false},  {"knockout", false}, {"hideObject", false}};
    static const std::vector<Param> bevel = {
        {"distance", 4.0},       {"angle", 45.0},      {"highlightColor", double(0xFFFFFF)},
        {"highlightAlpha", 1.0}, {"shadowColor", 0.0}, {"shadowAlpha", 1.0},
        {"blurX", 4.0},          {"blurY", 4.0},       {"strength", 1.0},
        {"quality", 1.0},        {"type", "inner"},    {"knockout", false}};
    static const std::vector<Param> matrix = {{"matrix", Value()}};
    switch (kind) {
        case Filter::Kind::Blur:
            return blur;
        case Filter::Kind::Glow:
            return glow;
        case Filter::Kind::DropShadow:
            return shadow;
        case Filter::Kind::Bevel:
            return bevel;
        default:
            // Reached for ColorMatrix among the kinds registered below; a new kind needs its own
            // case, or it would take a matrix argument.
            return matrix;
    }
}

// A property that is missing or not finite reads as 0, not as the constructor's default: those
// defaults are applied once, when the object is made. This lets filterOf read the same properties
// for different kinds.
double num(Avm1& vm, const Value& o, const char* name) {
    double v = vm.toNumber(vm.getMember(o, name));
    return std::isfinite(v) ? v : 0;
}

swf::Rgba colour(Avm1& vm, const Value& o, const char* rgb, const char* alpha) {
    auto c = uint32_t(vm.toInt32(vm.getMember(o, rgb)));
    // Filter alpha runs from 0 to 1, unlike the drawing methods' 0 to 100: 0.5 gives 127.5, which
    // rounds to 128.
    double a = std::clamp(num(vm, o, alpha), 0.0, 1.0);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(std::lround(a * 255))};
}

// A filter object as the renderer wants it; nothing for objects that are no filter.
std::optional<Filter> filterOf(Avm1& vm, const Value& o) {
    if (!o.isObject()) {
        return std::nullopt;
    }
    Value kind = vm.getMember(o, kKind);
    // The check must come before the cast to Filter::Kind; an ordinary object has no number here
    // and is skipped by the filters setter.
    if (!kind.isNumber()) {
        return std::nullopt;
    }
    Filter f;
    f.kind = Filter::Kind(int(kind.n));
    // Scripts can change these properties freely after construction, so the ranges are enforced
    // here, at the moment of conversion.
    f.blurX = std::clamp(num(vm, o, "blurX"), 0.0, 255.0);
    f.blurY = std::clamp(num(vm, o, "blurY"), 0.0, 255.0);
    f.passes = int(std::clamp(num(vm, o, "quality"), 0.0, 15.0));
    f.strength = std::clamp(num(vm, o, "strength"), 0.0, 255.0);
    f.inner = vm.toBool(vm.getMember(o, "inner"));
    f.knockout = vm.toBool(vm.getMember(o, "knockout"));
    f.distance = std::clamp(num(vm, o, "distance"), -1000.0, 1000.0);
    // Scripts give degrees and the Filter holds radians: 45 becomes about 0.785.
    f.angle = num(vm, o, "angle") * std::numbers::pi / 180;
    switch (f.kind) {
        case Filter::Kind::Glow:
        case Filter::Kind::DropShadow:
            f.color = colour(vm, o, "color", "alpha");
            // A glow has no hideObject property unless a script adds one; undefined counts as
            // false, so its source stays visible.
            f.compositeSource = !vm.toBool(vm.getMember(o, "hideObject"));
            break;
        case Filter::Kind::Bevel: {
            f.highlight = colour(vm, o, "highlightColor", "highlightAlpha");
            f.color = colour(vm, o, "shadowColor", "shadowAlpha");
            std::string type = vm.toString(vm.getMember(o, "type"));
            // Replaces the inner flag read above, as a bevel names its placement in a string.
            // "inner" sets inner, "full" sets onTop, and another value such as "outer" leaves both
            // false.
            f.inner = type == "inner";
            f.onTop = type == "full";
            break;
        }
        case Filter::Kind::ColorMatrix: {
            Value m = vm.getMember(o, "matrix");
            // Exactly 20 numbers are stored whatever the array's length: a short array is filled
            // up with zeros and further entries are ignored.
            for (int i = 0; i < 20; ++i) {
                double v = m.isObject() ? num(vm, m, std::to_string(i).c_str()) : 0;
                f.matrix.push_back(float(v));
            }
            break;
        }
        default:
            break;
    }
    return f;
}

// Builds a constructor and its prototype, links them both ways and puts the constructor into the
// package. The native function captures the kind, so one body serves the different filter classes.
void defineFilterClass(Avm1& vm, Object* package, const char* name, Filter::Kind kind) {
    Object* proto = vm.newObject();
    Object* ctor = vm.newNative([kind](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        if (!self.isObject()) {
            return {};
        }
        self.o->props.push_back({kKind, Value(double(int(kind))), true});
        const std::vector<Param>& params = paramsOf(kind);
        for (size_t i = 0; i < params.size(); ++i) {
            Value v = argAt(args, i);
            // An argument passed explicitly as undefined gets the default too, while null is
            // stored as given. With new BlurFilter(10), blurX is 10, blurY 4 and quality 1.
            vm.setMember(self, params[i].name, v.isUndefined() ? params[i].otherwise : v);
        }
        return {};
    });
    ctor->props.push_back({"prototype", Value(proto), true});
    proto->props.push_back({"constructor", Value(ctor), true});
    package->props.push_back({name, Value(ctor), true});
}

// The index is the BlendMode number, so the order matters. 0 and 1 both read as "normal", and the
// setter searches from 1, so assigning that name stores 1.
constexpr std::array<const char*, 15> kBlendNames = {
    "normal", "normal",   "layer",  "multiply", "screen", "lighten", "darken",   "difference",
    "add",    "subtract", "invert", "alpha",    "erase",  "overlay", "hardlight"};

// A clip property with a native getter and setter on the clip prototype.
void clipProperty(Avm1& vm, const char* name, NativeFn get, NativeFn set) {
    // The property's own value stays undefined, since reads and writes go through the two native
    // functions.
    Object::Property p{name, Value(), true};
    p.getter = vm.newNative(std::move(get));
    p.setter = vm.newNative(std::move(set));
    vm.clipProto()->props.push_back(std::move(p));
}

}  // namespace

void installFilterApi(Avm1& vm) {
    Value flashV = vm.getMember(Value(vm.global()), "flash");
    // An existing flash object is extended rather than replaced, so packages already placed in it
    // remain reachable.
    Object* flash = flashV.isObject() ? flashV.o : vm.newObject();
    if (!flashV.isObject()) {
        vm.global()->props.push_back({"flash", Value(flash), true});
    }
    Object* filters = vm.newObject();
    flash->props.push_back({"filters", Value(filters), true});
    defineFilterClass(vm, filters, "BlurFilter", Filter::Kind::Blur);
    defineFilterClass(vm, filters, "GlowFilter", Filter::Kind::Glow);
    defineFilterClass(vm, filters, "DropShadowFilter", Filter::Kind::DropShadow);
    defineFilterClass(vm, filters, "BevelFilter", Filter::Kind::Bevel);
    defineFilterClass(vm, filters, "ColorMatrixFilter", Filter::Kind::ColorMatrix);

    clipProperty(
        vm, "filters",
        [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
            Value kept = self.isObject() ? vm.getMember(self, kFilters) : Value();
            // Scripts get back the very array they assigned. Editing it or a filter in it leaves
            // the clip unchanged until the array is assigned again, because the clip draws from
            // converted copies.
            return kept.isObject() ? kept : Value(vm.newArray({}));
        },
        [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            Clip* c = clipOfSelf(self);
            Value list = argAt(args, 0);
            if (!c || !list.isObject()) {
                return {};
            }
            // An assignment replaces the former filters, so an empty array removes them. At most
            // the first 16 entries are looked at, and those that are no filters are passed over
            // without leaving a gap.
            c->filters.clear();
            size_t n = std::min<size_t>(Avm1::arrayLength(vm, list.o), 16);
            for (size_t i = 0; i < n; ++i) {
                if (auto f = filterOf(vm, vm.getMember(list, std::to_string(i)))) {
                    c->filters.push_back(*f);
                }
            }
            // Updates the property in place when it exists; pushing again would leave two entries
            // of the same name.
            if (Object::Property* kept = self.o->find(kFilters, false)) {
                kept->value = list;
            } else {
                self.o->props.push_back({kFilters, list, true});
            }
            return {};
        });
    clipProperty(
        vm, "blendMode",
        [](Avm1&, Value self, std::vector<Value>&) -> Value {
            Clip* c = clipOfSelf(self);
            return c ? Value(kBlendNames[size_t(c->blendMode)]) : Value();
        },
        [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            Clip* c = clipOfSelf(self);
            Value v = argAt(args, 0);
            if (!c) {
                return {};
            }
            if (v.isNumber()) {
                int mode = int(v.n);
                // Numbers outside 1 to 14 keep the current mode, which also keeps the getter's
                // index inside kBlendNames. A fraction is cut off first, so 3.7 selects 3,
                // "multiply".
                c->blendMode = mode >= 1 && mode <= 14 ? swf::BlendMode(mode) : c->blendMode;
                return {};
            }
            std::string name = vm.toString(v);
            // Names must match exactly, including case; an unknown one changes nothing.
            for (size_t i = 1; i < kBlendNames.size(); ++i) {
                if (name == kBlendNames[i]) {
                    c->blendMode = swf::BlendMode(i);
                }
            }
            return {};
        });
    clipProperty(
        vm, "opaqueBackground",
        [](Avm1&, Value self, std::vector<Value>&) -> Value {
            Clip* c = clipOfSelf(self);
            if (!c || !c->opaqueBackground) {
                // null tells scripts there is no background, which keeps it apart from black,
                // reported as 0.
                return Value::null();
            }
            const swf::Rgba& o = *c->opaqueBackground;
            return Value(double((o.r << 16) | (o.g << 8) | o.b));
        },
        [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            if (Clip* c = clipOfSelf(self)) {
                Value v = argAt(args, 0);
                // Both null and undefined remove the background. Other values are taken as
                // 0xRRGGBB and stored with alpha 255, so higher bits cannot make it translucent.
                if (v.isNullish()) {
                    c->opaqueBackground.reset();
                } else {
                    auto rgb = uint32_t(vm.toInt32(v));
                    c->opaqueBackground =
                        swf::Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
                }
            }
            return {};
        });
    clipProperty(
        vm, "cacheAsBitmap",
        [](Avm1&, Value self, std::vector<Value>&) -> Value {
            Clip* c = clipOfSelf(self);
            return c ? Value(c->cacheAsBitmap) : Value();
        },
        [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            if (Clip* c = clipOfSelf(self)) {
                // The value is converted to a boolean, so the getter answers true or false
                // whatever was assigned.
                c->cacheAsBitmap = vm.toBool(argAt(args, 0));
            }
            return {};
        });
}

}  // namespace tavo::movie
