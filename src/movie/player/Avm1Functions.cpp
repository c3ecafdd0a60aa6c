// Function definition and calls, control flow, exceptions and with-blocks.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

// Action handlers for calls, definitions, jumps, exceptions and with-blocks: operands come off
// ctx.stack, payload is read through s.r, and s.next says where the block goes on. Jumps and
// skipped bodies move s.next; s.halt() ends a block whose sizes or offsets do not fit. Try and
// with bodies run through execute on a slice of the same code with the same Context, so they share
// its stack, registers, scope and returned flag. A script throw travels as a C++ ScriptThrow,
// which actionTry holds until its finally block has run.
void Avm1::actionThrow(Context& ctx, Step& s) {
    throw ScriptThrow{ctx.pop()};
}

void Avm1::actionCallFunction(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    std::vector<Value> args = popValues(ctx, popNumber(ctx));
    Value fn = getVariableIn(ctx, name);
    // a bare call runs with the script's clip as this, so clip methods work as functions
    Clip* target = ctx.target;
    Value self = target && target->object ? Value(target->object) : Value();
    // A value that is no function still yields undefined, so the script finds one result on the
    // stack either way.
    ctx.push(fn.isObject() && fn.o->isFunction() ? callFunction(fn.o, self, args, target)
                                                 : Value());
}

void Avm1::actionReturn(Context& ctx, Step& s) {
    ctx.returnValue = ctx.pop();
    ctx.returned = true;
}

void Avm1::actionNewObject(Context& ctx, Step& s) {
    std::string name = toString(ctx.pop());
    std::vector<Value> args = popValues(ctx, popNumber(ctx));
    ctx.push(construct(getVariableIn(ctx, name), args));
}

void Avm1::actionCallMethod(Context& ctx, Step& s) {
    Value nameV = ctx.pop();
    Value obj = ctx.pop();
    std::vector<Value> args = popValues(ctx, popNumber(ctx));
    // An undefined or empty name means that the object itself is what gets called.
    std::string name = nameV.isUndefined() ? "" : toString(nameV);
    Value fn = name.empty() ? obj : getMember(obj, name);
    Value self = name.empty() ? Value() : obj;
    Object* home = name.empty() ? nullptr : holderOf(obj, name);
    if (obj.isObject() && obj.o->superThis) {
        // super.method() runs on the method's own this; super() is the parent constructor
        self = Value(obj.o->superThis);
        if (name.empty()) {
            // For super() the parent constructor runs on the current this, and its prototype
            // becomes the home object.
            fn = obj.o->superConstructor ? Value(obj.o->superConstructor) : Value();
            Value proto = fn.isObject() ? getMember(fn, "prototype") : Value();
            home = proto.isObject() ? proto.o : nullptr;
        }
    }
    if (s.op == swf::ActionCode::NewMethod) {
        ctx.push(construct(fn, args));
    } else if (fn.isObject() && fn.o->isFunction()) {
        ctx.push(callFunction(fn.o, self, args, ctx.target, home));
    } else {
        ctx.push(Value());
    }
}

void Avm1::actionDefineFunction2(Context& ctx, Step& s) {
    auto fc = std::make_shared<FunctionCode>();
    std::string name = s.r.cstring();
    uint16_t nParams = s.r.u16();
    if (s.op == swf::ActionCode::DefineFunction2) {
        fc->v2 = true;
        fc->registerCount = s.r.u8();
        fc->flags = s.r.u16();
        for (uint16_t i = 0; i < nParams; ++i) {
            fc->paramRegisters.push_back(s.r.u8());
            fc->params.push_back(s.r.cstring());
        }
    } else {
        for (uint16_t i = 0; i < nParams; ++i)
            fc->params.push_back(s.r.cstring());
    }
    uint16_t size = s.r.u16();
    if (s.next + size > s.length) {
        return s.halt();
    }
    fc->block = ctx.block;
    // The offset is counted from the whole block, since s.code may be only a try or with slice: a
    // slice at 100 with s.next at 20 gives 120.
    fc->start = size_t((s.code + s.next) - ctx.block->data());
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
        // Outside a function a named one goes to the outermost scope object, not to the object of
        // a surrounding with-block.
        Object* where =
            ctx.activation ? ctx.activation : (ctx.scope.empty() ? nullptr : ctx.scope.front());
        if (where)
            setMember(Value(where), name, Value(fn));
    }
    // The body lies right after this action and must be skipped, or defining the function would
    // run it.
    s.next += size;
}

