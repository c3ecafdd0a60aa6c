// The Math object. Every function converts its first two arguments first, in order, whatever
// it uses, as Flash Player does (scripts see their valueOf calls); a missing one is undefined.

#include <cmath>

#include "movie/player/Builtins.h"

namespace tavo::movie {

namespace {

// The result holds at least atLeast entries, so callers can index [0] or [1] without a check. With
// atLeast 1, no arguments still convert one undefined, two arguments convert both though only the
// first is used, and a third is never converted.
std::vector<double> numbers(Avm1& vm, const std::vector<Value>& args, size_t atLeast) {
    std::vector<double> out;
    for (size_t i = 0; i < std::max(std::min<size_t>(args.size(), 2), atLeast); ++i) {
        out.push_back(vm.toNumber(arg(args, i)));
    }
    return out;
}

// Flash rounds halves up: Math.round(-2.5) is -2.
double roundHalfUp(double x) {
    // Adding a half before floor moves ties towards +Infinity: 2.5 becomes 3, while -2.6 goes
    // through -2.1 to -3. NaN passes through.
    return std::floor(x + 0.5);
}

}  // namespace

void installMath(Avm1& vm) {
    Object* math = vm.newObject();
    vm.global()->props.push_back({"Math", Value(math), true});
    auto unary = [&](const char* name, double (*f)(double)) {
        // The function pointer is captured by value because the installed method outlives this
        // helper and its parameters.
        method(vm, math, name, [f](Avm1& vm, Value, std::vector<Value>& args) -> Value {
            return Value(f(numbers(vm, args, 1)[0]));
        });
    };
    unary("abs", [](double x) { return std::fabs(x); });
    unary("acos", [](double x) { return std::acos(x); });
    unary("asin", [](double x) { return std::asin(x); });
    unary("atan", [](double x) { return std::atan(x); });
    unary("ceil", [](double x) { return std::ceil(x); });
    unary("cos", [](double x) { return std::cos(x); });
    unary("exp", [](double x) { return std::exp(x); });
    unary("floor", [](double x) { return std::floor(x); });
    unary("log", [](double x) { return std::log(x); });
    unary("round", roundHalfUp);
    unary("sin", [](double x) { return std::sin(x); });
    unary("sqrt", [](double x) { return std::sqrt(x); });
    unary("tan", [](double x) { return std::tan(x); });
    auto binary = [&](const char* name, double (*f)(double, double)) {
        method(vm, math, name, [f](Avm1& vm, Value, std::vector<Value>& args) -> Value {
            std::vector<double> n = numbers(vm, args, 2);
            return Value(f(n[0], n[1]));
        });
    };
    // Arguments are passed in script order: atan2 takes y before x, pow takes the base before the
    // exponent.
    binary("atan2", [](double y, double x) { return std::atan2(y, x); });
    binary("pow", [](double x, double y) { return std::pow(x, y); });
    // with no arguments max is -Infinity and min Infinity; any NaN makes NaN
    auto extreme = [&](const char* name, bool isMax) {
        method(vm, math, name, [isMax](Avm1& vm, Value, std::vector<Value>& args) -> Value {
            if (args.empty()) {
                return Value(isMax ? -INFINITY : INFINITY);
            }
            // With a single argument the second is converted from undefined and still takes part
            // in the comparison.
            std::vector<double> n = numbers(vm, args, 2);
            // std::max and std::min return their first argument when a comparison with NaN fails,
            // so max(1, NaN) would be 1 but max(NaN, 1) NaN. The test makes the answer independent
            // of order.
            if (std::isnan(n[0]) || std::isnan(n[1])) {
                return Value(NAN);
            }
            return Value(isMax ? std::max(n[0], n[1]) : std::min(n[0], n[1]));
        });
    };
    extreme("max", true);
    extreme("min", false);
    method(vm, math, "random", [](Avm1&, Value, std::vector<Value>&) -> Value {
        // The generator state belongs to the thread: players on one thread draw from the same
        // sequence, and each new thread starts it from the beginning. The seed must not be 0,
        // since the shifts and xors below would then yield 0 forever.
        static thread_local uint32_t seed = 2463534242u;
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        // The divisor is 2^32, one more than the largest seed, so the result stays below 1.
        return Value(double(seed) / 4294967296.0);
    });
    // The first entry names std::pair so that the list's type can be deduced; the other braces
    // convert to it.
    for (auto [name, value] : {std::pair{"E", M_E},
                               {"LN10", M_LN10},
                               {"LN2", M_LN2},
                               {"LOG10E", M_LOG10E},
                               {"LOG2E", M_LOG2E},
                               {"PI", M_PI},
                               {"SQRT1_2", M_SQRT1_2},
                               {"SQRT2", M_SQRT2}}) {
        math->props.push_back({name, Value(value), true});
    }
}

}  // namespace tavo::movie
