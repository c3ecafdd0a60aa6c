/*
 * Interprets the bytecode of SWF actions. run(), runMethod() and runConstructor() start a script
 * on a clip; execute() reads one action at a time and passes it to a handler from a table, and
 * script functions come back to execute() through callFunction(). Names go through the scope and
 * path functions to getMember() and setMember(), which lay clip properties, text fields and child
 * clips over the prototype chain. The SWF version steers conversions, call targets and operand
 * order. Script throws and aborts travel as C++ exceptions up to guarded(), while depth, step and
 * text counts bound the work.
 */
#include "movie/player/Avm1.h"

#include <array>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Clip.h"
#include "movie/player/ClipGeometry.h"
#include "movie/player/MoviePlayer.h"
#include "movie/swf/BitReader.h"

namespace tavo::movie {

namespace {

// A name's position here is the number that getClipProperty() and setClipProperty() switch on (_x
// is 0, _ymouse is 21), so the order must stay as it is.
constexpr const char* kClipProps[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

// Gives the table position, or -1 for another name. The underscore test spares ordinary names the
// search. Case is ignored here whatever the movie's own rule.
int clipPropIndex(const std::string& name) {
    if (name.empty() || name[0] != '_') {
        return -1;
    }
    for (int i = 0; i < int(std::size(kClipProps)); ++i) {
        if (sameName(name, kClipProps[i], true)) {
            return i;
        }
    }
    return -1;
}

// Reads a decimal array index, such as "12" for 12. Nine digits at most keep the value within
// 999999999, so the sum cannot overflow even a 32-bit size_t. On failure out is left untouched.
bool isIndex(const std::string& s, size_t& out) {
    if (s.empty() || s.size() > 9) {
        return false;
    }
    size_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + size_t(c - '0');
    }
    out = v;
    return true;
}

// A pixel has 20 twips; setClipProperty() multiplies by the same 20 on the way back.
double twipsToPx(double t) {
    return t / 20.0;
}

}  // namespace

void installGlobals(Avm1& vm);

// Uses the steady clock, so a change of the system time does not make the count jump.
double Avm1::millisecondsPlayed() const {
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started_)
                      .count());
}

Avm1::Avm1(MoviePlayer& player, Heap& heap, int swfVersion)
    : player_(player),
      heap_(heap),
      version_(swfVersion),
      started_(std::chrono::steady_clock::now()) {
    installBuiltins();
}

// Lists the objects this class holds through raw pointers of its own, outside the script objects:
// the global object, the built-in prototypes and the registered class constructors. A new member
// of that kind has to be added here for callers to see it.
std::vector<Object*> Avm1::roots() const {
    std::vector<Object*> out{global_,    objectProto_, functionProto_, arrayProto_,
                             clipProto_, stringProto_, numberProto_,   booleanProto_};
    for (const auto& [id, ctor] : classes_) {
        out.push_back(ctor);
    }
    return out;
}

Object* Avm1::newNative(NativeFn fn) {
    Object* f = heap_.make(Object::Kind::Function, functionProto_);
    f->native = std::move(fn);
    return f;
}

Object* Avm1::newArray(const std::vector<Value>& items) {
    Object* a = heap_.make(Object::Kind::Array, arrayProto_);
    // Array elements are ordinary properties named "0", "1" and so on. The names cannot repeat, so
    // they are appended directly without a search.
    for (size_t i = 0; i < items.size(); ++i) {
        a->props.push_back({std::to_string(i), items[i]});
    }
    a->props.push_back({"length", Value(double(items.size())), true});
    return a;
}

// A script can write anything to length, so it is checked on each read: a missing, negative, NaN
// or too large value (1e7 and up) counts as 0. NaN fails the n > 0 test.
size_t Avm1::arrayLength(Avm1& vm, Object* a) {
    const Object::Property* p = a->find("length", false);
    if (!p) {
        return 0;
    }
    double n = vm.toNumber(p->value);
    return n > 0 && n < 1e7 ? size_t(n) : 0;
}

// With length 3 the value is stored under "3" and length becomes 4. Both writes use set()
// directly, which passes by the watch callbacks and setters that setMember() honours.
void Avm1::arrayPush(Object* a, const Value& v) {
    size_t n = arrayLength(*this, a);
    a->set(std::to_string(n), v, false);
    a->set("length", Value(double(n + 1)), false);
}

// Gives the clip its script object. A class registered for its character supplies the prototype,
// with clipProto_ as fallback when that class has no object as prototype. The constructor is not
// called here; runConstructor() does that.
Object* Avm1::makeClipObject(Clip& clip) {
    Object* o = heap_.make(Object::Kind::Clip, clipProto_);
    o->clip = &clip;
    if (Object* ctor = registeredClass(clip.characterId)) {
        Value proto = getMember(Value(ctor), "prototype");
        o->proto = proto.isObject() ? proto.o : clipProto_;
    }
    return o;
}

// Registration is stored under the character id that the export name stands for, which is what a
// clip carries. A null constructor removes the registration.
bool Avm1::registerClass(const std::string& name, Object* ctor) {
    auto it = player_.movie().exports.find(name);
    if (it == player_.movie().exports.end()) {
        return true;  // Flash answers true for names no symbol has
    }
    if (ctor) {
        classes_[it->second] = ctor;
    } else {
        classes_.erase(it->second);
    }
    return true;
}

Object* Avm1::registeredClass(uint16_t characterId) const {
    // Id 0 means no character and is answered without a lookup.
    auto it = characterId ? classes_.find(characterId) : classes_.end();
    return it == classes_.end() ? nullptr : it->second;
}

void Avm1::runConstructor(Object* clipObject) {
    Object* ctor =
        clipObject && clipObject->clip ? registeredClass(clipObject->clip->characterId) : nullptr;
    if (ctor && clipObject->proto) {
        // A script started from outside notes the step count at its start, as run() and
        // runMethod() also do.
        scriptStart_ = steps_;
        std::vector<Value> none;
        guarded([&] {
            // The clip's prototype goes in as home, so the constructor's super begins one level
            // above it.
            callFunction(ctor, Value(clipObject), none, clipObject->clip, clipObject->proto);
        });
    }
}

// ---------------------------------------------------------------- conversions

bool Avm1::toBool(const Value& v) const {
    switch (v.type) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return false;
        case Value::Type::Bool:
            return v.b;
        case Value::Type::Number:
            return !(v.n == 0 || std::isnan(v.n));
        case Value::Type::String:
            // The text "0" shows the difference: up to SWF 6 it is read as the number 0 and is
            // false, from SWF 7 on it is true because it is not empty.
            if (version_ >= 7) {
                return !v.s.empty();
            }
            {
                double n = stringToNumber(v.s, version_);
                return !(n == 0 || std::isnan(n));
            }
        case Value::Type::Object:
            return true;
    }
    return false;
}

Value Avm1::toPrimitive(const Value& v) {
    if (!v.isObject()) {
        return v;
    }
    // Flash calls valueOf only; an object whose valueOf gives an object stays an object, so
    // "clip + 1" is NaN while "clip + 'a'" concatenates its text.
    Value valueOf = getMember(v, "valueOf");
    if (valueOf.isObject() && valueOf.o->isFunction()) {
        std::vector<Value> none;
        Value r = call(valueOf, v, none);
        if (!r.isObject()) {
            return r;
        }
    }
    return v;
}

