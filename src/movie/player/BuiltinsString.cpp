// String.prototype methods beyond the basic ones, and String.fromCharCode.

#include <cmath>

#include "movie/player/Builtins.h"

namespace tavo::movie {

namespace {

// Three bytes are enough because the caller masks codes to 16 bits. 0xE9 becomes C3 A9: the top
// bits (3) go into the lead byte and the low six (0x29) into the next. The shifts bind tighter
// than the "|".
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12), out += char(0x80 | ((c >> 6) & 0x3F)),
            out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

void installStringMethods(Avm1& vm) {
    Object* sp = vm.stringProto();
    method(vm, sp, "split", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        Object* out = vm.newArray({});
        // Without a separator the whole string is the only element, and the limit is not looked
        // at.
        if (arg(args, 0).isUndefined()) {
            vm.arrayPush(out, Value(s));
            return Value(out);
        }
        std::string sep = vm.toString(args[0]);
        double limit = args.size() > 1 && !args[1].isUndefined() ? vm.toNumber(args[1]) : 1e9;
        size_t count = 0;
        auto push = [&](std::string part) {
            // Pieces past the limit are dropped but the scan still runs to the end. A NaN limit
            // fails every comparison, so the array stays empty.
            if (double(count++) < limit && vm.charge(1)) {
                vm.arrayPush(out, Value(std::move(part)));
            }
        };
        // Needs its own path: find() matches an empty separator at once without moving forward, so
        // the loop below would never end. The pieces are single bytes.
        if (sep.empty()) {
            for (char c : s) {
                push(std::string(1, c));
            }
            return Value(out);
        }
        size_t from = 0;
        for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size()) {
            push(s.substr(from, at - from));
        }
        // What follows the last separator is pushed even when empty: "a,b," gives "a", "b" and "".
        // A string with no separator comes back whole.
        push(s.substr(from));
        return Value(out);
    });
    method(vm, sp, "lastIndexOf", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        size_t start =
            args.size() > 1 ? relativePosition(vm, args[1], s.size(), s.size()) : std::string::npos;
        // rfind accepts a match that starts at or before start, even if it runs past it; npos
        // means searching from the very end.
        size_t at = s.rfind(vm.toString(arg(args, 0)), start);
        return Value(at == std::string::npos ? -1.0 : double(at));
    });
    method(vm, sp, "charCodeAt", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        double i = vm.toNumber(arg(args, 0));
        // NaN fails the first comparison, so it gives NaN like a position outside the string. The
        // cast drops a fraction, and uint8_t keeps bytes from 128 up positive.
        return i >= 0 && i < double(s.size()) ? Value(double(uint8_t(s[size_t(i)]))) : Value(NAN);
    });
    method(vm, sp, "slice", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        size_t from = relativePosition(vm, arg(args, 0), s.size(), 0);
        size_t to = relativePosition(vm, arg(args, 1), s.size(), s.size());
        // The comparison also guards the unsigned subtraction, which would wrap to a huge length
        // if from were past to.
        return Value(from < to ? s.substr(from, to - from) : std::string());
    });
    method(vm, sp, "concat", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::string s = vm.toString(self);
        for (const Value& a : args) {
            s = vm.joined(s, vm.toString(a));
        }
        return Value(s);
    });
    method(vm, sp, "toString", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        return Value(vm.toString(primitiveOf(self)));
    });
    method(vm, sp, "valueOf", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        return Value(vm.toString(primitiveOf(self)));
    });
    Value string = vm.getMember(Value(vm.global()), "String");
    if (string.isObject()) {
        method(vm, string.o, "fromCharCode",
               [](Avm1& vm, Value, std::vector<Value>& args) -> Value {
                   std::string out;
                   for (const Value& a : args) {
                       // Only the low 16 bits count: 65601 is 65536 + 65 and gives "A". A code
                       // that comes out as 0 adds nothing, so no NUL enters the string.
                       uint32_t c = uint32_t(vm.toInt32(a)) & 0xFFFF;
                       if (c) {
                           appendUtf8(out, c);
                       }
                   }
                   return Value(out);
               });
    }
}

}  // namespace tavo::movie
