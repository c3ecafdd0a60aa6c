#include "movie/player/Avm1.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"
#include "movie/swf/BitReader.h"

namespace tavo::movie {

namespace {

struct ScriptThrow {
    Value value;
};

constexpr const char* kClipProps[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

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

double twipsToPx(double t) {
    return t / 20.0;
}

// Texts a script builds are capped, so doubling a string in a loop cannot eat the memory.
constexpr size_t kMaxStringBytes = size_t(1) << 20;

std::string joined(const std::string& a, const std::string& b) {
    std::string out = a.substr(0, kMaxStringBytes);
    out.append(b, 0, kMaxStringBytes - out.size());
    return out;
}

}  // namespace

struct Avm1::Context {
    std::vector<Object*> scope;  // outermost first; global is searched after all of them
    Clip* target = nullptr;
    Value self;
    std::vector<Value> registers = std::vector<Value>(4);
    std::vector<std::string> constants;
    Object* activation = nullptr;
    std::vector<Value> stack;
    std::shared_ptr<const std::vector<uint8_t>> block;
    bool returned = false;
    Value returnValue;

    Value pop() {
        if (stack.empty()) {
            return {};
        }
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    void push(Value v) {
        if (stack.size() < kMaxStack) {
            stack.push_back(std::move(v));
        }
    }
};

void installGlobals(Avm1& vm);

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

std::vector<Object*> Avm1::roots() const {
    return {global_, objectProto_, functionProto_, arrayProto_, clipProto_, stringProto_};
}

Object* Avm1::newNative(NativeFn fn) {
    Object* f = heap_.make(Object::Kind::Function, functionProto_);
    f->native = std::move(fn);
    return f;
}

Object* Avm1::newArray(const std::vector<Value>& items) {
    Object* a = heap_.make(Object::Kind::Array, arrayProto_);
    for (size_t i = 0; i < items.size(); ++i) {
        a->props.push_back({std::to_string(i), items[i]});
    }
    a->props.push_back({"length", Value(double(items.size())), true});
    return a;
}

size_t Avm1::arrayLength(Avm1& vm, Object* a) {
    const Object::Property* p = a->find("length", false);
    if (!p) {
        return 0;
    }
    double n = vm.toNumber(p->value);
    return n > 0 && n < 1e7 ? size_t(n) : 0;
}

void Avm1::arrayPush(Object* a, const Value& v) {
    size_t n = arrayLength(*this, a);
    a->set(std::to_string(n), v, false);
    a->set("length", Value(double(n + 1)), false);
}

Object* Avm1::makeClipObject(Clip& clip) {
    Object* o = heap_.make(Object::Kind::Clip, clipProto_);
    o->clip = &clip;
    return o;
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
            return p.isObject() ? NAN : toNumber(p);
        }
    }
    return NAN;
}

int32_t Avm1::toInt32(const Value& v) {
    double n = toNumber(v);
    if (!std::isfinite(n)) {
        return 0;
    }
    double m = std::fmod(std::trunc(n), 4294967296.0);
    if (m < 0) {
        m += 4294967296.0;
    }
    return int32_t(uint32_t(m));
}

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
            return version_ >= 7 ? "undefined" : "";
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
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
        return o->clip ? targetPath(*o->clip) : "";
    }
    if (o->isFunction()) {
        return "[type Function]";
    }
    Value ts = getMember(v, "toString");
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
                return v.o->clip && v.o->clip->kind == Clip::Kind::EditText ? "object"
                                                                            : "movieclip";
            }
            return v.o->isFunction() ? "function" : "object";
    }
    return "undefined";
}

// ---------------------------------------------------------------- members

namespace {

double rgbNumber(const swf::Rgba& c) {
    return double(c.r << 16 | c.g << 8 | c.b);
}

swf::Rgba rgbOf(int32_t n) {
    return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
}

}  // namespace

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
        return Value(box.textColor ? rgbNumber(*box.textColor) : 0.0);
    }
    return std::nullopt;
}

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
            return Value(std::hypot(m.a, m.b) * 100);
        case 3:
            return Value(std::hypot(m.c, m.d) * 100);
        case 4:
            return Value(double(c.frame + 1));
        case 5:
        case 12:
            return Value(double(c.frameCount()));
        case 6:
            return Value(c.colorTransform.am * 100);
        case 7:
            return Value(c.visible);
        case 8:
        case 9:
            return Value(0.0);
        case 10:
            return Value(std::atan2(m.b, m.a) * 180 / M_PI);
        case 11: {
            std::string path;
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
        default:
            return Value(0.0);
    }
}

void Avm1::setClipProperty(Clip& c, int index, const Value& v) {
    double n = toNumber(v);
    swf::Matrix& m = c.matrix;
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
                double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
                double r = n * M_PI / 180;
                m.a = sx * std::cos(r);
                m.b = sx * std::sin(r);
                m.c = -sy * std::sin(r);
                m.d = sy * std::cos(r);
            }
            break;
        case 13:
            c.name = toString(v);
            break;
        default:
            break;
    }
}

