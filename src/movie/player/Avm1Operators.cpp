// Arithmetic, comparison, logic, bit and string actions.

#include <algorithm>
#include <cmath>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"

namespace tavo::movie {

// Action handlers that take one or more values off the stack, convert them and push one result.
// The right operand lies on top and is popped first, which matters wherever the order counts, as
// in subtraction, shifts and comparisons. The older actions force both sides to numbers or texts,
// while the later ones leave the conversion to add2, compareLess and looseEquals. A missing
// operand is popped as undefined and converted like any other value.
void Avm1::actionAdd(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    double x = toNumber(a);  // left first, as Flash Player calls their valueOf
    ctx.push(Value(x + toNumber(b)));
}

void Avm1::actionSubtract(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    ctx.push(Value(a - b));
}

void Avm1::actionMultiply(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    ctx.push(Value(a * b));
}

void Avm1::actionDivide(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    // Only versions below 5 get the error text; later ones get the floating-point result, so 1 / 0
    // is Infinity and 0 / 0 is NaN.
    if (b == 0 && version_ < 5) {
        ctx.push(Value("#ERROR#"));
    } else {
        ctx.push(Value(a / b));
    }
}

void Avm1::actionEquals(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    // NaN equals nothing here, itself included, unlike in actionStrictEquals.
    pushBool(ctx, a == b);
}

void Avm1::actionLess(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    pushBool(ctx, a < b);
}

void Avm1::actionAnd(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    // Both operands are already off the stack, so a false left side spares only the conversion of
    // the right one.
    pushBool(ctx, toBool(a) && toBool(b));
}

void Avm1::actionOr(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    pushBool(ctx, toBool(a) || toBool(b));
}

void Avm1::actionNot(Context& ctx, Step& s) {
    pushBool(ctx, !toBool(ctx.pop()));
}

void Avm1::actionStringEquals(Context& ctx, Step& s) {
    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
    pushBool(ctx, a == b);
}

void Avm1::actionStringLength(Context& ctx, Step& s) {
    // The length is in bytes, not in characters.
    ctx.push(Value(double(toString(ctx.pop()).size())));
}

void Avm1::actionStringExtract(Context& ctx, Step& s) {
    double count = popNumber(ctx), index = popNumber(ctx);
    std::string text = toString(ctx.pop());
    // Script positions start at 1: "hello" with index 2 and count 3 gives offset 1 and "ell".
    long i = clampToInt(index, 1, int(kMaxStringBytes) + 1) - 1;
    long n = std::isfinite(count) ? clampToInt(count, -1, int(kMaxStringBytes)) : 0;
    i = std::clamp<long>(i, 0, long(text.size()));
    // A negative count, or one past the end, takes the rest: "hello" from index 4 with count 9
    // gives "lo". With the offset held within the text, substr cannot throw.
    if (n < 0 || i + n > long(text.size()))
        n = long(text.size()) - i;
    ctx.push(Value(text.substr(size_t(i), size_t(n))));
}

void Avm1::actionToInteger(Context& ctx, Step& s) {
    double n = popNumber(ctx);
    // The fraction is cut towards zero, so -2.7 gives -2; NaN becomes 0 and the infinities stay.
    ctx.push(Value(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0 : n)));
}

void Avm1::actionStringAdd(Context& ctx, Step& s) {
    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
    ctx.push(Value(joined(a, b)));
}

void Avm1::actionStringLess(Context& ctx, Step& s) {
    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
    pushBool(ctx, a < b);
}

void Avm1::actionCharToAscii(Context& ctx, Step& s) {
    std::string text = toString(ctx.pop());
    // The cast to unsigned keeps bytes above 127 from coming out negative.
    ctx.push(Value(text.empty() ? 0.0 : double(uint8_t(text[0]))));
}

void Avm1::actionAsciiToChar(Context& ctx, Step& s) {
    // Only the low eight bits count: 321 gives 65, the letter A.
    int c = toInt32(ctx.pop()) & 0xFF;
    ctx.push(Value(std::string(1, char(c))));
}

void Avm1::actionModulo(Context& ctx, Step& s) {
    double b = popNumber(ctx), a = popNumber(ctx);
    // The result has the sign of the left operand, so -7 and 3 give -1; a zero divisor gives NaN.
    ctx.push(Value(std::fmod(a, b)));
}

void Avm1::actionAdd2(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    ctx.push(add2(a, b));
}

void Avm1::actionLess2(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    ctx.push(compareLess(a, b));
}

void Avm1::actionGreater(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    // a > b is asked as b < a, so the arguments are swapped.
    ctx.push(compareLess(b, a));
}

void Avm1::actionEquals2(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    ctx.push(Value(looseEquals(a, b)));
}

void Avm1::actionStrictEquals(Context& ctx, Step& s) {
    Value b = ctx.pop(), a = ctx.pop();
    // Flash Player answers NaN === NaN with true
    bool bothNaN = a.isNumber() && b.isNumber() && std::isnan(a.n) && std::isnan(b.n);
    // Types are compared first, so 1 and "1" differ without any conversion.
    ctx.push(Value(bothNaN || (a.type == b.type && looseEquals(a, b))));
}

void Avm1::actionStringGreater(Context& ctx, Step& s) {
    std::string b = toString(ctx.pop()), a = toString(ctx.pop());
    ctx.push(Value(a > b));
}

void Avm1::actionToNumber(Context& ctx, Step& s) {
    ctx.push(Value(toNumber(ctx.pop())));
}

void Avm1::actionToString(Context& ctx, Step& s) {
    ctx.push(Value(toString(ctx.pop())));
}

void Avm1::actionIncrement(Context& ctx, Step& s) {
    ctx.push(Value(popNumber(ctx) + 1));
}

void Avm1::actionDecrement(Context& ctx, Step& s) {
    ctx.push(Value(popNumber(ctx) - 1));
}

void Avm1::actionBitAnd(Context& ctx, Step& s) {
    int32_t b = toInt32(ctx.pop()), a = toInt32(ctx.pop());
    double res = 0;
    // One handler serves all the bit actions. Shift counts use their low five bits, so 33 shifts
    // by 1, which also keeps the C++ shifts defined.
    switch (s.op) {
        case swf::ActionCode::BitAnd:
            res = double(a & b);
            break;
        case swf::ActionCode::BitOr:
            res = double(a | b);
            break;
        case swf::ActionCode::BitXor:
            res = double(a ^ b);
            break;
        case swf::ActionCode::BitLShift:
            // Shifting as unsigned lets bits fall off the top without signed overflow.
            res = double(int32_t(uint32_t(a) << (b & 31)));
            break;
        case swf::ActionCode::BitRShift:
            res = double(a >> (b & 31));
            break;
        default:
            // The unsigned right shift gives no negative results: -1 shifted by 0 is 4294967295.
            res = double(uint32_t(a) >> (b & 31));
            break;
    }
    ctx.push(Value(res));
}

}  // namespace tavo::movie
