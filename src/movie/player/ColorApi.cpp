/*
 * Gives scripts a Color class whose objects read and write a clip's colorTransform. The
 * constructor stores its argument under kTarget, and the four methods look the clip up again
 * through colorTarget on each call, so the object holds no colour of its own. Without a clip, the
 * setters change nothing and the getters answer undefined.
 */
#include "movie/player/ColorApi.h"

#include <cmath>

#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

constexpr const char* kTarget = "__target";

// The clip a Color object was made for: a clip, or a path from the root.
Clip* colorTarget(Avm1& vm, const Value& self) {
    if (!self.isObject()) {
        return nullptr;
    }
    const Object::Property* p = self.o->find(kTarget, false);
    if (!p) {
        return nullptr;
    }
    if (Clip* c = clipOfSelf(p->value)) {
        return c;
    }
    // A target that is not a clip is turned into a string and resolved from the root at each call,
    // so a path follows whichever clip is there at that moment.
    return clipOfSelf(vm.getVariable(vm.toString(p->value), vm.player().root()));
}

// Color's transform objects: ra/ga/ba/aa percentages and rb/gb/bb/ab offsets.
Value transformObject(Avm1& vm, const swf::ColorTransform& cx) {
    Object* o = vm.newObject();
    // The names cross over: the script's "ra" is the red multiplier, whereas the field cx.ra is
    // the red offset, which scripts call "rb". The same holds for the other channels.
    const std::pair<const char*, double> fields[] = {
        {"ra", cx.rm * 100}, {"rb", cx.ra}, {"ga", cx.gm * 100}, {"gb", cx.ga},
        {"ba", cx.bm * 100}, {"bb", cx.ba}, {"aa", cx.am * 100}, {"ab", cx.aa}};
    for (const auto& [name, value] : fields) {
        vm.setMember(Value(o), name, Value(value));
    }
    return Value(o);
}

// Flash keeps multipliers as 8.8 fixed point and offsets as 16-bit integers, wrapping
// values that do not fit; scripts read back what was kept.
double keptMultiplier(Avm1& vm, double percent) {
    // 50 percent becomes 128 and is kept as 0.5. 33 percent gives 84.48, is cut to 84 and reads
    // back as 32.8125. 12800 percent reaches 32768, which wraps to -32768 and is kept as -128.
    return int16_t(vm.toInt32(Value(percent * 256 / 100))) / 256.0;
}

double keptOffset(Avm1& vm, double v) {
    // Fractions are dropped and the low 16 bits kept as signed: 40000 becomes -25536.
    return int16_t(vm.toInt32(Value(v)));
}

void applyTransform(Avm1& vm, swf::ColorTransform& cx, const Value& t) {
    if (!t.isObject()) {
        return;
    }
    auto mult = [&](const char* name, double& field) {
        Value v = vm.getMember(t, name);
        // A member the script left out keeps the clip's present value, so a partial object changes
        // just the parts it names.
        if (!v.isUndefined()) {
            field = keptMultiplier(vm, vm.toNumber(v));
        }
    };
    auto offset = [&](const char* name, double& field) {
        Value v = vm.getMember(t, name);
        if (!v.isUndefined()) {
            field = keptOffset(vm, vm.toNumber(v));
        }
    };
    mult("ra", cx.rm), mult("ga", cx.gm), mult("ba", cx.bm), mult("aa", cx.am);
    offset("rb", cx.ra), offset("gb", cx.ga), offset("bb", cx.ba), offset("ab", cx.aa);
}

}  // namespace

void installColorApi(Avm1& vm) {
    Object* proto = vm.newObject();
    Object* ctor = vm.newNative([](Avm1&, Value self, std::vector<Value>& args) -> Value {
        if (self.isObject()) {
            self.o->props.push_back({kTarget, argAt(args, 0), true});
        }
        return {};
    });
    ctor->props.push_back({"prototype", Value(proto), true});
    proto->props.push_back({"constructor", Value(ctor), true});
    vm.global()->props.push_back({"Color", Value(ctor), true});

    nativeMethod(vm, proto, "setRGB", [](Avm1& vm, Value self, std::vector<Value>& args) {
        if (Clip* c = colorTarget(vm, self)) {
            auto rgb = uint32_t(vm.toInt32(argAt(args, 0)));
            swf::ColorTransform& cx = c->colorTransform;
            // Zero multipliers remove the clip's own colours, leaving the offsets as a flat tint:
            // 0xFF8000 gives 255, 128 and 0. Alpha is left as it was, so transparency survives.
            cx.rm = cx.gm = cx.bm = 0;
            cx.ra = (rgb >> 16) & 0xff, cx.ga = (rgb >> 8) & 0xff, cx.ba = rgb & 0xff;
        }
        return Value();
    });
    nativeMethod(vm, proto, "getRGB", [](Avm1& vm, Value self, std::vector<Value>&) {
        Clip* c = colorTarget(vm, self);
        if (!c) {
            return Value();
        }
        const swf::ColorTransform& cx = c->colorTransform;
        // the signed offsets or-ed together, as Flash answers
        auto part = [](double v) { return int32_t(v); };
        // Multipliers play no part in the answer. Offsets of 255, 128 and 0 give 0xFF8000, but a
        // negative offset brings its sign bits along: a blue offset of -1 makes the whole result
        // -1.
        return Value(
            double(int32_t(uint32_t(part(cx.ra)) << 16) | (part(cx.ga) * 256) | part(cx.ba)));
    });
    nativeMethod(vm, proto, "setTransform", [](Avm1& vm, Value self, std::vector<Value>& args) {
        if (Clip* c = colorTarget(vm, self)) {
            applyTransform(vm, c->colorTransform, argAt(args, 0));
        }
        return Value();
    });
    nativeMethod(vm, proto, "getTransform", [](Avm1& vm, Value self, std::vector<Value>&) {
        Clip* c = colorTarget(vm, self);
        // The script gets a fresh object, a snapshot: changing it does nothing to the clip until
        // it is passed to setTransform.
        return c ? transformObject(vm, c->colorTransform) : Value();
    });
}

}  // namespace tavo::movie