Value Avm1::getMember(const Value& target, const std::string& name) {
    bool ci = caseInsensitive();
    if (target.isString()) {
        if (name == "length") {
            return Value(double(target.s.size()));
        }
        return getMember(Value(stringProto_), name);
    }
    if (!target.isObject()) {
        return {};
    }
    Object* o = target.o;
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
        if (Object::Property* prop = p->find(name, ci)) {
            if (prop->getter) {
                std::vector<Value> none;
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
        if (p == o && o->isFunction() && name == "prototype") {
            break;
        }
    }
    return {};
}

void Avm1::setMember(const Value& target, const std::string& name, const Value& v) {
    if (!target.isObject()) {
        return;
    }
    bool ci = caseInsensitive();
    Object* o = target.o;
    if (Clip* c = o->clip) {
        int idx = clipPropIndex(name);
        if (idx >= 0) {
            setClipProperty(*c, idx, v);
            return;
        }
        if (c->kind == Clip::Kind::EditText) {
            if (sameName(name, "text", ci)) {
                c->text = toString(v);
                if (!c->variable.empty() && c->parent) {
                    setVariable(c->variable, *c->parent, Value(c->text));
                }
                return;
            }
            if (sameName(name, "variable", ci)) {
                c->variable = v.isNullish() ? "" : toString(v);
                player_.bindTextField(*c);
                return;
            }
            if (setTextBoxProperty(c->box, name, v)) {
                return;
            }
        }
    }
    for (Object* p = o; p; p = p->proto) {
        if (Object::Property* prop = p->find(name, ci)) {
            if (prop->setter) {
                std::vector<Value> args{v};
                call(Value(prop->setter), target, args);
                return;
            }
            if (prop->getter) {
                return;  // read-only virtual property
            }
            break;
        }
    }
    o->set(name, v, ci);
    if (o->kind == Object::Kind::Array) {
        size_t index;
        if (isIndex(name, index) && index >= arrayLength(*this, o)) {
            o->set("length", Value(double(index + 1)), false);
        } else if (name == "length") {
            size_t n = arrayLength(*this, o);
            std::erase_if(o->props, [&](const Object::Property& p) {
                size_t i;
                return isIndex(p.name, i) && i >= n;
            });
            o->invalidateIndex();
        }
    }
}

// ---------------------------------------------------------------- variables and paths

Value Avm1::lookupScope(Context& ctx, const std::string& name, bool& found) {
    found = true;
    bool ci = caseInsensitive();
    if (sameName(name, "this", ci)) {
        return ctx.self;
    }
    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend(); ++it) {
        Object* s = *it;
        Value sv(s);
        if (s->clip) {
            if (clipPropIndex(name) >= 0 || sameName(name, "_parent", true) ||
                sameName(name, "_root", true) || sameName(name, "_level0", true)) {
                return getMember(sv, name);
            }
        }
        for (Object* p = s; p; p = p->proto) {
            if (p->find(name, ci)) {
                return getMember(sv, name);
            }
            if (Clip* c = p->clip) {
                for (auto& [d, child] : c->children) {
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
    for (Object* p = global_; p; p = p->proto) {
        if (p->find(name, ci)) {
            return getMember(Value(global_), name);
        }
    }
    found = false;
    return {};
}

Value Avm1::resolveTarget(Context& ctx, const std::string& path) {
    if (path.find("//") != std::string::npos) {
        return {};
    }
    if (path.empty()) {
        return ctx.target && ctx.target->object ? Value(ctx.target->object) : Value();
    }
    Value cur = ctx.target && ctx.target->object ? Value(ctx.target->object) : Value();
    size_t i = 0;
    bool first = true;
    if (path[0] == '/') {
        cur = Value(player_.root().object);
        i = 1;
        first = false;
    }
    while (i < path.size()) {
        size_t j = path.find_first_of("/.:", i);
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

bool Avm1::resolvePath(Context& ctx, const std::string& path, Value& owner, std::string& last) {
    size_t colon = path.rfind(':');
    if (colon != std::string::npos) {
        owner = resolveTarget(ctx, path.substr(0, colon));
        last = path.substr(colon + 1);
        return true;
    }
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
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
    size_t dot = path.rfind('.');
    std::string head = path.substr(0, dot);
    last = path.substr(dot + 1);
    size_t firstEnd = head.find('.');
    std::string first = head.substr(0, firstEnd);
    std::string rest = firstEnd == std::string::npos ? "" : head.substr(firstEnd + 1);
    auto walk = [&](Value v) {
        size_t i = 0;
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
        if (o.isObject() && (forWrite || hasMember(o, last))) {
            owner = o;
            return true;
        }
    }
    return false;
}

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
    if (name.find('/') != std::string::npos) {
        return resolveTarget(ctx, name);
    }
    bool found;
    return lookupScope(ctx, name, found);
}

void Avm1::setVariableIn(Context& ctx, const std::string& name, const Value& v) {
    bool pathLike = name.find_first_of(":/") != std::string::npos;
    bool dotted = !pathLike && name.find('.') != std::string::npos && name[0] != '.';
    Value owner;
    std::string last;
    if (dotted) {
        if (resolveDotted(ctx, name, owner, last, true)) {
            setMember(owner, last, v);
        }
        return;
    }
    if (resolvePath(ctx, name, owner, last)) {
        setMember(owner, last, v);
        return;
    }
    bool ci = caseInsensitive();
    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend(); ++it) {
        for (Object* p = *it; p; p = p->proto) {
            if (p->find(name, ci)) {
                setMember(Value(*it), name, v);
                return;
            }
        }
    }
    if (!ctx.scope.empty()) {
        setMember(Value(ctx.scope.front()), name, v);
    }
}

Value Avm1::getVariable(const std::string& path, Clip& base) {
    Context ctx;
    ctx.target = &base;
    if (base.object) {
        ctx.scope.push_back(base.object);
        ctx.self = Value(base.object);
    }
    return getVariableIn(ctx, path);
}

void Avm1::setVariable(const std::string& path, Clip& base, const Value& v) {
    Context ctx;
    ctx.target = &base;
    if (base.object) {
        ctx.scope.push_back(base.object);
        ctx.self = Value(base.object);
    }
    setVariableIn(ctx, path, v);
}

// ---------------------------------------------------------------- calls

Value Avm1::call(const Value& fn, const Value& self, std::vector<Value>& args) {
    if (!fn.isObject() || !fn.o->isFunction()) {
        return {};
    }
    return callFunction(fn.o, self, args, nullptr);
}

Value Avm1::callFunction(Object* fn, const Value& self, std::vector<Value>& args, Clip* target) {
    if (callDepth_ >= kMaxCallDepth || budgetExhausted()) {
        return {};
    }
    ++callDepth_;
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
    Context ctx;
    ctx.block = code.block;
    ctx.constants = code.constants;
    ctx.scope = fn->scope;
    ctx.target = fn->definedIn ? fn->definedIn : target;
    ctx.self = self;
    Object* act = heap_.make(Object::Kind::Plain, nullptr);
    ctx.activation = act;
    ctx.scope.push_back(act);
    Object* arguments = newArray(args);
    if (code.v2) {
        ctx.registers.assign(std::max<size_t>(code.registerCount, 1), Value());
        size_t reg = 1;
        auto preload = [&](uint16_t flag, const Value& v) {
            if ((code.flags & flag) && reg < ctx.registers.size()) {
                ctx.registers[reg++] = v;
            }
        };
        preload(0x0001, self);
        preload(0x0004, Value(arguments));
        preload(0x0010, Value());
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
            if (r != 0 && r < ctx.registers.size()) {
                ctx.registers[r] = a;
            } else {
                act->set(code.params[i], a, caseInsensitive());
            }
        }
    } else {
        act->set("this", self, false);
        act->set("arguments", Value(arguments), false);
        for (size_t i = 0; i < code.params.size(); ++i) {
            act->set(code.params[i], i < args.size() ? args[i] : Value(), caseInsensitive());
        }
    }
    if (code.start + code.length > code.block->size()) {
        return {};
    }
    execute(ctx, code.block->data() + code.start, code.length);
    return ctx.returnValue;
}

Value Avm1::construct(const Value& ctor, std::vector<Value>& args) {
    if (!ctor.isObject() || !ctor.o->isFunction()) {
        return {};
    }
    Value protoV = getMember(ctor, "prototype");
    Object* obj = heap_.make(Object::Kind::Plain, protoV.isObject() ? protoV.o : objectProto_);
    if (protoV.isObject() && protoV.o == arrayProto_) {
        obj->kind = Object::Kind::Array;
    }
    obj->set("__constructor__", ctor, false);
    obj->props.back().dontEnum = true;
    Value r = callFunction(ctor.o, Value(obj), args, nullptr);
    return r.isObject() ? r : Value(obj);
}

// ---------------------------------------------------------------- operators

bool Avm1::looseEquals(const Value& a, const Value& b) {
    using T = Value::Type;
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
    if (a.isNullish() || b.isNullish()) {
        return false;
    }
    if ((a.isNumber() && b.isString()) || (a.isString() && b.isNumber())) {
        return toNumber(a) == toNumber(b);
    }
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

Value Avm1::add2(const Value& a, const Value& b) {
    Value pb = toPrimitive(b);  // Flash converts the right operand first
    Value pa = toPrimitive(a);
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
    Context ctx;
    ctx.block = code.code;
    ctx.target = clipObject->clip;
    ctx.scope.push_back(clipObject);
    ctx.self = Value(clipObject);
    try {
        execute(ctx, code.code->data(), code.code->size());
    } catch (const ScriptThrow&) {
        // an uncaught throw ends this script only
    }
}

Value Avm1::execute(Context& ctx, const uint8_t* code, size_t length) {
    using swf::BitReader;
    size_t pc = 0;
    auto popNum = [&] { return toNumber(ctx.pop()); };
    auto pushBool = [&](bool b) { ctx.push(version_ <= 4 ? Value(b ? 1.0 : 0.0) : Value(b)); };
    auto clipArg = [&](const Value& v) -> Clip* {
        if (Clip* c = clipOf(v)) {
            return c;
        }
        if (v.isString() || v.isNumber()) {
            return clipOf(resolveTarget(ctx, toString(v)));
        }
        return nullptr;
    };
    while (pc < length && !ctx.returned) {
        ++steps_;
        if (budgetExhausted()) {
            return {};
        }
        uint8_t op = code[pc];
        size_t len = 0;
        size_t dataAt = pc + 1;
        if (op >= 0x80) {
            if (pc + 3 > length) {
                return {};
            }
            len = size_t(code[pc + 1]) | size_t(code[pc + 2]) << 8;
            dataAt = pc + 3;
            if (dataAt + len > length) {
                return {};
            }
        }
        size_t next = dataAt + len;
        BitReader r(code + dataAt, len);
        if (op == 0) {
            break;
        }
        try {
            switch (op) {
                case 0x04:  // NextFrame
                    if (ctx.target)
                        player_.nextFrame(*ctx.target);
                    break;
                case 0x05:
                    if (ctx.target)
                        player_.prevFrame(*ctx.target);
                    break;
                case 0x06:
                    if (ctx.target)
                        ctx.target->playing = true;
                    break;
                case 0x07:
                    if (ctx.target)
                        ctx.target->playing = false;
                    break;
                case 0x08:
                case 0x09:
                    break;
                case 0x0A: {  // Add
                    double b = popNum(), a = popNum();
                    ctx.push(Value(a + b));
                    break;
                }
                case 0x0B: {
                    double b = popNum(), a = popNum();
                    ctx.push(Value(a - b));
                    break;
                }
                case 0x0C: {
                    double b = popNum(), a = popNum();
                    ctx.push(Value(a * b));
                    break;
                }
                case 0x0D: {
                    double b = popNum(), a = popNum();
                    if (b == 0 && version_ < 5) {
                        ctx.push(Value("#ERROR#"));
                    } else {
                        ctx.push(Value(a / b));
                    }
                    break;
                }
                case 0x0E: {  // Equals (numbers)
                    double b = popNum(), a = popNum();
                    pushBool(a == b);
                    break;
                }
                case 0x0F: {
                    double b = popNum(), a = popNum();
                    pushBool(a < b);
                    break;
                }
                case 0x10: {
                    Value b = ctx.pop(), a = ctx.pop();
                    pushBool(toBool(a) && toBool(b));
                    break;
                }
                case 0x11: {
                    Value b = ctx.pop(), a = ctx.pop();
                    pushBool(toBool(a) || toBool(b));
                    break;
                }
                case 0x12:
                    pushBool(!toBool(ctx.pop()));
                    break;
                case 0x13: {
                    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
                    pushBool(a == b);
                    break;
                }
                case 0x14:
                case 0x31:
                    ctx.push(Value(double(toString(ctx.pop()).size())));
                    break;
                case 0x15:
                case 0x35: {  // StringExtract(string, index 1-based, count)
                    double count = popNum(), index = popNum();
                    std::string s = toString(ctx.pop());
                    long i = std::isfinite(index) ? long(index) - 1 : 0;
                    long n = std::isfinite(count) ? long(count) : 0;
                    i = std::clamp<long>(i, 0, long(s.size()));
                    if (n < 0 || i + n > long(s.size()))
                        n = long(s.size()) - i;
                    ctx.push(Value(s.substr(size_t(i), size_t(n))));
                    break;
                }
                case 0x17:
                    ctx.pop();
                    break;
                case 0x18: {
                    double n = popNum();
                    ctx.push(Value(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0 : n)));
                    break;
                }
                case 0x1C: {  // GetVariable
                    std::string name = toString(ctx.pop());
                    ctx.push(getVariableIn(ctx, name));
                    break;
                }
                case 0x1D: {  // SetVariable
                    Value v = ctx.pop();
                    std::string name = toString(ctx.pop());
                    setVariableIn(ctx, name, v);
                    break;
                }
                case 0x20: {  // SetTarget2
                    Value t = ctx.pop();
                    Clip* c = t.isObject() ? clipOf(t) : clipArg(t);
                    if (t.isString() && t.s.empty()) {
                        c = ctx.scope.empty() || !ctx.scope.front()->clip ? nullptr
                                                                          : ctx.scope.front()->clip;
                    }
                    if (c && c->object) {
                        ctx.target = c;
                        if (!ctx.scope.empty())
                            ctx.scope.front() = c->object;
                    }
                    break;
                }
                case 0x21: {
                    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
                    ctx.push(Value(joined(a, b)));
                    break;
                }
                case 0x22: {  // GetProperty
                    int index = int(popNum());
                    Value t = ctx.pop();
                    Clip* c = t.isString() && t.s.empty() ? ctx.target : clipArg(t);
                    ctx.push(c ? getClipProperty(*c, index) : Value());
                    break;
                }
                case 0x23: {
                    Value v = ctx.pop();
                    int index = int(popNum());
                    Value t = ctx.pop();
                    Clip* c = t.isString() && t.s.empty() ? ctx.target : clipArg(t);
                    if (c)
                        setClipProperty(*c, index, v);
                    break;
                }
                case 0x24: {  // CloneSprite
                    double depth = popNum();
                    std::string name = toString(ctx.pop());
                    Clip* src = clipArg(ctx.pop());
                    if (src && src->parent && std::isfinite(depth)) {
                        // script depths count from the bottom of the timeline's own range
                        int d = int(std::clamp(depth, -16384.0, 1048575.0)) + 16384;
                        player_.createSprite(*src->parent, src->characterId, name, d);
                    }
                    break;
                }
                case 0x25: {
                    Clip* c = clipArg(ctx.pop());
                    if (c && c->scripted)
                        player_.removeClip(*c);
                    break;
                }
                case 0x26: {  // Trace
                    Value v = ctx.pop();
                    player_.trace(v.isUndefined() ? "undefined" : toString(v));
                    break;
                }
                case 0x27: {  // StartDrag: target, lock, constrain [x1 y1 x2 y2]
                    ctx.pop();
                    ctx.pop();
                    if (toBool(ctx.pop())) {
                        for (int i = 0; i < 4; ++i)
                            ctx.pop();
                    }
                    break;
                }
                case 0x28:
                    break;
                case 0x29: {
                    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
                    pushBool(a < b);
                    break;
                }
                case 0x2A:
                    throw ScriptThrow{ctx.pop()};
                case 0x2B: {  // CastOp
                    Value obj = ctx.pop();
                    ctx.pop();
                    ctx.push(obj);
                    break;
                }
                case 0x2C: {  // ImplementsOp
                    ctx.pop();
                    double n = popNum();
                    for (int i = 0; i < n && i < 256; ++i)
                        ctx.pop();
                    break;
                }
                case 0x30: {  // RandomNumber
                    double max = popNum();
                    static uint32_t seed = 12345;
                    seed = seed * 1103515245u + 12345u;
                    ctx.push(Value(max >= 1 ? double((seed >> 8) % uint32_t(max)) : 0.0));
                    break;
                }
                case 0x32:
                case 0x36: {
                    std::string s = toString(ctx.pop());
                    ctx.push(Value(s.empty() ? 0.0 : double(uint8_t(s[0]))));
                    break;
                }
                case 0x33:
                case 0x37: {
                    int c = toInt32(ctx.pop()) & 0xFF;
                    ctx.push(Value(std::string(1, char(c))));
                    break;
                }
                case 0x34:
                    ctx.push(Value(millisecondsPlayed()));
                    break;
                case 0x3A: {  // Delete
                    std::string name = toString(ctx.pop());
                    Value obj = ctx.pop();
                    pushBool(obj.isObject() && obj.o->remove(name, caseInsensitive()));
                    break;
                }
                case 0x3B: {
                    std::string name = toString(ctx.pop());
                    bool done = false;
                    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend() && !done; ++it) {
                        done = (*it)->remove(name, caseInsensitive());
                    }
                    pushBool(done);
                    break;
                }
                case 0x3C: {  // DefineLocal
                    Value v = ctx.pop();
                    std::string name = toString(ctx.pop());
                    Object* where = ctx.activation
                                        ? ctx.activation
                                        : (ctx.scope.empty() ? nullptr : ctx.scope.back());
                    if (where)
                        setMember(Value(where), name, v);
                    break;
                }
                case 0x41: {  // DefineLocal2
                    std::string name = toString(ctx.pop());
                    Object* where = ctx.activation
                                        ? ctx.activation
                                        : (ctx.scope.empty() ? nullptr : ctx.scope.back());
                    if (where && !where->find(name, caseInsensitive())) {
                        bool onProto = false;
                        for (Object* p = where->proto; p && !onProto; p = p->proto) {
                            onProto = p->find(name, caseInsensitive());
                        }
                        if (!onProto || ctx.activation) {
                            where->set(name, Value(), caseInsensitive());
                        }
                    }
                    break;
                }
                case 0x3D: {  // CallFunction
                    std::string name = toString(ctx.pop());
                    double n = popNum();
                    std::vector<Value> args;
                    for (int i = 0; i < n && i < 256; ++i)
                        args.push_back(ctx.pop());
                    Value fn = getVariableIn(ctx, name);
                    ctx.push(fn.isObject() && fn.o->isFunction()
                                 ? callFunction(fn.o, Value(), args, ctx.target)
                                 : Value());
                    break;
                }
                case 0x3E:
                    ctx.returnValue = ctx.pop();
                    ctx.returned = true;
                    break;
                case 0x3F: {
                    double b = popNum(), a = popNum();
                    ctx.push(Value(std::fmod(a, b)));
                    break;
                }
                case 0x40: {  // NewObject
                    std::string name = toString(ctx.pop());
                    double n = popNum();
                    std::vector<Value> args;
                    for (int i = 0; i < n && i < 256; ++i)
                        args.push_back(ctx.pop());
                    ctx.push(construct(getVariableIn(ctx, name), args));
                    break;
                }
                case 0x42: {  // InitArray
                    double n = popNum();
                    std::vector<Value> items;
                    for (int i = 0; i < n && i < 65536; ++i)
                        items.push_back(ctx.pop());
                    ctx.push(Value(newArray(items)));
                    break;
                }
                case 0x43: {  // InitObject
                    double n = popNum();
                    Object* o = newObject();
                    std::vector<std::pair<std::string, Value>> pairs;
                    for (int i = 0; i < n && i < 65536; ++i) {
                        Value v = ctx.pop();
                        pairs.emplace_back(toString(ctx.pop()), v);
                    }
                    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
                        o->set(it->first, it->second, caseInsensitive());
                    }
                    ctx.push(Value(o));
                    break;
                }
                case 0x44:
                    ctx.push(Value(typeOf(ctx.pop())));
                    break;
                case 0x45: {  // TargetPath
                    Value v = ctx.pop();
                    Clip* c = clipOf(v);
                    ctx.push(c ? Value(targetPath(*c)) : Value());
                    break;
                }
                case 0x46:
                case 0x55: {  // Enumerate / Enumerate2
                    Value v = ctx.pop();
                    Value obj = op == 0x46 ? getVariableIn(ctx, toString(v)) : v;
                    ctx.push(Value::null());
                    // Names come out as Flash lists them: own properties newest first, then
                    // the named children from the top depth down, then inherited ones.
                    std::vector<std::string> names;
                    for (Object* p = obj.isObject() ? obj.o : nullptr; p; p = p->proto) {
                        for (auto it = p->props.rbegin(); it != p->props.rend(); ++it) {
                            if (!it->dontEnum)
                                names.push_back(it->name);
                        }
                        if (Clip* c = p->clip) {
                            for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) {
                                if (!it->second->name.empty())
                                    names.push_back(it->second->name);
                            }
                        }
                    }
                    for (auto it = names.rbegin(); it != names.rend(); ++it) {
                        ctx.push(Value(*it));
                    }
                    break;
                }
                case 0x47: {
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(add2(a, b));
                    break;
                }
                case 0x48: {
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(compareLess(a, b));
                    break;
                }
                case 0x67: {  // Greater
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(compareLess(b, a));
                    break;
                }
                case 0x49: {
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(Value(looseEquals(a, b)));
                    break;
                }
                case 0x66: {  // StrictEquals
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(Value(a.type == b.type && looseEquals(a, b)));
                    break;
                }
                case 0x68: {
                    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
                    ctx.push(Value(a > b));
                    break;
                }
                case 0x4A:
                    ctx.push(Value(toNumber(ctx.pop())));
                    break;
                case 0x4B:
                    ctx.push(Value(toString(ctx.pop())));
                    break;
                case 0x4C: {
                    Value v = ctx.stack.empty() ? Value() : ctx.stack.back();
                    ctx.push(v);
                    break;
                }
                case 0x4D: {
                    Value b = ctx.pop(), a = ctx.pop();
                    ctx.push(b);
                    ctx.push(a);
                    break;
                }
                case 0x4E: {  // GetMember
                    Value name = ctx.pop();
                    Value obj = ctx.pop();
                    ctx.push(getMember(obj, toString(name)));
                    break;
                }
                case 0x4F: {  // SetMember
                    Value v = ctx.pop();
                    Value name = ctx.pop();
                    Value obj = ctx.pop();
                    setMember(obj, toString(name), v);
                    break;
                }
                case 0x50:
                    ctx.push(Value(popNum() + 1));
                    break;
                case 0x51:
                    ctx.push(Value(popNum() - 1));
                    break;
                case 0x52:
                case 0x53: {  // CallMethod / NewMethod
                    Value nameV = ctx.pop();
                    Value obj = ctx.pop();
                    double n = popNum();
                    std::vector<Value> args;
                    for (int i = 0; i < n && i < 256; ++i)
                        args.push_back(ctx.pop());
                    std::string name = nameV.isUndefined() ? "" : toString(nameV);
                    Value fn = name.empty() ? obj : getMember(obj, name);
                    if (op == 0x53) {
                        ctx.push(construct(fn, args));
                    } else if (fn.isObject() && fn.o->isFunction()) {
                        Value self = name.empty() ? Value() : obj;
                        ctx.push(callFunction(fn.o, self, args, ctx.target));
                    } else {
                        ctx.push(Value());
                    }
                    break;
                }
                case 0x54: {  // InstanceOf
                    Value ctor = ctx.pop();
                    Value obj = ctx.pop();
                    Value proto = getMember(ctor, "prototype");
                    bool is = false;
                    if (obj.isObject() && proto.isObject()) {
                        for (Object* p = obj.o->proto; p && !is; p = p->proto)
                            is = p == proto.o;
                    }
                    ctx.push(Value(is));
                    break;
                }
                case 0x60:
                case 0x61:
                case 0x62:
                case 0x63:
                case 0x64:
                case 0x65: {
                    int32_t b = toInt32(ctx.pop()), a = toInt32(ctx.pop());
                    double res = 0;
                    switch (op) {
                        case 0x60:
                            res = double(a & b);
                            break;
                        case 0x61:
                            res = double(a | b);
                            break;
                        case 0x62:
                            res = double(a ^ b);
                            break;
                        case 0x63:
                            res = double(int32_t(uint32_t(a) << (b & 31)));
                            break;
                        case 0x64:
                            res = double(a >> (b & 31));
                            break;
                        default:
                            res = double(uint32_t(a) >> (b & 31));
                            break;
                    }
                    ctx.push(Value(res));
                    break;
                }
                case 0x69: {  // Extends
                    Value super = ctx.pop();
                    Value sub = ctx.pop();
                    if (sub.isObject() && super.isObject()) {
                        Object* p = newObject();
                        Value sp = getMember(super, "prototype");
                        p->proto = sp.isObject() ? sp.o : objectProto_;
                        p->set("__constructor__", super, false);
                        setMember(sub, "prototype", Value(p));
                    }
                    break;
                }
                case 0x81: {  // GotoFrame
                    uint16_t f = r.u16();
                    if (ctx.target)
                        player_.gotoFrame(*ctx.target, f, false);
                    break;
                }
                case 0x83:  // GetURL: no network
                case 0x9A:
                    if (op == 0x9A) {
                        ctx.pop();
                        ctx.pop();
                    }
                    break;
                case 0x87: {  // StoreRegister
                    uint8_t reg = r.u8();
                    if (reg < ctx.registers.size()) {
                        ctx.registers[reg] = ctx.stack.empty() ? Value() : ctx.stack.back();
                    }
                    break;
                }
                case 0x88: {  // ConstantPool
                    uint16_t n = r.u16();
                    ctx.constants.clear();
                    for (uint16_t i = 0; i < n && !r.atEnd(); ++i) {
                        ctx.constants.push_back(r.cstring());
                    }
                    break;
                }
                case 0x8A: {  // WaitForFrame: every frame is loaded
                    r.u16();
                    break;
                }
                case 0x8D:
                    ctx.pop();
                    break;
                case 0x8B: {  // SetTarget
                    std::string path = r.cstring();
                    Clip* c = nullptr;
                    if (path.empty()) {
                        c = ctx.scope.empty() ? nullptr : ctx.scope.front()->clip;
                        // back to the clip the script belongs to
                        c = ctx.self.isObject() && ctx.self.o->clip ? ctx.self.o->clip : c;
                    } else {
                        c = clipOf(resolveTarget(ctx, path));
                    }
                    if (c && c->object) {
                        ctx.target = c;
                        if (!ctx.scope.empty())
                            ctx.scope.front() = c->object;
                    }
                    break;
                }
                case 0x8C: {  // GotoLabel
                    std::string label = r.cstring();
                    if (ctx.target && ctx.target->timeline) {
                        int f = ctx.target->timeline->frameOfLabel(label);
                        if (f >= 0)
                            player_.gotoFrame(*ctx.target, f, false);
                    }
                    break;
                }
                case 0x9F: {  // GotoFrame2
                    uint8_t flags = r.u8();
                    int bias = (flags & 2) ? r.u16() : 0;
                    bool play = flags & 1;
                    Value f = ctx.pop();
                    Clip* c = ctx.target;
                    int frame = -1;
                    if (f.isString()) {
                        std::string s = f.s;
                        size_t colon = s.rfind(':');
                        if (colon != std::string::npos) {
                            c = clipOf(resolveTarget(ctx, s.substr(0, colon)));
                            s = s.substr(colon + 1);
                        }
                        double n = stringToNumber(s, version_);
                        if (c && c->timeline) {
                            frame = std::isfinite(n) ? int(n) - 1 : c->timeline->frameOfLabel(s);
                        }
                    } else {
                        double n = toNumber(f);
                        frame = std::isfinite(n) ? int(n) - 1 : -1;
                    }
                    if (c && frame >= 0)
                        player_.gotoFrame(*c, frame + bias, play);
                    break;
                }
                case 0x8E:
                case 0x9B: {  // DefineFunction2 / DefineFunction
                    auto fc = std::make_shared<FunctionCode>();
                    std::string name = r.cstring();
                    uint16_t nParams = r.u16();
                    if (op == 0x8E) {
                        fc->v2 = true;
                        fc->registerCount = r.u8();
                        fc->flags = r.u16();
                        for (uint16_t i = 0; i < nParams; ++i) {
                            fc->paramRegisters.push_back(r.u8());
                            fc->params.push_back(r.cstring());
                        }
                    } else {
                        for (uint16_t i = 0; i < nParams; ++i)
                            fc->params.push_back(r.cstring());
                    }
                    uint16_t size = r.u16();
                    if (next + size > length) {
                        return {};
                    }
                    fc->block = ctx.block;
                    fc->start = size_t((code + next) - ctx.block->data());
                    fc->length = size;
                    fc->constants = ctx.constants;
                    Object* fn = heap_.make(Object::Kind::Function, functionProto_);
                    fn->code = fc;
                    fn->scope = ctx.scope;
                    fn->definedIn = ctx.target;
                    Object* proto = newObject();
                    proto->set("constructor", Value(fn), false);
                    proto->props.back().dontEnum = true;
                    fn->props.push_back({"prototype", Value(proto), true});
                    if (name.empty()) {
                        ctx.push(Value(fn));
                    } else {
                        Object* where = ctx.activation
                                            ? ctx.activation
                                            : (ctx.scope.empty() ? nullptr : ctx.scope.front());
                        if (where)
                            setMember(Value(where), name, Value(fn));
                    }
                    next += size;
                    break;
                }
                case 0x8F: {  // Try
                    uint8_t flags = r.u8();
                    uint16_t trySize = r.u16(), catchSize = r.u16(), finallySize = r.u16();
                    std::string catchName;
                    uint8_t catchReg = 0;
                    if (flags & 4)
                        catchReg = r.u8();
                    else
                        catchName = r.cstring();
                    size_t at = next;
                    if (at + size_t(trySize) + catchSize + finallySize > length)
                        return {};
                    try {
                        execute(ctx, code + at, trySize);
                    } catch (const ScriptThrow& t) {
                        if (!(flags & 1))
                            throw;
                        if (flags & 4) {
                            if (catchReg < ctx.registers.size())
                                ctx.registers[catchReg] = t.value;
                        } else {
                            setVariableIn(ctx, catchName, t.value);
                        }
                        execute(ctx, code + at + trySize, catchSize);
                    }
                    if (flags & 2)
                        execute(ctx, code + at + trySize + catchSize, finallySize);
                    next = at + trySize + catchSize + finallySize;
                    break;
                }
                case 0x94: {  // With
                    uint16_t size = r.u16();
                    Value obj = ctx.pop();
                    if (next + size > length)
                        return {};
                    if (obj.isObject() && callDepth_ < kMaxCallDepth) {
                        ++callDepth_;
                        ctx.scope.push_back(obj.o);
                        execute(ctx, code + next, size);
                        ctx.scope.pop_back();
                        --callDepth_;
                    }
                    next += size;
                    break;
                }
                case 0x96: {  // Push
                    while (!r.atEnd()) {
                        uint8_t type = r.u8();
                        switch (type) {
                            case 0:
                                ctx.push(Value(r.cstring()));
                                break;
                            case 1:
                                ctx.push(Value(double(r.f32())));
                                break;
                            case 2:
                                ctx.push(Value::null());
                                break;
                            case 3:
                                ctx.push(Value());
                                break;
                            case 4: {
                                uint8_t reg = r.u8();
                                ctx.push(reg < ctx.registers.size() ? ctx.registers[reg] : Value());
                                break;
                            }
                            case 5:
                                ctx.push(Value(r.u8() != 0));
                                break;
                            case 6:
                                ctx.push(Value(r.f64()));
                                break;
                            case 7:
                                ctx.push(Value(double(r.s32())));
                                break;
                            case 8:
                            case 9: {
                                size_t i = type == 8 ? r.u8() : r.u16();
                                ctx.push(i < ctx.constants.size() ? Value(ctx.constants[i])
                                                                  : Value());
                                break;
                            }
                            default:
                                throw swf::ParseError("bad push type");
                        }
                    }
                    break;
                }
                case 0x99: {  // Jump
                    int16_t off = r.s16();
                    long to = long(next) + off;
                    if (to < 0 || size_t(to) > length)
                        return {};
                    next = size_t(to);
                    break;
                }
                case 0x9D: {  // If
                    int16_t off = r.s16();
                    if (toBool(ctx.pop())) {
                        long to = long(next) + off;
                        if (to < 0 || size_t(to) > length)
                            return {};
                        next = size_t(to);
                    }
                    break;
                }
                case 0x9E: {  // Call: run the frame's actions
                    Value f = ctx.pop();
                    Clip* c = ctx.target;
                    std::string s = toString(f);
                    size_t colon = s.rfind(':');
                    if (colon != std::string::npos) {
                        c = clipOf(resolveTarget(ctx, s.substr(0, colon)));
                        s = s.substr(colon + 1);
                    }
                    if (c && c->timeline && c->object) {
                        double n = stringToNumber(s, version_);
                        int frame = std::isfinite(n) ? int(n) - 1 : c->timeline->frameOfLabel(s);
                        if (frame >= 0 && frame < c->frameCount() && callDepth_ < kMaxCallDepth) {
                            for (const auto& tag : c->timeline->frames[size_t(frame)].tags) {
                                if (auto* a = std::get_if<swf::DoAction>(&tag)) {
                                    Context sub;
                                    sub.block = a->code;
                                    sub.target = c;
                                    sub.scope.push_back(c->object);
                                    sub.self = Value(c->object);
                                    ++callDepth_;
                                    execute(sub, a->code->data(), a->code->size());
                                    --callDepth_;
                                }
                            }
                        }
                    }
                    break;
                }
                default:
                    break;  // unknown actions are skipped
            }
        } catch (const swf::ParseError&) {
            return {};  // a damaged action ends the block
        }
        pc = next;
    }
    return {};
}

void Avm1::installBuiltins() {
    objectProto_ = heap_.make(Object::Kind::Plain, nullptr);
    functionProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    arrayProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    clipProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    stringProto_ = heap_.make(Object::Kind::Plain, objectProto_);
    global_ = heap_.make(Object::Kind::Plain, objectProto_);
    installGlobals(*this);
}

}  // namespace tavo::movie