// Flag 1 marks a catch block, 2 a finally block, 4 a catch variable kept in a register. The three
// bodies follow each other from s.next: at 10 with sizes 20, 5 and 8, catch starts at 30, finally
// at 35, and the script goes on at 43.
void Avm1::actionTry(Context& ctx, Step& s) {
    uint8_t flags = s.r.u8();
    uint16_t trySize = s.r.u16(), catchSize = s.r.u16(), finallySize = s.r.u16();
    std::string catchName;
    uint8_t catchReg = 0;
    if (flags & 4)
        catchReg = s.r.u8();
    else
        catchName = s.r.cstring();
    size_t at = s.next;
    if (at + size_t(trySize) + catchSize + finallySize > s.length)
        return s.halt();
    // a throw that leaves the try or catch block: it goes on after the finally block
    std::optional<ScriptThrow> leaving;
    try {
        execute(ctx, s.code + at, trySize);
    } catch (const ScriptThrow& t) {
        leaving = t;
    }
    if (leaving && (flags & 1)) {
        if (flags & 4) {
            if (catchReg < ctx.registers.size())
                ctx.registers[catchReg] = leaving->value;
        } else {
            setVariableIn(ctx, catchName, leaving->value);
        }
        // Cleared before the catch block runs, so that only a new throw from it is passed on.
        leaving.reset();
        try {
            execute(ctx, s.code + at + trySize, catchSize);
        } catch (const ScriptThrow& t) {
            leaving = t;
        }
    }
    if (flags & 2) {
        // the finally block runs after a return too; a return in it wins over everything
        bool returned = std::exchange(ctx.returned, false);
        // A throw from the finally block is not caught here: it replaces the held one, and a
        // pending return stays cancelled.
        execute(ctx, s.code + at + trySize + catchSize, finallySize);
        if (ctx.returned) {
            leaving.reset();
        } else {
            ctx.returned = returned;
        }
    }
    if (leaving) {
        throw *leaving;
    }
    s.next = at + trySize + catchSize + finallySize;
}

void Avm1::actionWith(Context& ctx, Step& s) {
    uint16_t size = s.r.u16();
    Value obj = ctx.pop();
    if (s.next + size > s.length)
        return s.halt();
    // A value that is no object, or nesting at the depth limit, skips the body but not the code
    // after it.
    if (obj.isObject() && callDepth_ < kMaxCallDepth) {
        ++callDepth_;
        ctx.scope.push_back(obj.o);
        execute(ctx, s.code + s.next, size);
        ctx.scope.pop_back();
        --callDepth_;
    }
    s.next += size;
}

void Avm1::actionJump(Context& ctx, Step& s) {
    int16_t off = s.r.s16();
    // Offsets count from the following action: next 40 and offset -15 give 25. Landing exactly on
    // s.length is allowed and ends the block.
    long to = long(s.next) + off;
    if (to < 0 || size_t(to) > s.length)
        return s.halt();
    s.next = size_t(to);
}

void Avm1::actionIf(Context& ctx, Step& s) {
    int16_t off = s.r.s16();
    if (toBool(ctx.pop())) {
        long to = long(s.next) + off;
        if (to < 0 || size_t(to) > s.length)
            return s.halt();
        s.next = size_t(to);
    }
}

}  // namespace tavo::movie
