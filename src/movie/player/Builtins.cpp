// The global functions and prototype methods scripts of Flash 5-8 movies commonly call.

#include <algorithm>
#include <cmath>

#include "movie/player/Avm1.h"
#include "movie/player/BitmapApi.h"
#include "movie/player/Builtins.h"
#include "movie/player/Clip.h"
#include "movie/player/ClipApi.h"
#include "movie/player/ColorApi.h"
#include "movie/player/DrawingApi.h"
#include "movie/player/FilterApi.h"
#include "movie/player/MoviePlayer.h"
#include "movie/player/SoundApi.h"

namespace tavo::movie {

namespace {

// The clip behind a method's self, or null when self is not a clip object. The object's own
// pointer may be null as well, so callers test the result before use.
Clip* selfClip(const Value& self) {
    return self.isObject() && self.o->kind == Object::Kind::Clip ? self.o->clip : nullptr;
}

// Turns a goto argument into a frame index. Text that reads as a number is a frame number, so "12"
// acts like 12; other text is looked up as a label. A label on a clip without a timeline gives -1.
int frameArg(Avm1& vm, Clip& c, const Value& v) {
    if (v.isString()) {
        double n = stringToNumber(v.s, vm.version());
        if (!std::isfinite(n)) {
            return c.timeline ? c.timeline->frameOfLabel(v.s) : -1;
        }
        return frameIndexOf(n);
    }
    return frameIndexOf(vm.toNumber(v));
}

void installClipMethods(Avm1& vm) {
    Object* p = vm.clipProto();
    // One body serves both goto methods; play decides whether the clip runs on from the frame.
    auto go = [](bool play) {
        return [play](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            if (Clip* c = selfClip(self)) {
                int f = frameArg(vm, *c, arg(args, 0));
                // A negative index means no such frame, and the clip then stays where it is.
                if (f >= 0) {
                    vm.player().gotoFrame(*c, f, play);
                }
            }
            return {};
        };
    };
    method(vm, p, "gotoAndStop", go(false));
    method(vm, p, "gotoAndPlay", go(true));
    method(vm, p, "play", [](Avm1&, Value self, std::vector<Value>&) -> Value {
        if (Clip* c = selfClip(self))
            c->playing = true;
        return {};
    });
    method(vm, p, "stop", [](Avm1&, Value self, std::vector<Value>&) -> Value {
        if (Clip* c = selfClip(self))
            c->playing = false;
        return {};
    });
    method(vm, p, "nextFrame", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        if (Clip* c = selfClip(self))
            vm.player().nextFrame(*c);
        return {};
    });
    method(vm, p, "prevFrame", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        if (Clip* c = selfClip(self))
            vm.player().prevFrame(*c);
        return {};
    });
    method(vm, p, "getDepth", [](Avm1&, Value self, std::vector<Value>&) -> Value {
        Clip* c = selfClip(self);
        // Undoes the offset added when a clip is placed: an internal depth of 16384 is reported as
        // 0, and 0 as -16384.
        return c ? Value(double(c->depth) - 16384) : Value();
    });
    // Both byte counts answer 1, so a preloader that divides loaded by total gets 1 and goes on.
    auto loaded = [](Avm1&, Value, std::vector<Value>&) -> Value { return Value(1.0); };
    method(vm, p, "getBytesLoaded", loaded);
    method(vm, p, "getBytesTotal", loaded);
    method(vm, p, "createEmptyMovieClip",
           [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
               Clip* c = selfClip(self);
               if (!c)
                   return {};
               double depth = vm.toNumber(arg(args, 1));
               // The depth is clamped to the script range before the shift, so the player receives
               // 0 to 1064959; depth 5, for instance, becomes 16389.
               Clip* made = vm.player().createSprite(*c, 0, vm.toString(arg(args, 0)),
                                                     clampToInt(depth, -16384, 1048575) + 16384);
               return made && made->object ? Value(made->object) : Value();
           });
    method(vm, p, "removeMovieClip", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        // Clips not flagged as scripted are left in place and the call does nothing.
        if (Clip* c = selfClip(self); c && c->scripted)
            vm.player().removeClip(*c);
        return {};
    });
}

