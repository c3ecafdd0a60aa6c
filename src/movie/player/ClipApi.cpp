/*
 * Puts the movie clip methods that scripts call on the prototype from vm.clipProto(): making and
 * copying clips, ordering them by depth, and measuring or testing them on the stage. Each method
 * first turns its receiver into a Clip and gives up with a plain value when that fails. Depths
 * given as numbers go through depthArg, which shifts them to the keys used in Clip::children.
 * Geometry is worked out in twips, 20 to a pixel, with toStage as the common space, and is
 * converted to pixels only at the script boundary. New clips come from the player, and scripts
 * receive their script object.
 */
#include "movie/player/ClipApi.h"

#include <cmath>

#include "movie/player/Clip.h"
#include "movie/player/ClipGeometry.h"
#include "movie/player/MoviePlayer.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

// Script depths count from the bottom of the range scripts own.
constexpr int kScriptDepthBase = 16384;

// Shifts a script depth to a child key: 0 becomes 16384 and -16384 becomes 0. NaN and the
// infinities give nullopt. The clamp comes before the cast, which is undefined for a double
// outside int's range, and its upper end leaves room for the base: 2130690045 + 16384 still fits.
// A fraction is cut off.
std::optional<int> depthArg(Avm1& vm, const Value& v) {
    double d = vm.toNumber(v);
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    return int(std::clamp(d, -16384.0, 2130690045.0)) + kScriptDepthBase;
}

// The symbol exported under a linkage name; names from older movies match in any case.
std::optional<uint16_t> exported(Avm1& vm, const std::string& name) {
    const auto& exports = vm.player().movie().exports;
    // An exact match wins, so of two exports that differ only in case the one spelled as asked is
    // found; the slower scan runs only when there is none.
    if (auto it = exports.find(name); it != exports.end()) {
        return it->second;
    }
    for (const auto& [n, id] : exports) {
        if (sameName(n, name, true)) {
            return id;
        }
    }
    return std::nullopt;
}

// Copies an init object's own properties onto a new clip, as attachMovie and
// duplicateMovieClip do.
void initialise(Avm1& vm, Clip* made, const Value& init) {
    // Callers pass on whatever the player returned, so a failed creation, a clip without a script
    // object and a missing init object all end here quietly.
    if (!made || !made->object || !init.isObject()) {
        return;
    }
    for (const Object::Property& p : init.o->props) {
        vm.setMember(Value(made->object), p.name, p.value);
    }
}

// Accepts null, so a clip that was not made and one that has no script object both reach the
// script as undefined.
Value objectOf(Clip* c) {
    return c && c->object ? Value(c->object) : Value();
}

// Takes a clip or a string naming one. The string is looked up from the root, so a relative name
// does not start at the calling clip. The result is nullptr if neither leads to a clip.
Clip* targetClip(Avm1& vm, const Value& v) {
    if (Clip* c = clipOfSelf(v)) {
        return c;
    }
    if (v.isString()) {
        return clipOfSelf(vm.getVariable(v.s, vm.player().root()));
    }
    return nullptr;
}

Value boundsObject(Avm1& vm, Clip& c, const Value& space) {
    Clip* target = space.isUndefined() ? &c : targetClip(vm, space);
    swf::Matrix to = toStage(c);
    if (target) {
        if (auto inv = inverted(toStage(*target))) {
            // Read right to left: c's own space to the stage, then the stage to the target's
            // space. For c itself the two cancel out. With an unknown target, or one whose matrix
            // has no inverse, the box stays in stage coordinates.
            to = *inv * to;
        }
    }
    Box b = contentBounds(c, vm.player().movie(), to);
    // Flash answers empty content with its largest coordinate
    constexpr double kNone = 6710886.35;
    Object* o = vm.newObject();
    vm.setMember(Value(o), "xMin", Value(b.empty ? kNone : b.xMin / 20));
    vm.setMember(Value(o), "xMax", Value(b.empty ? kNone : b.xMax / 20));
    vm.setMember(Value(o), "yMin", Value(b.empty ? kNone : b.yMin / 20));
    vm.setMember(Value(o), "yMax", Value(b.empty ? kNone : b.yMax / 20));
    return Value(o);
}

// localToGlobal / globalToLocal: the point object's x and y moved between spaces.
void convertPoint(Avm1& vm, Clip& c, const Value& point, bool toGlobal) {
    if (!point.isObject()) {
        return;
    }
    swf::Matrix m = toStage(c);
    if (!toGlobal) {
        auto inv = inverted(m);
        // A clip flattened to nothing has no way back from the stage, so the point is left
        // unchanged.
        if (!inv) {
            return;
        }
        m = *inv;
    }
    // Both coordinates are read before either is written, since each result depends on both. They
    // are scaled to twips to match tx and ty: with a = 2, c = 0 and tx = 200, x = 10 becomes (2 *
    // 200 + 200) / 20 = 30.
    double x = vm.toNumber(vm.getMember(point, "x")) * 20;
    double y = vm.toNumber(vm.getMember(point, "y")) * 20;
    vm.setMember(point, "x", Value((m.a * x + m.c * y + m.tx) / 20));
    vm.setMember(point, "y", Value((m.b * x + m.d * y + m.ty) / 20));
}