double Avm1::toNumber(const Value& v) {
    switch (v.type) {
        case Value::Type::Undefined:
            // An undefined value counts as 0 up to SWF 6, so a counter that was not set can still
            // be added to; from SWF 7 on the sum is NaN.
            return version_ >= 7 ? NAN : 0;
        case Value::Type::Null:
            return version_ >= 7 ? NAN : 0;
        case Value::Type::Bool:
            return v.b ? 1 : 0;
        case Value::Type::Number:
            return v.n;
        case Value::Type::String:
            return stringToNumber(v.s, version_);
        case Value::Type::Object: {
            Value p = toPrimitive(v);
            // toPrimitive() may hand the object back unchanged. Without this test the recursion
            // would not end.
            return p.isObject() ? NAN : toNumber(p);
        }
    }
    return NAN;
}

int32_t Avm1::toInt32(const Value& v) {
    return doubleToInt32(toNumber(v));
}

// Climbs from the clip to the root and puts each name in front: clip b inside a gives
// "_level0.a.b". The root has no parent, so its own name is left out and it gives "_level0".
std::string Avm1::targetPath(const Clip& clip) const {
    std::string path;
    for (const Clip* c = &clip; c->parent; c = c->parent) {
        path = "." + c->name + path;
    }
    return "_level0" + path;
}

std::string Avm1::toString(const Value& v) {
    switch (v.type) {
        case Value::Type::Undefined:
            // Up to SWF 6 undefined joins onto a text as nothing.
            return version_ >= 7 ? "undefined" : "";
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            if (version_ <= 4) {
                return v.b ? "1" : "0";  // SWF 4 had no boolean texts
            }
            return v.b ? "true" : "false";
        case Value::Type::Number:
            return numberToString(v.n);
        case Value::Type::String:
            return v.s;
        case Value::Type::Object:
            break;
    }
    Object* o = v.o;
    if (o->kind == Object::Kind::Clip) {
        // The script object can outlive its clip; it then prints as empty text.
        return o->clip ? targetPath(*o->clip) : "";
    }
    if (o->isFunction()) {
        return "[type Function]";
    }
    Value ts = getMember(v, "toString");
    // At the depth limit the call would answer undefined and give "[type Object]", so the limit is
    // tested first and the fixed text below is used.
    if (ts.isObject() && ts.o->isFunction() && callDepth_ < kMaxCallDepth) {
        std::vector<Value> none;
        Value r = call(ts, v, none);
        // a toString that gives no text makes Flash print the object's type
        return r.isString() ? r.s : "[type Object]";
    }
    return "[object Object]";
}

std::string Avm1::typeOf(const Value& v) const {
    switch (v.type) {
        case Value::Type::Undefined:
            return "undefined";
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "boolean";
        case Value::Type::Number:
            return "number";
        case Value::Type::String:
            return "string";
        case Value::Type::Object:
            if (v.o->kind == Object::Kind::Clip) {
                // A text field is kept as a clip internally, but scripts see it as an object. A
                // clip object whose clip is gone still answers "movieclip".
                return v.o->clip && v.o->clip->kind == Clip::Kind::EditText ? "object"
                                                                            : "movieclip";
            }
            return v.o->isFunction() ? "function" : "object";
    }
    return "undefined";
}

// ---------------------------------------------------------------- members

namespace {

// Packs red, green and blue into one number without alpha: 255, 128, 0 gives 0xFF8000, which is
// 16744448.
double rgbNumber(const swf::Rgba& c) {
    return double(c.r << 16 | c.g << 8 | c.b);
}

// The casts keep the low byte of each shifted value, so bits above the 24 colour bits have no
// effect; alpha is set to opaque.
swf::Rgba rgbOf(int32_t n) {
    return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
}

}  // namespace

// An empty result means the name is no box property, and getMember() goes on to the prototype
// chain.
std::optional<Value> Avm1::textBoxProperty(const TextBox& box, const std::string& name) {
    bool ci = caseInsensitive();
    if (sameName(name, "border", ci))
        return Value(box.border);
    if (sameName(name, "background", ci))
        return Value(box.background);
    if (sameName(name, "borderColor", ci))
        return Value(rgbNumber(box.borderColor));
    if (sameName(name, "backgroundColor", ci))
        return Value(rgbNumber(box.backgroundColor));
    if (sameName(name, "textColor", ci)) {
        // A field without a text colour of its own answers 0, which is black.
        return Value(box.textColor ? rgbNumber(*box.textColor) : 0.0);
    }
    return std::nullopt;
}

// False tells setMember() that the name is not a box property, so the value is stored as an
// ordinary one.
bool Avm1::setTextBoxProperty(TextBox& box, const std::string& name, const Value& v) {
    bool ci = caseInsensitive();
    if (sameName(name, "border", ci)) {
        box.border = toBool(v);
    } else if (sameName(name, "background", ci)) {
        box.background = toBool(v);
    } else if (sameName(name, "borderColor", ci)) {
        box.borderColor = rgbOf(toInt32(v));
    } else if (sameName(name, "backgroundColor", ci)) {
        box.backgroundColor = rgbOf(toInt32(v));
    } else if (sameName(name, "textColor", ci)) {
        box.textColor = rgbOf(toInt32(v));
    } else {
        return false;
    }
    return true;
}

// May be null for a clip object too, when its clip is gone, so callers have to test the result.
Clip* Avm1::clipOf(const Value& v) const {
    return v.isObject() && v.o->kind == Object::Kind::Clip ? v.o->clip : nullptr;
}

Value Avm1::getClipProperty(Clip& c, int index) {
    const swf::Matrix& m = c.matrix;
    switch (index) {
        case 0:
            return Value(twipsToPx(m.tx));
        case 1:
            return Value(twipsToPx(m.ty));
        case 2:
            // The scale is the length of the matrix's x axis, so it does not depend on rotation: a
            // = 0 and b = 2, a quarter turn at double size, gives 200.
            return Value(std::hypot(m.a, m.b) * 100);
        case 3:
            return Value(std::hypot(m.c, m.d) * 100);
        case 4:
            // Scripts count frames from 1, the clip from 0.
            return Value(double(c.frame + 1));
        case 5:
        // _framesloaded answers the same count as _totalframes, so a script that waits for loading
        // goes on at once.
        case 12:
            return Value(double(c.frameCount()));
        case 6:
            return Value(c.colorTransform.am * 100);
        case 7:
            return Value(c.visible);
        case 8:
        case 9:
            return Value(clipExtent(c, player_.movie(), index == 9));
        case 10:
            // Taken from the x axis alone and given in degrees from -180 to 180.
            return Value(std::atan2(m.b, m.a) * 180 / M_PI);
        case 11: {
            std::string path;
            // The same climb as in targetPath(), in slash form: "/a/b" for b inside a, and "/" for
            // the root.
            for (const Clip* p = &c; p->parent; p = p->parent) {
                path = "/" + p->name + path;
            }
            return Value(path.empty() ? "/" : path);
        }
        case 13:
            return Value(c.name);
        case 16:
            return Value(1.0);
        case 19:
            return Value("HIGH");
        case 20:
        case 21: {
            auto [x, y] = player_.mouseIn(c);
            return Value(index == 20 ? x : y);
        }
        default:
            // Reached by the numbers 14, 15, 17 and 18, which have no state behind them here.
            return Value(0.0);
    }
}

