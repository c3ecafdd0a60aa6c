// Global functions with Flash's own quirks: parseInt, escape and unescape.

#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "movie/player/Builtins.h"

namespace tavo::movie {

namespace {

// The 99 for a non-digit is above the largest radix, 36, so a "less than radix" test fails on
// punctuation, spaces and the terminating NUL alike. Letters count in either case: 'f' and 'F' are
// both 15.
int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

// An empty rest counts as octal too, so "0" alone is read in radix 8, which still gives 0.
bool allOctal(const char* p) {
    return std::strspn(p, "01234567") == std::strlen(p);
}

// parseInt as Flash Player answers it, down to its mistakes: "0x" is stripped whatever the
// radix, a sign before "0x" is ignored (or gives NaN below radix 34), and "0" followed only
// by octal digits is octal.
double parseIntLikeFlash(const std::string& text, std::optional<int> radixGiven) {
    const char* p = text.c_str();
    bool signed0x = (p[0] == '+' || p[0] == '-') && p[1] == '0' && (p[2] == 'x' || p[2] == 'X');
    bool ignoreSign = false;
    int radix = radixGiven.value_or(10);
    if (signed0x) {
        // A missing radix counts as 16 here, so "-0x10" is NaN. From 34 up, 'x' (33) is itself a
        // digit and nothing is stripped: "-0x1" in radix 36 is 33 * 36 + 1 = 1189, positive
        // because the sign is dropped.
        if (radixGiven.value_or(16) <= 33) {
            return NAN;
        }
        ignoreSign = true;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // An explicit radix survives the strip: "0x1F" gives 31 without a radix, but 1 in radix
        // 10, where reading stops at 'F'.
        p += 2;
        radix = radixGiven.value_or(16);
    } else if (!radixGiven && (p[0] == '0' || ((p[0] == '+' || p[0] == '-') && p[1] == '0')) &&
               allOctal(p + (p[0] == '0' ? 1 : 2))) {
        // Only a missing radix can lead here: "010" is 8 and "-010" is -8, while "019" fails the
        // octal test and stays decimal 19. The pointer stays put, since a leading zero adds
        // nothing.
        radix = 8;
    }
    // Blanks are skipped only after the prefix tests, so " 0x10" is not seen as hexadecimal: it
    // reads the 0, stops at 'x' and gives 0.
    p += std::strspn(p, " \t\n\r");
    double sign = 1;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        ++p;
    }
    double result = 0;
    // Tells "no digits at all", which is NaN, from digits that add up to 0.
    bool empty = true;
    for (; digitValue(*p) < radix; ++p) {
        result = result * radix + digitValue(*p);
        empty = false;
    }
    if (empty) {
        return NAN;
    }
    return ignoreSign ? result : sign * result;
}

// Number.prototype.toString(radix): integers in another base, everything else in decimal.
std::string numberInRadix(double n, int radix) {
    // Above 2^53 a double no longer holds every integer, so digits in another base would be partly
    // noise; such values stay decimal.
    if (radix == 10 || !std::isfinite(n) || n != std::trunc(n) ||
        std::fabs(n) > 9007199254740992.0) {
        return numberToString(n);
    }
    std::string digits;
    double m = std::fabs(n);
    // Digits come out lowest first and are put in front: 255 in radix 16 gives "f", then "ff". The
    // body runs before the test so that 0 yields "0" and not an empty string.
    do {
        digits.insert(digits.begin(),
                      "0123456789abcdefghijklmnopqrstuvwxyz"[int(std::fmod(m, radix))]);
        m = std::floor(m / radix);
    } while (m > 0);
    return (n < 0 ? "-" : "") + digits;
}

// Sets Class.prototype when the constructor exists.
void linkPrototype(Avm1& vm, const char* name, Object* proto) {
    Value ctor = vm.getMember(Value(vm.global()), name);
    // Both links are made together or not at all: a missing constructor, or one that already has a
    // prototype, is left alone.
    if (ctor.isObject() && !ctor.o->find("prototype", false)) {
        ctor.o->props.push_back({"prototype", Value(proto), true});
        proto->props.push_back({"constructor", ctor, true});
    }
}

// ASSetPropFlags bits from 128 up make a property exist only from some SWF version on; these
// are the bits that hide one from a movie of each version.
uint32_t hiddenFromVersion(int version) {
    // Versions below 5 share the mask of 5, and from 10 up nothing is hidden.
    switch (version) {
        case 5:
            return 0x7480;
        case 6:
            return 0x7500;
        case 7:
            return 0x7000;
        case 8:
            return 0x6000;
        case 9:
            return 0x4000;
        default:
            return version < 5 ? 0x7480 : 0;
    }
}

// Turns the three accepted forms into one list: null means all the object's own properties, an
// array gives one name per element, and anything else is read as a comma-separated string. The
// names are copies, so the caller can change the properties while walking them.
std::vector<std::string> propertyNames(Avm1& vm, const Value& names, Object* o) {
    std::vector<std::string> out;
    if (names.type == Value::Type::Null) {
        for (const auto& p : o->props) {
            out.push_back(p.name);
        }
    } else if (names.isObject()) {
        size_t n = Avm1::arrayLength(vm, names.o);
        for (size_t i = 0; i < n && vm.charge(1); ++i) {
            out.push_back(vm.toString(vm.getMember(names, std::to_string(i))));
        }
    } else {
        std::string list = vm.toString(names);
        // The end of the string acts as a last comma, and "<=" lets an empty tail through: "a,b"
        // gives "a" and "b", "a," gives "a" and "". Spaces around a comma stay part of the name.
        for (size_t from = 0, at; from <= list.size(); from = at + 1) {
            at = std::min(list.find(',', from), list.size());
            out.push_back(list.substr(from, at - from));
        }
    }
    return out;
}

// ASSetPropFlags(object, names, set, clear): 1 hides from for-in, 2 forbids delete, 4 makes
// read-only, higher bits tie the property to SWF versions.
Value setPropFlags(Avm1& vm, std::vector<Value>& args) {
    Value target = arg(args, 0);
    if (!target.isObject()) {
        return {};
    }
    uint32_t set = uint32_t(vm.toInt32(arg(args, 2)));
    uint32_t clear = args.size() > 3 ? uint32_t(vm.toInt32(args[3])) : 0;
    Object* o = target.o;
    for (const std::string& name : propertyNames(vm, arg(args, 1), o)) {
        // The search goes on after a match, so all properties whose names are equal under the
        // movie's case rule are changed.
        for (auto& p : o->props) {
            if (!sameName(p.name, name, vm.caseInsensitive())) {
                continue;
            }
            // The three low bits live in separate bools and the rest in versionFlags; they are
            // packed into one word so that clear and set work on them all at once, then unpacked
            // again.
            uint32_t flags = (p.dontEnum ? 1u : 0u) | (p.dontDelete ? 2u : 0u) |
                             (p.readOnly ? 4u : 0u) | (p.versionFlags & ~7u);
            // Clearing comes first, so a bit given in both masks ends up set: flags 7 with clear 7
            // and set 1 leave 1.
            flags = (flags & ~clear) | set;
            p.dontEnum = flags & 1, p.dontDelete = flags & 2, p.readOnly = flags & 4;
            p.versionFlags = flags & ~7u;
            // Worked out from the complete new flags, so clearing a version bit can bring a hidden
            // property back.
            p.hidden = flags & hiddenFromVersion(vm.version());
        }
    }
    // The properties were edited in place, behind the back of the object's index, so it has to be
    // dropped before the next lookup.
    o->invalidateIndex();
    return {};
}

void installPrimitiveMethods(Avm1& vm) {
    linkPrototype(vm, "String", vm.stringProto());
    linkPrototype(vm, "Number", vm.numberProto());
    linkPrototype(vm, "Boolean", vm.booleanProto());
    method(vm, vm.numberProto(), "toString",
           [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
               // The digit table has 36 entries, so a radix outside 2 to 36 must not reach
               // numberInRadix; it falls back to 10 here, where parseInt answers NaN.
               int radix = args.empty() || args[0].isUndefined() ? 10 : vm.toInt32(args[0]);
               return Value(numberInRadix(vm.toNumber(primitiveOf(self)),
                                          radix < 2 || radix > 36 ? 10 : radix));
           });
    method(vm, vm.numberProto(), "valueOf", [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
        return Value(vm.toNumber(primitiveOf(self)));
    });
    method(vm, vm.booleanProto(), "toString",
           [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
               return Value(vm.toBool(primitiveOf(self)) ? "true" : "false");
           });
    method(vm, vm.booleanProto(), "valueOf",
           [](Avm1& vm, Value self, std::vector<Value>&) -> Value {
               return Value(vm.toBool(primitiveOf(self)));
           });
}

}  // namespace