Value hitTest(Avm1& vm, Clip& c, std::vector<Value>& args) {
    const swf::Movie& movie = vm.player().movie();
    Box mine = contentBounds(c, movie, toStage(c));
    // Two or more arguments mean a point in stage pixels, tested against the bounding box, not the
    // drawn outline; a third is not read. With fewer, the boxes of two clips are compared, both in
    // stage space, so their parents may differ.
    if (args.size() >= 2) {
        double x = vm.toNumber(args[0]) * 20, y = vm.toNumber(args[1]) * 20;
        return Value(mine.contains(x, y));
    }
    Clip* other = targetClip(vm, argAt(args, 0));
    return Value(other && mine.intersects(contentBounds(*other, movie, toStage(*other))));
}

}  // namespace

void installClipApi(Avm1& vm) {
    Object* p = vm.clipProto();
    nativeMethod(vm, p, "attachMovie", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        auto id = exported(vm, vm.toString(argAt(args, 0)));
        auto depth = depthArg(vm, argAt(args, 2));
        if (!c || !id || !depth) {
            return Value();
        }
        const swf::Character* ch = vm.player().movie().character(*id);
        // Only sprites can be attached: a linkage name that leads to another kind of character
        // gives undefined.
        if (!ch || !std::holds_alternative<swf::Sprite>(*ch)) {
            return Value();
        }
        Clip* made = vm.player().createSprite(*c, *id, vm.toString(argAt(args, 1)), *depth);
        initialise(vm, made, argAt(args, 3));
        return objectOf(made);
    });
    nativeMethod(vm, p, "createTextField", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        auto depth = depthArg(vm, argAt(args, 1));
        if (!c || !depth) {
            return Value();
        }
        // whole pixels, as Flash takes them
        auto twips = [&](size_t i) {
            // Clamping before the multiplication keeps the value within 100,000,000 twips, so
            // neither the product nor the later sum of position and size overflows 32 bits.
            return int32_t(std::clamp(vm.toInt32(argAt(args, i)), -5000000, 5000000) * 20);
        };
        int32_t x = twips(2), y = twips(3);
        // a negative size counts as positive
        swf::Rect box{x, x + std::abs(twips(4)), y, y + std::abs(twips(5))};
        Clip* made = vm.player().createTextField(*c, vm.toString(argAt(args, 0)), *depth, box);
        return objectOf(made);
    });
    nativeMethod(vm, p, "duplicateMovieClip", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        auto depth = depthArg(vm, argAt(args, 1));
        if (!c || !depth) {
            return Value();
        }
        Clip* made = vm.player().duplicateClip(*c, vm.toString(argAt(args, 0)), *depth);
        initialise(vm, made, argAt(args, 2));
        return objectOf(made);
    });
    nativeMethod(vm, p, "swapDepths", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        // The root has no parent, hence no siblings to trade places with.
        if (!c || !c->parent) {
            return Value();
        }
        Clip* other = clipOfSelf(argAt(args, 0));
        if (other) {
            // Only siblings can swap, and a clip under another parent is ignored rather than read
            // as a number. other->depth is already a child key, so it must not pass through
            // depthArg, which would add the base again.
            if (other->parent == c->parent) {
                vm.player().swapDepths(*c, other->depth);
            }
        } else if (auto depth = depthArg(vm, argAt(args, 0))) {
            vm.player().swapDepths(*c, *depth);
        }
        return Value();
    });
    nativeMethod(vm, p, "getNextHighestDepth", [](Avm1&, Value self, std::vector<Value>&) {
        Clip* c = clipOfSelf(self);
        if (!c) {
            return Value();
        }
        // The map is sorted by depth, so its last key is the highest. Children at 5 and 16386 give
        // 16387, which is 3 for the script; with only the one at 5, the maximum lifts the result
        // to 0 instead of a negative depth.
        int highest = c->children.empty() ? 0 : c->children.rbegin()->first + 1;
        return Value(double(std::max(highest, kScriptDepthBase) - kScriptDepthBase));
    });
    nativeMethod(vm, p, "getInstanceAtDepth", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        auto depth = depthArg(vm, argAt(args, 0));
        if (!c || !depth) {
            return Value();
        }
        auto it = c->children.find(*depth);
        // A child that has no script object is reported as undefined, just like an empty depth.
        return it == c->children.end() ? Value() : objectOf(it->second.get());
    });
    auto bounds = [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        return c ? boundsObject(vm, *c, argAt(args, 0)) : Value();
    };
    nativeMethod(vm, p, "getBounds", bounds);
    nativeMethod(vm, p, "getRect", bounds);
    auto points = [](bool toGlobal) {
        // toGlobal is captured by value because the inner function is used after points() has
        // returned.
        return [toGlobal](Avm1& vm, Value self, std::vector<Value>& args) {
            if (Clip* c = clipOfSelf(self)) {
                convertPoint(vm, *c, argAt(args, 0), toGlobal);
            }
            return Value();
        };
    };
    nativeMethod(vm, p, "localToGlobal", points(true));
    nativeMethod(vm, p, "globalToLocal", points(false));
    nativeMethod(vm, p, "hitTest", [](Avm1& vm, Value self, std::vector<Value>& args) {
        Clip* c = clipOfSelf(self);
        return c ? hitTest(vm, *c, args) : Value(false);
    });
}

}  // namespace tavo::movie
