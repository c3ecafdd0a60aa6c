// Actions on the stack, variables, registers and objects.

#include <algorithm>
#include <cmath>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

// Action handlers that move values between the stack, variables, registers and object properties.
// Operands are popped in reverse of the order in which the script pushed them, and results go back
// through ctx.push. Names are looked up through getVariableIn and setVariableIn, while local
// definitions go to the activation object or, outside a function, to the innermost scope object.
// actionConstantPool fills the list that later actionPush runs index into, so it has to come first
// in a block that uses pool entries.
void Avm1::actionPop(Context& ctx, Step& s) {
    ctx.pop();
}

void Avm1::actionGetVariable(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    ctx.push(getVariableIn(ctx, name));
}

void Avm1::actionSetVariable(Context& ctx, Step& s) {
    Value v = ctx.pop();
    std::string name = toString(ctx.pop());
    setVariableIn(ctx, name, v);
}

void Avm1::actionCastOp(Context& ctx, Step& s) {
    // catch (e:Type) blocks test the thrown value this way: the object, or null
    Value obj = ctx.pop();
    // The object lies on top here and the constructor below it, the reverse of actionInstanceOf.
    Value ctor = ctx.pop();
    ctx.push(isInstanceOf(obj, ctor) ? obj : Value::null());
}

void Avm1::actionImplementsOp(Context& ctx, Step& s) {
    ctx.pop();
    // The interface list is taken off only to keep the stack level; nothing is recorded, so
    // isInstanceOf goes by prototypes alone.
    popValues(ctx, popNumber(ctx));
}

void Avm1::actionDelete(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    Value obj = ctx.pop();
    pushBool(ctx, obj.isObject() && obj.o->remove(name, caseInsensitive()));
}

void Avm1::actionDelete2(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    bool done = false;
    // The search runs from the innermost scope outwards and stops at the first object that gives
    // up the name, so an outer variable of the same name survives.
    for (auto it = ctx.scope.rbegin(); it != ctx.scope.rend() && !done; ++it) {
        done = (*it)->remove(name, caseInsensitive());
    }
    pushBool(ctx, done);
}

void Avm1::actionDefineLocal(Context& ctx, Step& s) {
    Value v = ctx.pop();
    std::string name = toString(ctx.pop());
    Object* where =
        ctx.activation ? ctx.activation : (ctx.scope.empty() ? nullptr : ctx.scope.back());
    if (where)
        setMember(Value(where), name, v);
}

void Avm1::actionDefineLocal2(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    Object* where =
        ctx.activation ? ctx.activation : (ctx.scope.empty() ? nullptr : ctx.scope.back());
    // A declaration without a value must not wipe an existing one: after x = 5, var x leaves 5.
    if (where && !where->find(name, caseInsensitive())) {
        bool onProto = false;
        for (Object* p = where->proto; p && !onProto; p = p->proto) {
            onProto = p->find(name, caseInsensitive());
        }
        // Outside a function an inherited value also counts as existing, since an own undefined
        // would hide it. A function's local is created regardless, so that it shadows.
        if (!onProto || ctx.activation) {
            where->set(name, Value(), caseInsensitive());
        }
    }
}

namespace {

// Flash Player takes nothing and gives undefined for a count no 32-bit integer holds.
bool countInRange(double n) {
    // NaN fails both comparisons and is refused too; 2147483647 passes, 2147483648 does not.
    return n >= 0 && n <= 2147483647.0;
}

}  // namespace

void Avm1::actionInitArray(Context& ctx, Step& s) {
    double n = popNumber(ctx);
    ctx.push(countInRange(n) ? Value(newArray(popValues(ctx, n))) : Value());
}

void Avm1::actionInitObject(Context& ctx, Step& s) {
    double n = popNumber(ctx);
    if (!countInRange(n)) {
        ctx.push(Value());
        return;
    }
    // a count beyond the values on the stack (a damaged block) takes only what is there
    n = std::min(n, double(ctx.stack.size() / 2));
    Object* o = newObject();
    std::vector<std::pair<std::string, Value>> pairs;
    for (int i = 0; i < n; ++i) {
        Value v = ctx.pop();
        pairs.emplace_back(toString(ctx.pop()), v);
    }
    // in the order they leave the stack, last written first, as Flash Player stores them
    for (auto& [name, value] : pairs) {
        o->set(name, value, caseInsensitive());
    }
    ctx.push(Value(o));
}

void Avm1::actionTypeOf(Context& ctx, Step& s) {
    ctx.push(Value(typeOf(ctx.pop())));
}