// The String, Number, Boolean and Object constructors are looked up by name on the global object,
// so they must be installed before this runs. If one is absent, its prototype link or
// registerClass is skipped without an error.
void installGlobalFunctions(Avm1& vm) {
    installPrimitiveMethods(vm);
    Object* g = vm.global();
    if (Value object = vm.getMember(Value(g), "Object"); object.isObject()) {
        method(vm, object.o, "registerClass", [](Avm1& vm, Value, std::vector<Value>& args) {
            Value ctor = arg(args, 1);
            // An explicit null is a valid class and is passed on as nullptr; undefined or an
            // object that is not a function answers false without touching the registry.
            bool usable =
                ctor.type == Value::Type::Null || (ctor.isObject() && ctor.o->isFunction());
            if (args.size() < 2 || !usable) {
                return Value(false);
            }
            return Value(
                vm.registerClass(vm.toString(args[0]), ctor.isObject() ? ctor.o : nullptr));
        });
    }
    method(vm, g, "ASSetPropFlags",
           [](Avm1& vm, Value, std::vector<Value>& args) { return setPropFlags(vm, args); });
    method(vm, g, "parseInt", [](Avm1& vm, Value, std::vector<Value>& args) -> Value {
        if (args.empty()) {
            return {};
        }
        std::optional<int> radix;
        // A second argument counts as given even when it is undefined: it is converted and must
        // pass the range test. A bad radix returns before the text is converted.
        if (args.size() > 1) {
            radix = vm.toInt32(args[1]);
            if (*radix < 2 || *radix > 36) {
                return Value(NAN);
            }
        }
        return Value(parseIntLikeFlash(vm.toString(arg(args, 0)), radix));
    });
    method(vm, g, "escape", [](Avm1& vm, Value, std::vector<Value>& args) -> Value {
        if (args.empty()) {
            return Value("undefined");
        }
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (char ch : vm.toString(args[0])) {
            // The unsigned copy matters: a char may be negative, which isalnum does not accept and
            // which would give a bad index into the hex table.
            auto c = uint8_t(ch);
            if (c == 0) {
                break;  // Flash strings end at a NUL
            }
            if (std::isalnum(c)) {
                out += ch;
            } else {
                // High half first: '/' is 0x2F and becomes "%2F". A character of several bytes is
                // handled one byte at a time.
                out += '%', out += hex[c >> 4], out += hex[c & 15];
            }
        }
        return Value(out);
    });
    method(vm, g, "unescape", [](Avm1& vm, Value, std::vector<Value>& args) -> Value {
        std::string in = vm.toString(arg(args, 0)), out;
        for (size_t i = 0; i < in.size(); ++i) {
            // Both digits must be present and valid, otherwise the '%' is copied as it stands:
            // "%41" gives 4 * 16 + 1 = 65, 'A', while "%4" at the end stays "%4". The bound keeps
            // both reads inside the string.
            if (in[i] == '%' && i + 2 < in.size() && digitValue(in[i + 1]) < 16 &&
                digitValue(in[i + 2]) < 16) {
                out += char(digitValue(in[i + 1]) * 16 + digitValue(in[i + 2]));
                i += 2;
            } else if (in[i] == '+') {
                out += ' ';
            } else {
                out += in[i];
            }
        }
        return Value(out);
    });
}

}  // namespace tavo::movie