void installObjectMethods(Avm1& vm) {
    Object* op = vm.objectProto();
    method(vm, op, "toString", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        // Arrays take this path too, printing their elements with commas; other objects get the
        // fixed text.
        if (self.isObject() && self.o->kind == Object::Kind::Array) {
            return Value(joinElements(vm, self, ","));
        }
        return Value("[object Object]");
    });
    method(vm, op, "valueOf", [](Avm1&, Value self, std::vector<Value>&) -> Value { return self; });
    method(vm, op, "hasOwnProperty", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        return Value(self.isObject() &&
                     self.o->find(vm.toString(arg(args, 0)), vm.caseInsensitive()) != nullptr);
    });
    // Registers a callback for a property name, with an optional extra value kept beside it.
    // Answers false, changing nothing, unless a name and a function are given.
    method(vm, op, "watch", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        Value callback = arg(args, 1);
        if (!self.isObject() || args.empty() || !callback.isObject() || !callback.o->isFunction())
            return Value(false);
        std::string name = vm.toString(args[0]);
        // An earlier watch on the same name goes first, so a name has at most one. Names are
        // compared by the VM's case rule, as in unwatch.
        std::erase_if(self.o->watches, [&](const Object::Watch& w) {
            return sameName(w.name, name, vm.caseInsensitive());
        });
        self.o->watches.push_back({name, callback.o, arg(args, 2)});
        return Value(true);
    });
    method(vm, op, "unwatch", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        if (!self.isObject() || args.empty())
            return Value(false);
        std::string name = vm.toString(args[0]);
        // The count of erased entries becomes the answer: true only if a watch was there.
        return Value(std::erase_if(self.o->watches, [&](const Object::Watch& w) {
                         return sameName(w.name, name, vm.caseInsensitive());
                     }) > 0);
    });
    // Defines a property backed by functions. The getter is required, and without one nothing
    // changes.
    method(vm, op, "addProperty", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        Value g = arg(args, 1), s = arg(args, 2);
        if (!self.isObject() || !g.isObject() || !g.o->isFunction())
            return Value(false);
        std::string name = vm.toString(arg(args, 0));
        // The old property must go before the new one is appended, or two entries would carry the
        // same name.
        self.o->remove(name, vm.caseInsensitive());
        Object::Property prop{name};
        prop.getter = g.o;
        // Anything but a function as setter is stored as null rather than making the call fail.
        prop.setter = s.isObject() && s.o->isFunction() ? s.o : nullptr;
        self.o->props.push_back(prop);
        return Value(true);
    });
    Object* ap = vm.arrayProto();
    method(vm, ap, "push", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        if (!self.isObject())
            return {};
        for (auto& a : args)
            vm.arrayPush(self.o, a);
        // The length is read back after the pushes, so a call without arguments just reports the
        // current one.
        return Value(double(Avm1::arrayLength(vm, self.o)));
    });
    method(vm, ap, "join", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        if (!self.isObject())
            return {};
        return Value(joinElements(vm, self, args.empty() ? "," : vm.toString(args[0])));
    });
    Object* sp = vm.stringProto();
    method(vm, sp, "charAt", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        double i = vm.toNumber(arg(args, 0));
        // NaN fails the first comparison, so it gives an empty string just as an index out of
        // range does. A fraction is cut: 2.7 reads index 2.
        return Value(i >= 0 && i < double(s.size()) ? s.substr(size_t(i), 1) : "");
    });
    method(vm, sp, "toUpperCase", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        std::string s = vm.toString(self);
        // toupper is undefined for negative values, which a plain char above 127 can be; the
        // uint8_t cast prevents that.
        for (char& c : s)
            c = char(std::toupper(uint8_t(c)));
        return Value(s);
    });
    method(vm, sp, "toLowerCase", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        std::string s = vm.toString(self);
        for (char& c : s)
            c = char(std::tolower(uint8_t(c)));
        return Value(s);
    });
    method(vm, sp, "indexOf", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        size_t at = vm.toString(self).find(vm.toString(arg(args, 0)));
        return Value(at == std::string::npos ? -1.0 : double(at));
    });
    method(vm, sp, "substr", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        double start = vm.toNumber(arg(args, 0));
        if (!std::isfinite(start))
            start = 0;
        // A negative start counts from the end and stops at 0: for "hello", -3 becomes 2 and the
        // result is "llo", while -9 becomes 0.
        if (start < 0)
            start = std::max(0.0, double(s.size()) + start);
        double len = args.size() > 1 ? vm.toNumber(args[1]) : double(s.size());
        // std::string::substr throws when the start lies past the end, so that case is answered
        // here. The negated test also catches a NaN length.
        if (start >= double(s.size()) || !(len > 0))
            return Value("");
        // Capping the length at the string's size keeps the cast to size_t in range, even for
        // Infinity.
        return Value(s.substr(size_t(start), size_t(std::min(len, double(s.size())))));
    });
    method(vm, sp, "substring", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        // Brings an index into the string, with dflt for an undefined one. NaN needs its own test
        // because std::clamp would return it unchanged.
        auto clampIdx = [&](const Value& v, double dflt) {
            double d = v.isUndefined() ? dflt : vm.toNumber(v);
            return std::isnan(d) ? 0.0 : std::clamp(d, 0.0, double(s.size()));
        };
        double a = clampIdx(arg(args, 0), 0), b = clampIdx(arg(args, 1), double(s.size()));
        // The bounds may come in either order: "hello".substring(4, 1) becomes 1 to 4 and gives
        // "ell". Without the swap, b - a would be negative and its cast to size_t meaningless.
        if (a > b)
            std::swap(a, b);
        return Value(s.substr(size_t(a), size_t(b - a)));
    });
}