void Avm1::setClipProperty(Clip& c, int index, const Value& v) {
    // Converted before the property is known, so a valueOf of the given object runs whichever
    // property is set.
    double n = toNumber(v);
    swf::Matrix& m = c.matrix;
    // Changes the length of one axis and keeps its direction. A clip turned a quarter has a = 0
    // and b = 1; 50 percent for x finds the angle of 90 degrees and leaves a at 0 and b at 0.5.
    // The y axis is stored as (-sin, cos), hence the minus before m.c.
    auto setScale = [&](bool x, double pct) {
        if (!std::isfinite(pct)) {
            return;
        }
        double angle = x ? std::atan2(m.b, m.a) : std::atan2(-m.c, m.d);
        double s = pct / 100;
        if (x) {
            m.a = s * std::cos(angle);
            m.b = s * std::sin(angle);
        } else {
            m.c = -s * std::sin(angle);
            m.d = s * std::cos(angle);
        }
    };
    switch (index) {
        case 0:
            // NaN or infinity would spoil the matrix for drawing, so such a value leaves the
            // property as it was.
            if (std::isfinite(n))
                m.tx = n * 20;
            break;
        case 1:
            if (std::isfinite(n))
                m.ty = n * 20;
            break;
        case 2:
            setScale(true, n);
            break;
        case 3:
            setScale(false, n);
            break;
        case 6:
            if (std::isfinite(n))
                c.colorTransform.am = n / 100;
            break;
        case 7:
            c.visible = toBool(v);
            break;
        case 10:
            if (std::isfinite(n)) {
                // Both lengths are measured before the matrix is overwritten, so the scales
                // survive the turn. The two axes get the same angle, which removes any skew.
                double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
                double r = n * M_PI / 180;
                m.a = sx * std::cos(r);
                m.b = sx * std::sin(r);
                m.c = -sy * std::sin(r);
                m.d = sy * std::cos(r);
            }
            break;
        case 8:
        case 9:
            setClipExtent(c, player_.movie(), index == 9, n);
            break;
        case 13:
            c.name = toString(v);
            break;
        // Properties without a case, such as _currentframe and _target, ignore the write silently.
        default:
            break;
    }
}

// Looks in a fixed order: primitives go to their prototype, then come __proto__, the special names
// of a clip, the fields of a text box, and last the prototype chain. A name found nowhere gives
// undefined, not an error.
Value Avm1::getMember(const Value& target, const std::string& name) {
    bool ci = caseInsensitive();
    if (target.isString()) {
        if (name == "length") {
            return Value(double(target.s.size()));
        }
        return getMember(Value(stringProto_), name);
    }
    if (target.isNumber() || target.type == Value::Type::Bool) {
        return getMember(Value(target.isNumber() ? numberProto_ : booleanProto_), name);
    }
    if (!target.isObject()) {
        return {};
    }
    Object* o = target.o;
    if (name == "__proto__") {
        // A super object hides its prototype, so a script cannot reach it this way.
        return o->proto && !o->superThis ? Value(o->proto) : Value();
    }
    // Clip properties are tested before stored ones, so a stored property named _x cannot hide the
    // real position. setMember() uses the same order.
    if (Clip* c = o->clip) {
        int idx = clipPropIndex(name);
        if (idx >= 0) {
            return getClipProperty(*c, idx);
        }
        if (sameName(name, "_parent", true)) {
            return c->parent && c->parent->object ? Value(c->parent->object) : Value();
        }
        if (sameName(name, "_root", true) || sameName(name, "_level0", true)) {
            return Value(player_.root().object);
        }
        if (sameName(name, "_global", true)) {
            return Value(global_);
        }
        if (c->kind == Clip::Kind::EditText) {
            if (sameName(name, "text", ci)) {
                // The bound variable may have changed since the last read, so the field is brought
                // up to date first.
                player_.syncTextField(*c);
                return Value(c->text);
            }
            if (sameName(name, "variable", ci)) {
                return c->variable.empty() ? Value::null() : Value(c->variable);
            }
            if (std::optional<Value> v = textBoxProperty(c->box, name)) {
                return *v;
            }
        }
    }
    for (Object* p = o; p; p = p->proto) {
        // At each level a stored property wins over a child clip of the same name.
        if (Object::Property* prop = p->find(name, ci)) {
            if (prop->getter) {
                std::vector<Value> none;
                // A getter found on a prototype is called with the original target as this, not
                // with the prototype that holds it.
                return call(Value(prop->getter), target, none);
            }
            return prop->value;
        }
        if (Clip* c = p->clip) {
            for (auto& [d, child] : c->children) {
                if (sameName(child->name, name, ci)) {
                    // shapes, static texts and bitmaps have no script object: Flash answers
                    // with the clip that holds them
                    return Value(child->object ? child->object : p);
                }
            }
        }
        // A function without a prototype property of its own must not answer with one inherited
        // from further up the chain, so the search ends after the first level.
        if (p == o && o->isFunction() && name == "prototype") {
            break;
        }
    }
    return {};
}

void Avm1::setMember(const Value& target, const std::string& name, const Value& given) {
    if (!target.isObject()) {
        return;
    }
    bool ci = caseInsensitive();
    // A watch callback sees the value first, and what it returns is what gets stored, also for
    // clip properties and __proto__.
    Value v = watched(target.o, name, given);
    Object* o = target.o;
    if (name == "__proto__") {
        setPrototype(o, v);
        return;
    }
    if (Clip* c = o->clip) {
        int idx = clipPropIndex(name);
        if (idx >= 0) {
            setClipProperty(*c, idx, v);
            return;
        }
        if (c->kind == Clip::Kind::EditText) {
            if (sameName(name, "text", ci)) {
                c->text = toString(v);
                // The bound variable follows the text. Its name is resolved from the clip that
                // holds the field.
                if (!c->variable.empty() && c->parent) {
                    setVariable(c->variable, *c->parent, Value(c->text));
                }
                return;
            }
            if (sameName(name, "variable", ci)) {
                // Null and undefined remove the binding.
                c->variable = v.isNullish() ? "" : toString(v);
                player_.bindTextField(*c);
                return;
            }
            if (setTextBoxProperty(c->box, name, v)) {
                return;
            }
        }
    }
    // This walk looks for an accessor. A plain property on a prototype ends it without being
    // changed; the value then goes to the object itself and hides the inherited one.
    for (Object* p = o; p; p = p->proto) {
        if (Object::Property* prop = p->find(name, ci)) {
            if (prop->setter) {
                std::vector<Value> args{v};
                call(Value(prop->setter), target, args);
                return;
            }
            if (prop->getter || prop->readOnly) {
                return;  // read-only virtual property
            }
            break;
        }
    }
    o->set(name, v, ci);
    if (o->kind == Object::Kind::Array) {
        size_t index;
        // Writing element 5 of an array of length 3 raises length to 6.
        if (isIndex(name, index) && index >= arrayLength(*this, o)) {
            o->set("length", Value(double(index + 1)), false);
        } else if (name == "length") {
            // Lowering length from 4 to 2 removes the elements "2" and "3". Properties whose names
            // are no index stay.
            size_t n = arrayLength(*this, o);
            std::erase_if(o->props, [&](const Object::Property& p) {
                size_t i;
                return isIndex(p.name, i) && i >= n;
            });
            // The properties were erased behind the object's back, so its lookup index no longer
            // matches their positions.
            o->invalidateIndex();
        }
    }
}

