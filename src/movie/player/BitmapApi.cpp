/*
 * Gives scripts bitmaps they can create, paint and show on clips. The BitmapData constructor
 * allocates a BitmapPixels and hangs it on the script object's host; the methods fetch it back
 * through pixelsOf, and attachBitmap hands those same shared pixels to the player. Colour
 * arguments arrive as plain ARGB numbers and pass through storedPixel, because the image holds
 * premultiplied values; getPixel undoes that. A method that edits the image must finish with
 * changed(), or clips would go on showing the old snapshot. A null image marks a disposed bitmap.
 */
#include "movie/player/BitmapApi.h"

#include <QPainter>
#include <cmath>

#include "movie/player/Clip.h"
#include "movie/player/MoviePlayer.h"
#include "movie/player/NativeCall.h"

namespace tavo::movie {

namespace {

// Flash refuses bitmaps wider or taller than this, or with more pixels than kMaxPixels.
constexpr int kMaxSide = 8191;
// Needed beside the side limit: 8191 x 8191 would be 67092481 pixels. At full width, 2048 rows fit
// (16775168) and 2049 do not.
constexpr int64_t kMaxPixels = 16777215;

std::shared_ptr<BitmapPixels> pixelsOf(const Value& v) {
    if (!v.isObject()) {
        return nullptr;
    }
    return std::static_pointer_cast<BitmapPixels>(v.o->host);
}

// A missing or non-finite member counts as 0, since converting NaN or infinity to int is undefined
// in C++.
double number(Avm1& vm, const Value& obj, const char* name) {
    double n = vm.toNumber(vm.getMember(obj, name));
    return std::isfinite(n) ? n : 0;
}

// The part of the picture a rectangle object covers.
QRect rectArg(Avm1& vm, const Value& r) {
    // The empty rectangle has its bottom above its top, so a row loop over it never runs.
    if (!r.isObject()) {
        return {};
    }
    // Floor rather than a plain cast, so that -0.5 becomes -1 and not 0.
    return QRect(int(std::floor(number(vm, r, "x"))), int(std::floor(number(vm, r, "y"))),
                 int(std::floor(number(vm, r, "width"))), int(std::floor(number(vm, r, "height"))));
}

// An ARGB number from a script as the premultiplied pixel stored; opaque bitmaps keep
// their pixels opaque.
QRgb storedPixel(Avm1& vm, const Value& v, bool transparent, bool withAlpha) {
    // The cast keeps the bit pattern, so a colour with its top bit set, negative as an int32,
    // still yields the right bytes. Example: 0x80ff0000 on a transparent bitmap has alpha 128, and
    // its red of 255 is stored as 128.
    auto c = uint32_t(vm.toInt32(v));
    uint32_t alpha = withAlpha && transparent ? c >> 24 : 255;
    return qPremultiply(qRgba(int(c >> 16) & 0xff, int(c >> 8) & 0xff, int(c) & 0xff, int(alpha)));
}

// A class with a native constructor, reachable as on.name.
Object* defineClass(Avm1& vm, Object* on, const char* name, NativeFn ctor) {
    Object* proto = vm.newObject();
    Object* fn = vm.newNative(std::move(ctor));
    fn->props.push_back({"prototype", Value(proto), true});
    proto->props.push_back({"constructor", Value(fn), true});
    on->props.push_back({name, Value(fn), true});
    return proto;
}

// Finds or creates a namespace object. Reusing an existing one keeps the members already placed in
// it.
Object* package(Avm1& vm, Object* on, const char* name) {
    Value existing = vm.getMember(Value(on), name);
    if (existing.isObject()) {
        return existing.o;
    }
    Object* p = vm.newObject();
    on->props.push_back({name, Value(p), true});
    return p;
}

// Arguments are matched to names by position; one that gives no finite number is stored as 0.
void setNumbers(Avm1& vm, const Value& self, std::initializer_list<const char*> names,
                std::vector<Value>& args) {
    size_t i = 0;
    for (const char* n : names) {
        double v = vm.toNumber(argAt(args, i++));
        vm.setMember(self, n, Value(std::isfinite(v) ? v : 0.0));
    }
}

void installGeometry(Avm1& vm, Object* geom) {
    defineClass(vm, geom, "Point", [](Avm1& vm, Value self, std::vector<Value>& args) {
        setNumbers(vm, self, {"x", "y"}, args);
        return Value();
    });
    defineClass(vm, geom, "Rectangle", [](Avm1& vm, Value self, std::vector<Value>& args) {
        setNumbers(vm, self, {"x", "y", "width", "height"}, args);
        return Value();
    });
}

// A method on a BitmapData's pixels; nothing once disposed.
NativeFn onPixels(Value (*fn)(Avm1&, BitmapPixels&, std::vector<Value>&)) {
    return [fn](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        auto p = pixelsOf(self);
        return p && !p->image.isNull() ? fn(vm, *p, args) : Value();
    };
}

void installBitmapData(Avm1& vm, Object* display) {
    Object* proto =
        defineClass(vm, display, "BitmapData", [](Avm1& vm, Value self, std::vector<Value>& args) {
            double w = vm.toNumber(argAt(args, 0)), h = vm.toNumber(argAt(args, 1));
            // Written as a negated conjunction so that NaN, which fails each comparison, is
            // refused too. A refused object gets no host, and its pixel methods then do nothing.
            // The product is taken in 64 bits.
            if (!self.isObject() || !(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) ||
                int64_t(w) * int64_t(h) > kMaxPixels) {
                return Value();
            }
            auto p = std::make_shared<BitmapPixels>();
            // Must be set before the fill below, which asks storedPixel to honour it. Leaving the
            // argument out means transparent.
            p->transparent = argAt(args, 2).isUndefined() || vm.toBool(args[2]);
            p->image = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
            Value fill = argAt(args, 3);
            p->image.fill(fill.isUndefined() ? qRgba(255, 255, 255, 255)
                                             : storedPixel(vm, fill, p->transparent, true));
            self.o->host = p;
            // The truncated size is reported, matching the image: a width of 2.9 gives 2.
            vm.setMember(self, "width", Value(double(int(w))));
            vm.setMember(self, "height", Value(double(int(h))));
            return Value();
        });
    nativeMethod(vm, proto, "fillRect",
                 onPixels([](Avm1& vm, BitmapPixels& p, std::vector<Value>& args) {
                     QRect r = rectArg(vm, argAt(args, 0)).intersected(p.image.rect());
                     QRgb c = storedPixel(vm, argAt(args, 1), p.transparent, true);
                     // QRect edges are inclusive, hence the <= here and the + 1 below: x 2 with
                     // width 3 has right() 4, and columns 2 to 4 are filled. The non-const
                     // scanLine detaches the image first, so a snapshot sharing its data keeps the
                     // old picture.
                     for (int y = r.top(); y <= r.bottom(); ++y) {
                         auto* row = reinterpret_cast<QRgb*>(p.image.scanLine(y));
                         std::fill(row + r.left(), row + r.right() + 1, c);
                     }
                     p.changed();
                     return Value();
                 }));
    // Builds both variants from one body. The captured flag rules out onPixels, so the disposed
    // check is repeated here.
    auto setPixel = [](bool withAlpha) {
        return [withAlpha](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            auto p = pixelsOf(self);
            if (!p || p->image.isNull()) {
                return Value();
            }
            double x = vm.toNumber(argAt(args, 0)), y = vm.toNumber(argAt(args, 1));
            // Tested as doubles before the casts: NaN and positions outside the picture are
            // ignored, and changed() is then not called.
            if (x >= 0 && y >= 0 && x < p->image.width() && y < p->image.height()) {
                p->image.setPixel(int(x), int(y),
                                  storedPixel(vm, argAt(args, 2), p->transparent, withAlpha));
                p->changed();
            }
            return Value();
        };
    };
    nativeMethod(vm, proto, "setPixel", setPixel(false));
    nativeMethod(vm, proto, "setPixel32", setPixel(true));
    auto getPixel = [](bool withAlpha) {
        return [withAlpha](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            auto p = pixelsOf(self);
            if (!p || p->image.isNull()) {
                return Value();
            }
            double x = vm.toNumber(argAt(args, 0)), y = vm.toNumber(argAt(args, 1));
            // Outside the picture the answer is 0, while a disposed bitmap answers undefined.
            if (!(x >= 0 && y >= 0 && x < p->image.width() && y < p->image.height())) {
                return Value(0.0);
            }
            QRgb c = qUnpremultiply(p->image.pixel(int(x), int(y)));
            uint32_t rgb = c & 0xffffff;
            // With alpha the number is a signed 32-bit one: opaque white reads as -1 here, but as
            // 16777215 without alpha.
            return withAlpha ? Value(double(int32_t(rgb | (uint32_t(qAlpha(c)) << 24))))
                             : Value(double(rgb));
        };
    };
    nativeMethod(vm, proto, "getPixel", getPixel(false));
    nativeMethod(vm, proto, "getPixel32", getPixel(true));
    nativeMethod(vm, proto, "copyPixels",
                 onPixels([](Avm1& vm, BitmapPixels& p, std::vector<Value>& args) {
                     auto src = pixelsOf(argAt(args, 0));
                     if (!src || src->image.isNull()) {
                         return Value();
                     }
                     QRect from = rectArg(vm, argAt(args, 1)).intersected(src->image.rect());
                     Value at = argAt(args, 2);
                     QPoint to(int(number(vm, at, "x")), int(number(vm, at, "y")));
                     QImage part = src->image.copy(from);  // the source may be this bitmap
                     // mergeAlpha lays the source over the pixels; otherwise it replaces them,
                     // and an opaque bitmap takes only the colours
                     bool merge = vm.toBool(argAt(args, 5));
                     // Example: half-transparent red is stored as 0x80800000, unpremultiplied to
                     // 0x80ff0000 and made 0xffff0000. Without this, Source mode would write alpha
                     // below 255 into an opaque bitmap. SourceOver needs no such step, as it
                     // leaves opaque pixels opaque.
                     if (!merge && !p.transparent) {
                         for (int y = 0; y < part.height(); ++y) {
                             auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
                             for (int x = 0; x < part.width(); ++x) {
                                 row[x] = qUnpremultiply(row[x]) | 0xff000000u;
                             }
                         }
                     }
                     QPainter painter(&p.image);
                     painter.setCompositionMode(merge ? QPainter::CompositionMode_SourceOver
                                                      : QPainter::CompositionMode_Source);
                     // The painter clips to the bitmap, so the target point may be negative or
                     // leave part of the picture outside.
                     painter.drawImage(to, part);
                     painter.end();
                     p.changed();
                     return Value();
                 }));
    // The null image is the mark the other methods test, so a second dispose does nothing.
    nativeMethod(vm, proto, "dispose", onPixels([](Avm1&, BitmapPixels& p, std::vector<Value>&) {
                     p.image = QImage();
                     p.changed();
                     return Value();
                 }));
}

}  // namespace

void installBitmapApi(Avm1& vm) {
    Object* flash = package(vm, vm.global(), "flash");
    installGeometry(vm, package(vm, flash, "geom"));
    installBitmapData(vm, package(vm, flash, "display"));
    nativeMethod(vm, vm.clipProto(), "attachBitmap",
                 [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
                     Clip* c = clipOfSelf(self);
                     auto p = pixelsOf(argAt(args, 0));
                     double depth = vm.toNumber(argAt(args, 1));
                     // NaN must be stopped here because std::clamp would let it through to the int
                     // cast. Script depths start at -16384 and the player's at 0, so depth 0
                     // becomes 16384.
                     if (c && p && std::isfinite(depth)) {
                         vm.player().attachBitmap(
                             *c, p, int(std::clamp(depth, -16384.0, 1048575.0)) + 16384);
                     }
                     return Value();
                 });
}

}  // namespace tavo::movie