void Avm1::actionEnumerate(Context& ctx, Step& s) {
    Value v = ctx.pop();
    Value obj = s.op == swf::ActionCode::Enumerate ? getVariableIn(ctx, toString(v)) : v;
    // The null goes in first and so lies beneath the names: a script popping names knows by it
    // that the list is over. A value that is no object gives the null alone.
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
    // Pushed backwards so that the first listed name is popped first: names a, b leave null, b, a
    // with a on top.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        ctx.push(Value(*it));
    }
}

void Avm1::actionPushDuplicate(Context& ctx, Step& s) {
    // The top value is copied, not popped; an empty stack gives undefined.
    Value v = ctx.stack.empty() ? Value() : ctx.stack.back();
    ctx.push(v);
}

void Avm1::actionStackSwap(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    ctx.push(b);
    ctx.push(a);
}

void Avm1::actionGetMember(Context& ctx, Step& s) {
    Value name = ctx.pop();
    Value obj = ctx.pop();
    ctx.push(getMember(obj, toString(name)));
}

void Avm1::actionSetMember(Context& ctx, Step& s) {
    Value v = ctx.pop();
    Value name = ctx.pop();
    Value obj = ctx.pop();
    setMember(obj, toString(name), v);
}

bool Avm1::isInstanceOf(const Value& obj, const Value& ctor) {
    Value proto = getMember(ctor, "prototype");
    if (!obj.isObject() || !proto.isObject()) {
        return false;
    }
    // The walk starts at the object's prototype and compares by identity, so a constructor's own
    // prototype object is not an instance of it.
    for (Object* p = obj.o->proto; p; p = p->proto) {
        if (p == proto.o) {
            return true;
        }
    }
    return false;
}

void Avm1::actionInstanceOf(Context& ctx, Step& s) {
    Value ctor = ctx.pop();
    Value obj = ctx.pop();
    ctx.push(Value(isInstanceOf(obj, ctor)));
}

void Avm1::actionExtends(Context& ctx, Step& s) {
    Value super = ctx.pop();
    Value sub = ctx.pop();
    if (sub.isObject() && super.isObject()) {
        // A fresh object is put between the two classes: sub.prototype becomes p, and p inherits
        // from super.prototype. Instances of sub made afterwards therefore pass isInstanceOf for
        // both. Methods must be added to sub.prototype after this action, because the earlier
        // prototype object is replaced.
        Object* p = newObject();
        Value sp = getMember(super, "prototype");
        p->proto = sp.isObject() ? sp.o : objectProto_;
        p->set("__constructor__", super, false);
        setMember(sub, "prototype", Value(p));
    }
}

void Avm1::actionStoreRegister(Context& ctx, Step& s) {
    uint8_t reg = s.r.u8();
    // The value stays on the stack, and a register number beyond the current set is ignored.
    if (reg < ctx.registers.size()) {
        ctx.registers[reg] = ctx.stack.empty() ? Value() : ctx.stack.back();
    }
}

void Avm1::actionConstantPool(Context& ctx, Step& s) {
    uint16_t n = s.r.u16();
    // A new pool replaces the old one whole. A count larger than the payload holds stops at its
    // end, leaving a shorter pool.
    ctx.constants.clear();
    for (uint16_t i = 0; i < n && !s.r.atEnd(); ++i) {
        ctx.constants.push_back(s.r.cstring());
    }
}

void Avm1::actionPush(Context& ctx, Step& s) {
    // One action can carry many values, each a type byte with its data, until the payload runs
    // out.
    while (!s.r.atEnd()) {
        uint8_t type = s.r.u8();
        switch (type) {
            case 0:
                ctx.push(Value(s.r.cstring()));
                break;
            case 1:
                ctx.push(Value(double(s.r.f32())));
                break;
            case 2:
                ctx.push(Value::null());
                break;
            case 3:
                ctx.push(Value());
                break;
            case 4: {
                uint8_t reg = s.r.u8();
                ctx.push(reg < ctx.registers.size() ? ctx.registers[reg] : Value());
                break;
            }
            case 5:
                ctx.push(Value(s.r.u8() != 0));
                break;
            case 6:
                ctx.push(Value(s.r.f64()));
                break;
            case 7:
                ctx.push(Value(double(s.r.s32())));
                break;
            case 8:
            case 9: {
                // Type 8 has a one-byte index and reaches entries 0 to 255; type 9 has two bytes
                // for larger pools. An index past the pool pushes undefined.
                size_t i = type == 8 ? s.r.u8() : s.r.u16();
                ctx.push(i < ctx.constants.size() ? Value(ctx.constants[i]) : Value());
                break;
            }
            default:
                // The length of an unknown type's data is not known, so the values after it could
                // not be found.
                throw swf::ParseError("bad push type");
        }
    }
}

}  // namespace tavo::movie