void installFunctions(Avm1& vm) {
    Object* g = vm.global();
    auto fn = [&](const char* name, NativeFn f) { method(vm, g, name, std::move(f)); };
    g->props.push_back({"NaN", Value(NAN), true});
    g->props.push_back({"Infinity", Value(INFINITY), true});
    fn("isNaN", [](Avm1& vm, Value, std::vector<Value>& a) -> Value {
        return Value(std::isnan(vm.toNumber(arg(a, 0))));
    });
    fn("isFinite", [](Avm1& vm, Value, std::vector<Value>& a) -> Value {
        return Value(std::isfinite(vm.toNumber(arg(a, 0))));
    });
    fn("parseFloat", [](Avm1& vm, Value, std::vector<Value>& a) -> Value {
        std::string s = vm.toString(arg(a, 0));
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // If strtod consumed nothing there was no number, so the answer is NaN. Trailing text is
        // ignored: "12px" gives 12.
        return end == s.c_str() ? Value(NAN) : Value(v);
    });
    fn("String", [](Avm1& vm, Value self, std::vector<Value>& a) -> Value {
        // No argument at all gives the empty string, as opposed to an explicit undefined, which is
        // converted to text. Number below makes the same distinction and gives 0.
        return wrapped(self, Value(a.empty() ? std::string() : vm.toString(a[0])));
    });
    fn("Number", [](Avm1& vm, Value self, std::vector<Value>& a) -> Value {
        return wrapped(self, Value(a.empty() ? 0.0 : vm.toNumber(a[0])));
    });
    fn("Boolean", [](Avm1& vm, Value self, std::vector<Value>& a) -> Value {
        return wrapped(self, Value(vm.toBool(arg(a, 0))));
    });
    fn("getTimer", [](Avm1& vm, Value, std::vector<Value>&) -> Value {
        return Value(vm.millisecondsPlayed());
    });

    // Object(x) and new Object(x): an object stays itself, a primitive gets its wrapper
    Object* object = vm.newNative([](Avm1& vm, Value self, std::vector<Value>& a) -> Value {
        Value given = arg(a, 0);
        if (given.isObject()) {
            return given;
        }
        if (given.isString() || given.isNumber() || given.type == Value::Type::Bool) {
            // The wrapper's prototype follows the primitive's type, so the methods of that type
            // are found on it. Bool is the one case left after the first two tests.
            Object* proto = given.isString()   ? vm.stringProto()
                            : given.isNumber() ? vm.numberProto()
                                               : vm.booleanProto();
            Object* wrapper = vm.heap().make(Object::Kind::Plain, proto);
            wrapper->primitive = std::make_unique<Value>(given);
            return Value(wrapper);
        }
        // Reached with undefined, null or no argument: the object being constructed is returned if
        // there is one, otherwise a fresh object.
        return self.isObject() ? self : Value(vm.newObject());
    });
    // The constructor is tied to the VM's existing prototype rather than a new one, so what a
    // script adds to Object.prototype lands on the object that installObjectMethods filled.
    object->props.push_back({"prototype", Value(vm.objectProto()), true});
    g->props.push_back({"Object", Value(object), true});
    vm.objectProto()->props.push_back({"constructor", Value(object), true});

    Object* array = vm.newNative([](Avm1& vm, Value, std::vector<Value>& a) -> Value {
        // A single number is a length: Array(3) has length 3 and no elements supplied. Array("3")
        // holds one string, and Array(3, 4) holds two numbers.
        if (a.size() == 1 && a[0].isNumber()) {
            Object* arr = vm.newArray({});
            arr->set("length", a[0], false);
            return Value(arr);
        }
        return Value(vm.newArray(a));
    });
    array->props.push_back({"prototype", Value(vm.arrayProto()), true});
    g->props.push_back({"Array", Value(array), true});

    // The constructor itself does nothing. It gives scripts a way to MovieClip.prototype, the same
    // object that carries the clip methods.
    Object* clip = vm.newNative([](Avm1&, Value, std::vector<Value>&) -> Value { return {}; });
    clip->props.push_back({"prototype", Value(vm.clipProto()), true});
    g->props.push_back({"MovieClip", Value(clip), true});
}

}  // namespace

// Fills a VM's global object and its built-in prototypes. The order matters where one installer
// looks up what another has made.
void installGlobals(Avm1& vm) {
    installClipMethods(vm);
    installObjectMethods(vm);
    installFunctions(vm);
    // Has to follow installFunctions, which creates the global Array that the sort constants are
    // attached to.
    installArrayMethods(vm);
    installStringMethods(vm);
    installFunctionMethods(vm);
    installGlobalFunctions(vm);
    installMath(vm);
    installDrawingApi(vm);
    installClipApi(vm);
    installColorApi(vm);
    installBitmapApi(vm);
    installSoundApi(vm);
    installFilterApi(vm);
}

}  // namespace tavo::movie