// ---------------------------------------------------------------- variables and paths

Value Avm1::lookupScope(Context& ctx, const std::string& name, bool& found) {
    // Set up front, so each return from a match counts as found; the end of the function takes it
    // back.
    found = true;
    bool ci = caseInsensitive();
    if (sameName(name, "this", ci)) {
        return ctx.self;
    }
    // The scope is stored outermost first, so walking it backwards begins with the locals of the
    // running function.
    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend(); ++it) {
        Object* s = *it;
        Value sv(s);
        if (s->clip) {
            // These names are answered by the innermost clip in the scope, so _parent inside a
            // function is relative to that clip.
            if (clipPropIndex(name) >= 0 || sameName(name, "_parent", true) ||
                sameName(name, "_root", true) || sameName(name, "_level0", true)) {
                return getMember(sv, name);
            }
        }
        for (Object* p = s; p; p = p->proto) {
            if (p->find(name, ci)) {
                // Read through the scope object even when a prototype holds the name, so a getter
                // gets the scope object as this.
                return getMember(sv, name);
            }
            if (Clip* c = p->clip) {
                for (auto& [d, child] : c->children) {
                    // Children without a script object are passed over and the search goes on
                    // outwards, unlike in getMember(), which answers with the clip that holds
                    // them.
                    if (child->object && sameName(child->name, name, ci)) {
                        return Value(child->object);
                    }
                }
            }
        }
    }
    if (sameName(name, "_global", true)) {
        return Value(global_);
    }
    if (sameName(name, "_root", true) || sameName(name, "_level0", true)) {
        return Value(player_.root().object);
    }
    // The global object is asked last, so a variable in the scope hides a global of the same name.
    for (Object* p = global_; p; p = p->proto) {
        if (p->find(name, ci)) {
            return getMember(Value(global_), name);
        }
    }
    found = false;
    return {};
}

Value Avm1::resolveTarget(Context& ctx, const std::string& path) {
    // A doubled slash makes the whole path undefined instead of being read as an empty step.
    if (path.find("//") != std::string::npos) {
        return {};
    }
    // An empty path names the current target, which is what ":x" leaves before its colon.
    if (path.empty()) {
        return ctx.target && ctx.target->object ? Value(ctx.target->object) : Value();
    }
    Value cur = ctx.target && ctx.target->object ? Value(ctx.target->object) : Value();
    size_t i = 0;
    bool first = true;
    // A leading slash starts at the root, and the first name is then a member of the root, not a
    // variable in scope.
    if (path[0] == '/') {
        cur = Value(player_.root().object);
        i = 1;
        first = false;
    }
    while (i < path.size()) {
        size_t j = path.find_first_of("/.:", i);
        // Tested separately because the separator search stops at the first dot of "..". For
        // "../b" the first part is "..", i moves to 3 and the next part is "b".
        if (path.compare(i, 2, "..") == 0) {
            j = i + 2;
        }
        std::string seg = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (seg == "..") {
            Clip* c = clipOf(cur);
            cur = c && c->parent ? Value(c->parent->object) : Value();
        } else if (!seg.empty()) {
            if (first) {
                bool found;
                // The first name may be any variable in scope. An unknown one gives undefined,
                // which ends the loop below, so found needs no test.
                cur = lookupScope(ctx, seg, found);
            } else {
                cur = getMember(cur, seg);
            }
        }
        first = false;
        if (cur.isNullish() || j == std::string::npos) {
            break;
        }
        i = j + 1;
    }
    return cur;
}

// Splits a path into the object that owns a variable and the variable's name. True means both are
// filled in, though the owner may still be undefined; false leaves the caller to treat the text as
// a clip path or a plain name.
bool Avm1::resolvePath(Context& ctx, const std::string& path, Value& owner, std::string& last) {
    // The last colon decides before any dot: "/a:x" gives the clip /a and the name x, and "/:x"
    // gives the root and x.
    size_t colon = path.rfind(':');
    if (colon != std::string::npos) {
        owner = resolveTarget(ctx, path.substr(0, colon));
        last = path.substr(colon + 1);
        return true;
    }
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A text that begins with a digit, such as "1.5", is not split, nor is one whose last dot
    // comes first.
    if (dot != std::string::npos && dot > 0 && !(path[0] >= '0' && path[0] <= '9')) {
        owner = resolveTarget(ctx, path.substr(0, dot));
        last = path.substr(dot + 1);
        return true;
    }
    if (slash != std::string::npos) {
        // "/a/b" as a variable names the clip itself
        owner = Value();
        last = path;
        return false;
    }
    return false;
}

