#pragma once
// Helpers the built-in classes share, and the installers of each family. Internal to the
// interpreter's own files.

#include <memory>
#include <string>
#include <vector>

#include "movie/player/Avm1.h"

namespace tavo::movie {

inline Value arg(const std::vector<Value>& args, size_t i) {
    return i < args.size() ? args[i] : Value();
}

// A native method, hidden from for-in as Flash's own methods are.
inline void method(Avm1& vm, Object* on, const char* name, NativeFn fn) {
    on->props.push_back({name, Value(vm.newNative(std::move(fn))), true});
}

// A position given by a script, negative counting from the end, clamped into [0, n]; an
// undefined one is the fallback, NaN is 0.
size_t relativePosition(Avm1& vm, const Value& v, size_t n, size_t fallback);

// String, Number and Boolean called by new: the new object keeps the primitive value (its
// valueOf and toString answer with it). Called as functions they only convert.
inline Value wrapped(const Value& self, const Value& primitive) {
    if (self.isObject() && self.o->find("__constructor__", false) && !self.o->clip) {
        self.o->primitive = std::make_unique<Value>(primitive);
    }
    return primitive;
}

// The primitive a String, Number or Boolean method works on: self, or what a wrapper holds.
inline Value primitiveOf(const Value& self) {
    return self.isObject() && self.o->primitive ? *self.o->primitive : self;
}

// The elements as text between separators (join, toString); charged to the frame's text
// allowance and capped like every text a script builds.
std::string joinElements(Avm1& vm, const Value& array, const std::string& separator);

void installArrayMethods(Avm1& vm);
void installStringMethods(Avm1& vm);
void installFunctionMethods(Avm1& vm);
void installGlobalFunctions(Avm1& vm);
void installMath(Avm1& vm);

}  // namespace tavo::movie
