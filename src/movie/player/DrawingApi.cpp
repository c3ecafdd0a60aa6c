// The MovieClip drawing API: beginFill, beginGradientFill, lineStyle, moveTo, lineTo,
// curveTo, endFill and clear, drawing into the clip's Drawing in pixels.

#include <cmath>

#include "movie/player/Clip.h"
#include "movie/player/DrawingApi.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

// Pixels to twips, with the fraction cut off: 1.53 gives 30.6 and then 30. The clamp comes before
// the cast because a double outside the int32_t range has no defined conversion; NaN and
// infinities become 0.
int32_t twips(Avm1& vm, const Value& v) {
    double n = vm.toNumber(v) * 20;
    return std::isfinite(n) ? int32_t(std::clamp(n, -1e9, 1e9)) : 0;
}

// Alpha from 0 to 100 onto a byte, so 40 becomes 102. A missing alpha means opaque, while one that
// is not a finite number gives 0, fully transparent.
uint8_t percentToByte(Avm1& vm, const Value& v) {
    double a = v.isUndefined() ? 100 : vm.toNumber(v);
    return std::isfinite(a) ? uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55)) : 0;
}

swf::Rgba colourOf(Avm1& vm, const Value& rgb, const Value& alpha) {
    // Going through toInt32 wraps large numbers instead of overflowing. Bits above the low 24 fall
    // away in the byte casts, so alpha comes from its own argument alone.
    uint32_t c = uint32_t(vm.toInt32(rgb));
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), percentToByte(vm, alpha)};
}

// The Drawing is created at the first drawing call, so clips that scripts never draw on carry just
// an empty pointer.
Drawing& drawingOf(Clip& c) {
    if (!c.drawing) {
        c.drawing = std::make_unique<Drawing>();
    }
    return *c.drawing;
}

double number(Avm1& vm, const Value& obj, const char* name, double otherwise) {
    Value v = vm.getMember(obj, name);
    double n = vm.toNumber(v);
    // The fallback also covers values that are present but not finite, which keeps NaN out of the
    // matrix.
    return v.isUndefined() || !std::isfinite(n) ? otherwise : n;
}

// The gradient square (-16384..16384) onto the clip's twips: a "box" description or the
// a, b, c, d, tx, ty of a Matrix (in pixels).
swf::Matrix gradientMatrix(Avm1& vm, const Value& m) {
    if (!m.isObject()) {
        return {};
    }
    if (vm.toString(vm.getMember(m, "matrixType")) == "box") {
        double x = number(vm, m, "x", 0), y = number(vm, m, "y", 0);
        double w = number(vm, m, "w", 0), h = number(vm, m, "h", 0), r = number(vm, m, "r", 0);
        // The square is 32768 units wide, so w = 100 gives 2000 / 32768, about 0.061, and its edge
        // at 16384 lands 1000 twips, or 50 pixels, from the centre. The translation is that
        // centre, x + w / 2, and r turns the gradient around it in radians.
        double sx = w * 20 / 32768, sy = h * 20 / 32768;
        return {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r),
                sy * std::cos(r), (x + w / 2) * 20, (y + h / 2) * 20};
    }
    // a Matrix maps the gradient's 1638.4-pixel square
    return {number(vm, m, "a", 1), number(vm, m, "b", 0),       number(vm, m, "c", 0),
            number(vm, m, "d", 1), number(vm, m, "tx", 0) * 20, number(vm, m, "ty", 0) * 20};
}

swf::FillStyle gradientFill(Avm1& vm, std::vector<Value>& args) {
    swf::FillStyle f;
    std::string type = vm.toString(argAt(args, 0));
    f.kind = type == "radial" ? swf::FillKind::Radial : swf::FillKind::Linear;
    Value colours = argAt(args, 1), alphas = argAt(args, 2), ratios = argAt(args, 3);
    // The colours array alone decides how many stops there are, up to 15. A stop with an undefined
    // alpha is opaque, and one without a finite ratio sits at 0.
    size_t n = colours.isObject() ? Avm1::arrayLength(vm, colours.o) : 0;
    for (size_t i = 0; i < std::min<size_t>(n, 15); ++i) {
        std::string k = std::to_string(i);
        double ratio = vm.toNumber(vm.getMember(ratios, k));
        f.gradient.records.push_back(
            {uint8_t(std::isfinite(ratio) ? std::clamp(ratio, 0.0, 255.0) : 0),
             colourOf(vm, vm.getMember(colours, k), vm.getMember(alphas, k))});
    }
    f.matrix = gradientMatrix(vm, argAt(args, 4));
    std::string spread = vm.toString(argAt(args, 5));
    // Unknown or missing spread names fall back to 0, and interpolation below does the same.
    f.gradient.spread = spread == "reflect" ? 1 : spread == "repeat" ? 2 : 0;
    f.gradient.interpolation = vm.toString(argAt(args, 6)) == "linearRGB" ? 1 : 0;
    // The mere presence of an eighth argument turns a radial fill into a focal one; a linear fill
    // ignores it.
    if (f.kind == swf::FillKind::Radial && args.size() > 7) {
        f.kind = swf::FillKind::Focal;
        f.gradient.focal = std::clamp(vm.toNumber(args[7]), -1.0, 1.0);
    }
    return f;
}