// Tells an existing member with the value undefined from a missing one, which getMember() cannot.
// It walks the same chain, but a child without a script object does not count.
bool Avm1::hasMember(const Value& target, const std::string& name) {
    if (!target.isObject()) {
        return false;
    }
    bool ci = caseInsensitive();
    if (target.o->clip && (clipPropIndex(name) >= 0 || sameName(name, "_parent", true))) {
        return true;
    }
    for (Object* p = target.o; p; p = p->proto) {
        if (p->find(name, ci)) {
            return true;
        }
        if (Clip* c = p->clip) {
            for (auto& [d, child] : c->children) {
                if (child->object && sameName(child->name, name, ci)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A dotted path ("a.b.c") is tried against each scope in turn, innermost first, and
// answers from the first scope where its owner exists and has the last name.
bool Avm1::resolveDotted(Context& ctx, const std::string& path, Value& owner, std::string& last,
                         bool forWrite) {
    // For "a.b.c" head is "a.b", last is "c", first is "a" and rest is "b". For "a.b" rest is
    // empty and walk() returns its argument unchanged.
    size_t dot = path.rfind('.');
    std::string head = path.substr(0, dot);
    last = path.substr(dot + 1);
    size_t firstEnd = head.find('.');
    std::string first = head.substr(0, firstEnd);
    std::string rest = firstEnd == std::string::npos ? "" : head.substr(firstEnd + 1);
    auto walk = [&](Value v) {
        size_t i = 0;
        // Stops early at a value that is no object; the callers' isObject() tests then reject the
        // path.
        while (!rest.empty() && i <= rest.size() && v.isObject()) {
            size_t j = rest.find('.', i);
            v = getMember(v, rest.substr(i, j == std::string::npos ? std::string::npos : j - i));
            if (j == std::string::npos) {
                break;
            }
            i = j + 1;
        }
        return v;
    };
    std::vector<Object*> scopes(ctx.scope.rbegin(), ctx.scope.rend());
    scopes.push_back(global_);
    // These names mean the same object whichever scope is tried, so they are resolved once and no
    // other scope is asked.
    bool special = sameName(first, "this", caseInsensitive()) || sameName(first, "_root", true) ||
                   sameName(first, "_level0", true) || sameName(first, "_global", true) ||
                   sameName(first, "_parent", true);
    if (special) {
        bool found;
        owner = walk(lookupScope(ctx, first, found));
        return owner.isObject();
    }
    for (Object* s : scopes) {
        Value sv(s);
        if (!hasMember(sv, first)) {
            continue;
        }
        Value o = walk(getMember(sv, first));
        // A write needs just an existing owner, since the last name may be new. A read passes to
        // the next scope when the name is missing.
        if (o.isObject() && (forWrite || hasMember(o, last))) {
            owner = o;
            return true;
        }
    }
    return false;
}

// Tells three spellings apart: dotted "a.b", paths with a colon or slash such as "/a:x", and plain
// names. Dotted names go to resolveDotted() because they may begin at a variable in any scope.
Value Avm1::getVariableIn(Context& ctx, const std::string& name) {
    bool pathLike = name.find_first_of(":/") != std::string::npos;
    bool dotted = !pathLike && name.find('.') != std::string::npos && name[0] != '.' &&
                  !(name[0] >= '0' && name[0] <= '9');
    Value owner;
    std::string last;
    if (dotted) {
        return resolveDotted(ctx, name, owner, last, false) ? getMember(owner, last) : Value();
    }
    if (resolvePath(ctx, name, owner, last)) {
        return owner.isNullish() ? Value() : getMember(owner, last);
    }
    // A slash path without a colon or a usable dot, such as "/a/b", names the clip, so the clip
    // itself is the value.
    if (name.find('/') != std::string::npos) {
        return resolveTarget(ctx, name);
    }
    bool found;
    // An unknown name reads as undefined, so found is not looked at.
    return lookupScope(ctx, name, found);
}

void Avm1::setVariableIn(Context& ctx, const std::string& name, const Value& v) {
    bool pathLike = name.find_first_of(":/") != std::string::npos;
    bool dotted = !pathLike && name.find('.') != std::string::npos && name[0] != '.';
    Value owner;
    std::string last;
    if (dotted) {
        // When no scope has the owner the write is dropped; no object is made on the way.
        if (resolveDotted(ctx, name, owner, last, true)) {
            setMember(owner, last, v);
        }
        return;
    }
    if (resolvePath(ctx, name, owner, last)) {
        // An owner that could not be resolved is no object, and setMember() ignores it.
        setMember(owner, last, v);
        return;
    }
    bool ci = caseInsensitive();
    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend(); ++it) {
        for (Object* p = *it; p; p = p->proto) {
            if (p->find(name, ci)) {
                // Written to the scope object, not to the prototype where the name was found, so
                // other objects with that prototype keep their value.
                setMember(Value(*it), name, v);
                return;
            }
        }
    }
    // A new name goes to the outermost scope. For a function defined directly on a clip that is
    // the clip, so a plain assignment makes a variable that outlives the call.
    if (!ctx.scope.empty()) {
        setMember(Value(ctx.scope.front()), name, v);
    }
}

// Reads a variable from outside a running script. A temporary context makes the base clip the
// target, the scope and this, so relative names start there. When a getter throws the result stays
// undefined.
Value Avm1::getVariable(const std::string& path, Clip& base) {
    Context ctx(*this);
    ctx.target = ClipHandle::of(&base);
    if (base.object) {
        ctx.scope.push_back(base.object);
        ctx.self = Value(base.object);
    }
    Value v;
    guarded([&] { v = getVariableIn(ctx, path); });  // a getter may throw
    return v;
}

// The counterpart of getVariable() with the same temporary context. setMember() comes here too
// when the text of a bound field changes.
void Avm1::setVariable(const std::string& path, Clip& base, const Value& v) {
    Context ctx(*this);
    ctx.target = ClipHandle::of(&base);
    if (base.object) {
        ctx.scope.push_back(base.object);
        ctx.self = Value(base.object);
    }
    guarded([&] { setVariableIn(ctx, path, v); });  // a setter may throw
}

// ---------------------------------------------------------------- calls

Value Avm1::call(const Value& fn, const Value& self, std::vector<Value>& args) {
    // Calling something that is no function gives undefined and the script goes on.
    if (!fn.isObject() || !fn.o->isFunction()) {
        return {};
    }
    return callFunction(fn.o, self, args, nullptr);
}

Value Avm1::watched(Object* o, const std::string& name, const Value& v) {
    for (size_t i = 0; i < o->watches.size(); ++i) {
        // A callback that sets the property it watches comes back here while running is set; the
        // entry is skipped and the new value stored as given.
        if (!sameName(o->watches[i].name, name, caseInsensitive()) || o->watches[i].running) {
            continue;
        }
        // Copied, because the callback may add or remove watches and move the vector's storage.
        Object::Watch w = o->watches[i];
        const Object::Property* old = o->find(name, caseInsensitive());
        std::vector<Value> args{Value(name), old ? old->value : Value(), v, w.userData};
        o->watches[i].running = true;
        struct Done {
            Object* o;
            std::string name;
            bool ci;
            // Clears the flag on a normal return and when the callback throws. It searches by name
            // because the entry's position may have changed.
            ~Done() {
                for (auto& x : o->watches) {
                    x.running = sameName(x.name, name, ci) ? false : x.running;
                }
            }
        } done{o, name, caseInsensitive()};
        return callFunction(w.callback, Value(o), args, nullptr);
    }
    return v;
}

void Avm1::setPrototype(Object* o, const Value& proto) {
    // a chain that led back to the object would make every lookup endless: refused
    for (Object* p = proto.isObject() ? proto.o : nullptr; p; p = p->proto) {
        if (p == o) {
            throw ScriptAbort{};
        }
    }
    o->proto = proto.isObject() ? proto.o : nullptr;
}

// Finds the object in the chain that holds the name itself. callFunction() expects such an object
// as home, so that super begins above the method's own level.
Object* Avm1::holderOf(const Value& target, const std::string& name) {
    for (Object* p = target.isObject() ? target.o : nullptr; p; p = p->proto) {
        if (p->find(name, caseInsensitive())) {
            return p;
        }
    }
    return nullptr;
}

// Builds the super value of a method found on home. Its prototype is home's prototype, so a lookup
// skips home: for a method on B.prototype, derived from A.prototype, super.f finds A's f.
// superThis keeps the real this, and superConstructor is taken from home's own properties.
Value Avm1::makeSuper(const Value& self, Object* home) {
    if (!home || !self.isObject()) {
        return {};
    }
    Object* s = heap_.make(Object::Kind::Plain, home->proto);
    s->superThis = self.o;
    const Object::Property* ctor = home->find("__constructor__", false);
    s->superConstructor = ctor && ctor->value.isObject() ? ctor->value.o : nullptr;
    return Value(s);
}

Value Avm1::callFunction(Object* fn, const Value& self, std::vector<Value>& args, Clip* target,
                         Object* home) {
    // Past either limit the call answers undefined and the caller goes on.
    if (callDepth_ >= kMaxCallDepth || budgetExhausted()) {
        return {};
    }
    ++callDepth_;
    // A destructor takes the depth back, so it also drops when the body throws.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } guard{callDepth_};
    if (fn->native) {
        return fn->native(*this, self, args);
    }
    if (!fn->code) {
        return {};
    }
    const FunctionCode& code = *fn->code;
    Context ctx(*this);
    ctx.block = code.block;
    ctx.constants = code.constants;
    ctx.scope = fn->scope;
    // from SWF 6 on a function runs on the clip it was defined in, and on none once that clip
    // is gone; SWF 5 functions run on their caller's clip
    ctx.target = fn->definedIn.object() && version_ >= 6 ? fn->definedIn : ClipHandle::of(target);
    ctx.self = self;
    // Holds the locals. It has no prototype, so a local name cannot be answered by something
    // inherited.
    Object* act = heap_.make(Object::Kind::Plain, nullptr);
    ctx.activation = act;
    ctx.scope.push_back(act);
    Object* arguments = newArray(args);
    if (code.v2) {
        // There is at least one register; register 0 is left out of the preloading.
        ctx.registers.assign(std::max<size_t>(code.registerCount, 1), Value());
        // Preloaded values take registers from 1 upwards in the order of the calls below, and a
        // flag that is not set takes none: flags 0x0001 and 0x0040 alone put this into 1 and the
        // root into 2. Changing the order of the calls would give the body wrong values.
        size_t reg = 1;
        auto preload = [&](uint16_t flag, const Value& v) {
            if ((code.flags & flag) && reg < ctx.registers.size()) {
                ctx.registers[reg++] = v;
            }
        };
        preload(0x0001, self);
        preload(0x0004, Value(arguments));
        // With this flag super takes its register even without a home, as undefined, so the
        // registers after it keep their places. Otherwise it becomes a variable, unless flag
        // 0x0020 suppresses it.
        if (code.flags & 0x0010) {
            preload(0x0010, makeSuper(self, home));
        } else if (!(code.flags & 0x0020) && home) {
            act->set("super", makeSuper(self, home), false);
        }
        preload(0x0040, Value(player_.root().object));
        Clip* tc = ctx.target;
        preload(0x0080, tc && tc->parent ? Value(tc->parent->object) : Value());
        preload(0x0100, Value(global_));
        if (!(code.flags & 0x0002)) {
            act->set("this", self, false);
        }
        if (!(code.flags & 0x0008)) {
            act->set("arguments", Value(arguments), false);
        }
        for (size_t i = 0; i < code.params.size(); ++i) {
            Value a = i < args.size() ? args[i] : Value();
            uint8_t r = i < code.paramRegisters.size() ? code.paramRegisters[i] : 0;
            // Register 0 marks a parameter kept as a variable; a number beyond the registers is
            // treated the same way.
            if (r != 0 && r < ctx.registers.size()) {
                ctx.registers[r] = a;
            } else {
                act->set(code.params[i], a, caseInsensitive());
            }
        }
    } else {
        // The older function form has no flags, so this, arguments and the parameters are all
        // variables.
        act->set("this", self, false);
        act->set("arguments", Value(arguments), false);
        if (home) {
            act->set("super", makeSuper(self, home), false);
        }
        for (size_t i = 0; i < code.params.size(); ++i) {
            // Missing arguments become undefined locals, so the name does not reach a variable of
            // an outer scope.
            act->set(code.params[i], i < args.size() ? args[i] : Value(), caseInsensitive());
        }
    }
    // The body must lie within its block before a pointer into it is made.
    if (code.start + code.length > code.block->size()) {
        return {};
    }
    execute(ctx, code.block->data() + code.start, code.length);
    // The result comes from the context, where it stays undefined without a return; the value of
    // execute() itself is empty.
    return ctx.returnValue;
}

Value Avm1::construct(const Value& ctor, std::vector<Value>& args) {
    if (!ctor.isObject() || !ctor.o->isFunction()) {
        return {};
    }
    Value protoV = getMember(ctor, "prototype");
    Object* obj = heap_.make(Object::Kind::Plain, protoV.isObject() ? protoV.o : objectProto_);
    // An object made directly from the array prototype becomes an array, so setMember() keeps its
    // length in step with its elements.
    if (protoV.isObject() && protoV.o == arrayProto_) {
        obj->kind = Object::Kind::Array;
    }
    obj->set("__constructor__", ctor, false);
    // The object is new and has no other property, so the last one is the one just set. It is
    // hidden from enumeration.
    obj->props.back().dontEnum = true;
    Value r = callFunction(ctor.o, Value(obj), args, nullptr, obj->proto);
    // A constructor that returns an object replaces the new one; other results are ignored.
    return r.isObject() ? r : Value(obj);
}

// ---------------------------------------------------------------- operators

bool Avm1::looseEquals(const Value& a, const Value& b) {
    using T = Value::Type;
    // Equal types compare directly: NaN differs from itself, and objects are equal when they are
    // the same object.
    if (a.type == b.type) {
        switch (a.type) {
            case T::Undefined:
            case T::Null:
                return true;
            case T::Bool:
                return a.b == b.b;
            case T::Number:
                return a.n == b.n;
            case T::String:
                return a.s == b.s;
            case T::Object:
                return a.o == b.o;
        }
    }
    if (a.isNullish() && b.isNullish()) {
        return true;
    }
    // Undefined and null equal each other and nothing else, so undefined == 0 is false even where
    // undefined counts as 0 in sums.
    if (a.isNullish() || b.isNullish()) {
        return false;
    }
    if ((a.isNumber() && b.isString()) || (a.isString() && b.isNumber())) {
        return toNumber(a) == toNumber(b);
    }
    // A boolean is replaced by 1 or 0 and compared again: true == "1" becomes 1 == "1", which is
    // true. Each such step removes a boolean, so the recursion ends.
    if (a.type == T::Bool) {
        return looseEquals(Value(a.b ? 1.0 : 0.0), b);
    }
    if (b.type == T::Bool) {
        return looseEquals(a, Value(b.b ? 1.0 : 0.0));
    }
    // An object whose valueOf gives no primitive equals no primitive.
    if (a.isObject() && !b.isObject()) {
        Value pa = toPrimitive(a);
        return !pa.isObject() && looseEquals(pa, b);
    }
    if (b.isObject() && !a.isObject()) {
        Value pb = toPrimitive(b);
        return !pb.isObject() && looseEquals(a, pb);
    }
    return false;
}

// Gives undefined when a side is no number, which keeps "not comparable" apart from false. Two
// texts compare by their bytes, so "10" is less than "9"; a text beside a number is converted.
Value Avm1::compareLess(const Value& a, const Value& b) {
    Value pa = toPrimitive(a), pb = toPrimitive(b);
    if (pa.isString() && pb.isString()) {
        return Value(pa.s < pb.s);
    }
    double x = toNumber(pa), y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y)) {
        return {};
    }
    return Value(x < y);
}

// Cuts the result at kMaxStringBytes. The first text is cut before the room for the second is
// worked out, so the subtraction cannot wrap around.
std::string Avm1::joined(const std::string& a, const std::string& b) {
    std::string out = a.substr(0, kMaxStringBytes);
    out.append(b, 0, kMaxStringBytes - out.size());
    chargeText(out.size());
    return out;
}

// Adds up the bytes of the texts built, not those still in use, so a loop that keeps joining short
// texts is ended as well as one that doubles a long one.
void Avm1::chargeText(size_t bytes) {
    textBytes_ += bytes;
    if (textBytes_ > kTextBytesPerFrame) {
        throw ScriptAbort{};
    }
}

Value Avm1::add2(const Value& a, const Value& b) {
    // Flash Player calls the right operand's valueOf first up to SWF 8 and the left one's first
    // in later movies (the reference movies of both kinds show it)
    Value pa, pb;
    if (version_ <= 8) {
        pb = toPrimitive(b);
        pa = toPrimitive(a);
    } else {
        pa = toPrimitive(a);
        pb = toPrimitive(b);
    }
    // Decided after both conversions: 1 + "2" gives "12", while two numbers are added. An object
    // that stayed an object becomes NaN unless the other side is text.
    if (pa.isString() || pb.isString()) {
        return Value(joined(toString(pa), toString(pb)));
    }
    return Value(toNumber(pa) + toNumber(pb));
}

// ---------------------------------------------------------------- execution

void Avm1::run(const swf::DoAction& code, Object* clipObject) {
    if (!code.code || !clipObject || !clipObject->clip) {
        return;
    }
    scriptStart_ = steps_;
    Context ctx(*this);
    ctx.block = code.code;
    // Both start at the same clip, but execute() needs base to notice that the script's own clip
    // was removed, even after the target has moved elsewhere.
    ctx.target = ctx.base = ClipHandle::of(clipObject->clip);
    ctx.scope.push_back(clipObject);
    ctx.self = Value(clipObject);
    guarded([&] { execute(ctx, code.code->data(), code.code->size()); });
}

// Calls a method by name if the clip's object has or inherits one; a missing method is no error.
void Avm1::runMethod(Object* self, const char* name) {
    if (!self || !self->clip) {
        return;
    }
    scriptStart_ = steps_;
    Value fn = getMember(Value(self), name);
    if (fn.isObject() && fn.o->isFunction()) {
        std::vector<Value> none;
        guarded([&] { callFunction(fn.o, Value(self), none, self->clip); });
    }
}

// Runs a piece of script and lets neither a script throw nor an abort past this point. Turning the
// thrown value into text may run script code that throws in turn, which is why the message is
// built inside another guarded().
void Avm1::guarded(const std::function<void()>& script) {
    try {
        script();
    } catch (const ScriptThrow& t) {
        // an uncaught throw ends this script only; Flash Player logs it like this
        guarded([&] { player_.trace("Warning: Uncaught exception, " + toString(t.value)); });
    } catch (const ScriptAbort&) {
        // the script ends here, silently
    }
}

Value Avm1::execute(Context& ctx, const uint8_t* code, size_t length) {
    // Built on the first call and shared by all later ones.
    static const auto handlers = actionHandlers();
    size_t pc = 0;
    while (!ctx.returned) {
        std::optional<swf::Action> a = swf::readAction(code, length, pc);
        // The block ends when no action can be read, at an End action, or when charge() refuses
        // the step.
        if (!a || a->code == swf::ActionCode::End || !charge(1)) {
            break;
        }
        // Noted before the action, since the test below needs to know that the action itself
        // removed the clip.
        bool baseAlive = ctx.base.get() != nullptr;
        // next is set to the following action before the handler runs. A handler moves execution
        // by changing it, and pc takes it over afterwards.
        Step s{a->code, code, length, a->next, swf::BitReader(a->payload, a->payloadSize)};
        if (Handler h = handlers[size_t(a->code)]) {
            try {
                (this->*h)(ctx, s);
            } catch (const swf::ParseError&) {
                break;  // a damaged action ends the block
            }
        }
        // an action that removed the script's own clip, acting on that clip, ends the script
        bool removedItself =
            baseAlive && !ctx.base.get() && ctx.target.object() == ctx.base.object();
        if (s.stop || removedItself) {
            break;
        }
        pc = s.next;
    }
    return {};
}

// Unknown actions have no handler and are skipped.
std::array<Avm1::Handler, 256> Avm1::actionHandlers() {
    // The braces set the entries to null, which is how execute() recognises an action without a
    // handler.
    std::array<Handler, 256> t{};
    t[uint8_t(swf::ActionCode::NextFrame)] = &Avm1::actionNextFrame;
    t[uint8_t(swf::ActionCode::PreviousFrame)] = &Avm1::actionPreviousFrame;
    t[uint8_t(swf::ActionCode::Play)] = &Avm1::actionPlay;
    t[uint8_t(swf::ActionCode::Stop)] = &Avm1::actionStop;
    t[uint8_t(swf::ActionCode::ToggleQuality)] = &Avm1::actionToggleQuality;
    t[uint8_t(swf::ActionCode::StopSounds)] = &Avm1::actionToggleQuality;
    t[uint8_t(swf::ActionCode::Add)] = &Avm1::actionAdd;
    t[uint8_t(swf::ActionCode::Subtract)] = &Avm1::actionSubtract;
    t[uint8_t(swf::ActionCode::Multiply)] = &Avm1::actionMultiply;
    t[uint8_t(swf::ActionCode::Divide)] = &Avm1::actionDivide;
    t[uint8_t(swf::ActionCode::Equals)] = &Avm1::actionEquals;
    t[uint8_t(swf::ActionCode::Less)] = &Avm1::actionLess;
    t[uint8_t(swf::ActionCode::And)] = &Avm1::actionAnd;
    t[uint8_t(swf::ActionCode::Or)] = &Avm1::actionOr;
    t[uint8_t(swf::ActionCode::Not)] = &Avm1::actionNot;
    t[uint8_t(swf::ActionCode::StringEquals)] = &Avm1::actionStringEquals;
    t[uint8_t(swf::ActionCode::StringLength)] = &Avm1::actionStringLength;
    t[uint8_t(swf::ActionCode::MbStringLength)] = &Avm1::actionStringLength;
    t[uint8_t(swf::ActionCode::StringExtract)] = &Avm1::actionStringExtract;
    t[uint8_t(swf::ActionCode::MbStringExtract)] = &Avm1::actionStringExtract;
    t[uint8_t(swf::ActionCode::Pop)] = &Avm1::actionPop;
    t[uint8_t(swf::ActionCode::ToInteger)] = &Avm1::actionToInteger;
    t[uint8_t(swf::ActionCode::GetVariable)] = &Avm1::actionGetVariable;
    t[uint8_t(swf::ActionCode::SetVariable)] = &Avm1::actionSetVariable;
    t[uint8_t(swf::ActionCode::SetTarget2)] = &Avm1::actionSetTarget2;
    t[uint8_t(swf::ActionCode::StringAdd)] = &Avm1::actionStringAdd;
    t[uint8_t(swf::ActionCode::GetProperty)] = &Avm1::actionGetProperty;
    t[uint8_t(swf::ActionCode::SetProperty)] = &Avm1::actionSetProperty;
    t[uint8_t(swf::ActionCode::CloneSprite)] = &Avm1::actionCloneSprite;
    t[uint8_t(swf::ActionCode::RemoveSprite)] = &Avm1::actionRemoveSprite;
    t[uint8_t(swf::ActionCode::Trace)] = &Avm1::actionTrace;
    t[uint8_t(swf::ActionCode::StartDrag)] = &Avm1::actionStartDrag;
    t[uint8_t(swf::ActionCode::EndDrag)] = &Avm1::actionEndDrag;
    t[uint8_t(swf::ActionCode::StringLess)] = &Avm1::actionStringLess;
    t[uint8_t(swf::ActionCode::Throw)] = &Avm1::actionThrow;
    t[uint8_t(swf::ActionCode::CastOp)] = &Avm1::actionCastOp;
    t[uint8_t(swf::ActionCode::ImplementsOp)] = &Avm1::actionImplementsOp;
    t[uint8_t(swf::ActionCode::RandomNumber)] = &Avm1::actionRandomNumber;
    t[uint8_t(swf::ActionCode::CharToAscii)] = &Avm1::actionCharToAscii;
    t[uint8_t(swf::ActionCode::MbCharToAscii)] = &Avm1::actionCharToAscii;
    t[uint8_t(swf::ActionCode::AsciiToChar)] = &Avm1::actionAsciiToChar;
    t[uint8_t(swf::ActionCode::MbAsciiToChar)] = &Avm1::actionAsciiToChar;
    t[uint8_t(swf::ActionCode::GetTime)] = &Avm1::actionGetTime;
    t[uint8_t(swf::ActionCode::Delete)] = &Avm1::actionDelete;
    t[uint8_t(swf::ActionCode::Delete2)] = &Avm1::actionDelete2;
    t[uint8_t(swf::ActionCode::DefineLocal)] = &Avm1::actionDefineLocal;
    t[uint8_t(swf::ActionCode::DefineLocal2)] = &Avm1::actionDefineLocal2;
    t[uint8_t(swf::ActionCode::CallFunction)] = &Avm1::actionCallFunction;
    t[uint8_t(swf::ActionCode::Return)] = &Avm1::actionReturn;
    t[uint8_t(swf::ActionCode::Modulo)] = &Avm1::actionModulo;
    t[uint8_t(swf::ActionCode::NewObject)] = &Avm1::actionNewObject;
    t[uint8_t(swf::ActionCode::InitArray)] = &Avm1::actionInitArray;
    t[uint8_t(swf::ActionCode::InitObject)] = &Avm1::actionInitObject;
    t[uint8_t(swf::ActionCode::TypeOf)] = &Avm1::actionTypeOf;
    t[uint8_t(swf::ActionCode::TargetPath)] = &Avm1::actionTargetPath;
    t[uint8_t(swf::ActionCode::Enumerate)] = &Avm1::actionEnumerate;
    t[uint8_t(swf::ActionCode::Enumerate2)] = &Avm1::actionEnumerate;
    t[uint8_t(swf::ActionCode::Add2)] = &Avm1::actionAdd2;
    t[uint8_t(swf::ActionCode::Less2)] = &Avm1::actionLess2;
    t[uint8_t(swf::ActionCode::Greater)] = &Avm1::actionGreater;
    t[uint8_t(swf::ActionCode::Equals2)] = &Avm1::actionEquals2;
    t[uint8_t(swf::ActionCode::StrictEquals)] = &Avm1::actionStrictEquals;
    t[uint8_t(swf::ActionCode::StringGreater)] = &Avm1::actionStringGreater;
    t[uint8_t(swf::ActionCode::ToNumber)] = &Avm1::actionToNumber;
    t[uint8_t(swf::ActionCode::ToString)] = &Avm1::actionToString;
    t[uint8_t(swf::ActionCode::PushDuplicate)] = &Avm1::actionPushDuplicate;
    t[uint8_t(swf::ActionCode::StackSwap)] = &Avm1::actionStackSwap;
    t[uint8_t(swf::ActionCode::GetMember)] = &Avm1::actionGetMember;
    t[uint8_t(swf::ActionCode::SetMember)] = &Avm1::actionSetMember;
    t[uint8_t(swf::ActionCode::Increment)] = &Avm1::actionIncrement;
    t[uint8_t(swf::ActionCode::Decrement)] = &Avm1::actionDecrement;
    t[uint8_t(swf::ActionCode::CallMethod)] = &Avm1::actionCallMethod;
    t[uint8_t(swf::ActionCode::NewMethod)] = &Avm1::actionCallMethod;
    t[uint8_t(swf::ActionCode::InstanceOf)] = &Avm1::actionInstanceOf;
    // The six bit operations share one handler; the step carries the action code, so it can tell
    // them apart.
    t[uint8_t(swf::ActionCode::BitAnd)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::BitOr)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::BitXor)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::BitLShift)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::BitRShift)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::BitURShift)] = &Avm1::actionBitAnd;
    t[uint8_t(swf::ActionCode::Extends)] = &Avm1::actionExtends;
    t[uint8_t(swf::ActionCode::GotoFrame)] = &Avm1::actionGotoFrame;
    t[uint8_t(swf::ActionCode::GetUrl)] = &Avm1::actionGetUrl;
    t[uint8_t(swf::ActionCode::GetUrl2)] = &Avm1::actionGetUrl;
    t[uint8_t(swf::ActionCode::StoreRegister)] = &Avm1::actionStoreRegister;
    t[uint8_t(swf::ActionCode::ConstantPool)] = &Avm1::actionConstantPool;
    t[uint8_t(swf::ActionCode::WaitForFrame)] = &Avm1::actionWaitForFrame;
    t[uint8_t(swf::ActionCode::WaitForFrame2)] = &Avm1::actionWaitForFrame2;
    t[uint8_t(swf::ActionCode::SetTarget)] = &Avm1::actionSetTarget;
    t[uint8_t(swf::ActionCode::GotoLabel)] = &Avm1::actionGotoLabel;
    t[uint8_t(swf::ActionCode::GotoFrame2)] = &Avm1::actionGotoFrame2;
    t[uint8_t(swf::ActionCode::DefineFunction2)] = &Avm1::actionDefineFunction2;
    t[uint8_t(swf::ActionCode::DefineFunction)] = &Avm1::actionDefineFunction2;
    t[uint8_t(swf::ActionCode::Try)] = &Avm1::actionTry;
    t[uint8_t(swf::ActionCode::With)] = &Avm1::actionWith;
    t[uint8_t(swf::ActionCode::Push)] = &Avm1::actionPush;
    t[uint8_t(swf::ActionCode::Jump)] = &Avm1::actionJump;
    t[uint8_t(swf::ActionCode::If)] = &Avm1::actionIf;
    t[uint8_t(swf::ActionCode::Call)] = &Avm1::actionCall;
    return t;
}

