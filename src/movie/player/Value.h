#pragma once
// An ActionScript 1/2 value and the conversions between types as Flash Player does them.

#include <cstdint>
#include <string>

namespace tavo::movie {

class Object;

struct Value {
    enum class Type { Undefined, Null, Bool, Number, String, Object };
    Type type = Type::Undefined;
    bool b = false;
    double n = 0;
    std::string s;
    Object* o = nullptr;

    Value() = default;
    static Value null() {
        Value v;
        v.type = Type::Null;
        return v;
    }
    Value(bool x) : type(Type::Bool), b(x) {}
    Value(double x) : type(Type::Number), n(x) {}
    Value(int x) : type(Type::Number), n(x) {}
    Value(std::string x) : type(Type::String), s(std::move(x)) {}
    Value(const char* x) : type(Type::String), s(x) {}
    Value(Object* x) : type(x ? Type::Object : Type::Null), o(x) {}

    bool isUndefined() const { return type == Type::Undefined; }
    bool isNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool isObject() const { return type == Type::Object; }
    bool isString() const { return type == Type::String; }
    bool isNumber() const { return type == Type::Number; }
};

// Number printing as ActionScript does it: "100", "0.5", "1e+21", "NaN", "-Infinity".
std::string numberToString(double n);
// Number to integer conversions, defined for every double (NaN, infinities, huge values):
// ToInt32 wraps modulo 2^32 as ActionScript does; NaN and infinities give 0.
int32_t doubleToInt32(double n);
// Truncates into [lo, hi]; NaN gives lo.
int clampToInt(double n, int lo, int hi);
// A 1-based frame number as a 0-based frame index; -1 when no frame can have that number.
int frameIndexOf(double oneBased);

// String to number: decimal, hex "0x..", surrounding blanks; anything else NaN.
double stringToNumber(const std::string& s, int swfVersion);

}  // namespace tavo::movie