std::optional<swf::LineStyle> lineStyleOf(Avm1& vm, std::vector<Value>& args) {
    Value thickness = argAt(args, 0);
    if (thickness.isUndefined()) {
        return std::nullopt;  // no line from here on
    }
    swf::LineStyle l;
    double t = vm.toNumber(thickness);
    // Clamping before scaling keeps the width within uint16_t: 255 pixels is 5100 twips, and 1.5
    // pixels is 30. A thickness of 0 still yields a line style of width 0, unlike undefined, which
    // ends the line.
    l.width = uint16_t(std::isfinite(t) ? std::clamp(t, 0.0, 255.0) * 20 : 0);
    l.color = colourOf(vm, argAt(args, 1), argAt(args, 2));
    std::string scale = vm.toString(argAt(args, 4));
    // "none" sets both flags, the two direction names set one each, and other strings leave the
    // thickness scaling with the clip.
    l.noHScale = scale == "none" || scale == "horizontal";
    l.noVScale = scale == "none" || scale == "vertical";
    std::string caps = vm.toString(argAt(args, 5));
    l.startCap = l.endCap = caps == "none" ? 1 : caps == "square" ? 2 : 0;
    std::string joint = vm.toString(argAt(args, 6));
    l.join = joint == "bevel" ? 1 : joint == "miter" ? 2 : 0;
    if (args.size() > 7) {
        double m = vm.toNumber(args[7]);
        // A limit that is not finite becomes 3, since clamping NaN would pass it through.
        l.miterLimit = std::isfinite(m) ? std::clamp(m, 1.0, 255.0) : 3;
    }
    return l;
}

// A method that draws: runs fn on the clip's drawing when called on a clip.
NativeFn drawing(void (*fn)(Avm1&, Drawing&, std::vector<Value>&)) {
    // fn is a plain function pointer, so the lambdas handed in below cannot capture; what they
    // need arrives as arguments. When self is no clip, nothing is created or converted and the
    // script gets undefined.
    return [fn](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        if (Clip* c = clipOfSelf(self)) {
            fn(vm, drawingOf(*c), args);
        }
        return {};
    };
}

}  // namespace

// The methods sit on the prototype shared by clips, so nothing is installed per clip. They convert
// script values to twips and styles here and leave pen, bounds and records to Drawing.
void installDrawingApi(Avm1& vm) {
    Object* p = vm.clipProto();
    nativeMethod(vm, p, "beginFill", drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     // beginFill without a colour closes the open fill and starts none. Past this
                     // point args[0] exists and can be indexed directly.
                     if (argAt(args, 0).isUndefined()) {
                         d.endFill();
                         return;
                     }
                     swf::FillStyle f;
                     f.color = colourOf(vm, args[0], argAt(args, 1));
                     d.beginFill(f);
                 }));
    nativeMethod(vm, p, "beginGradientFill",
                 drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     d.beginFill(gradientFill(vm, args));
                 }));
    nativeMethod(vm, p, "lineStyle", drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     d.lineStyle(lineStyleOf(vm, args));
                 }));
    nativeMethod(vm, p, "moveTo", drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     // Moving the pen also moves the point an open fill closes back to, so endFill
                     // joins up with the latest moveTo.
                     d.moveTo(twips(vm, argAt(args, 0)), twips(vm, argAt(args, 1)));
                 }));
    nativeMethod(vm, p, "lineTo", drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     d.lineTo(twips(vm, argAt(args, 0)), twips(vm, argAt(args, 1)));
                 }));
    nativeMethod(vm, p, "curveTo", drawing([](Avm1& vm, Drawing& d, std::vector<Value>& args) {
                     // The control point comes first, then the end point, both absolute in the
                     // clip's space; Drawing turns them into steps relative to the pen.
                     d.curveTo(twips(vm, argAt(args, 0)), twips(vm, argAt(args, 1)),
                               twips(vm, argAt(args, 2)), twips(vm, argAt(args, 3)));
                 }));
    nativeMethod(vm, p, "endFill",
                 drawing([](Avm1&, Drawing& d, std::vector<Value>&) { d.endFill(); }));
    // Besides the shapes, this resets the pen to 0, 0 and drops the current fill and line style,
    // so a script must call lineStyle again before new lines show.
    nativeMethod(vm, p, "clear",
                 drawing([](Avm1&, Drawing& d, std::vector<Value>&) { d.clear(); }));
}

}  // namespace tavo::movie