std::vector<Value> Avm1::popValues(Context& ctx, double count) {
    // a count beyond the values on the stack (a damaged block) takes only what is there
    size_t n =
        std::isnan(count) || count < 0 ? 0 : size_t(std::min(count, double(ctx.stack.size())));
    // With 3 values on the stack and a count of 5, n is 3. The top of the stack comes first in the
    // result.
    std::vector<Value> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(ctx.pop());
    }
    return out;
}

double Avm1::popNumber(Context& ctx) {
    return toNumber(ctx.pop());
}

void Avm1::pushBool(Context& ctx, bool b) {
    ctx.push(Value(b));
}

// Takes a clip object directly and reads text or a number as a path from the current target. Other
// values, and a clip object whose clip is gone, give null.
Clip* Avm1::clipArg(Context& ctx, const Value& v) {
    if (Clip* c = clipOf(v)) {
        return c;
    }
    if (v.isString() || v.isNumber()) {
        return clipOf(resolveTarget(ctx, toString(v)));
    }
    return nullptr;
}

void Avm1::installBuiltins() {
    // Made first because the other prototypes chain to it; its own null prototype ends every
    // lookup that reaches it.
    objectProto_ = heap_.make(Object::Kind::Plain, nullptr);
    functionProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    arrayProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    clipProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    stringProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    numberProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    booleanProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    global_ = heap_.make(Object::Kind::Plain, objectProto_);
    // Comes last, since newNative() and newArray() take their prototypes from the members set
    // above.
    installGlobals(*this);
}

}  // namespace tavo::movie
