#pragma once
// Helpers the built-in classes share, and the installers of each family. Internal to the
// interpreter's own files.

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

void installArrayMethods(Avm1& vm);
void installStringMethods(Avm1& vm);
void installFunctionMethods(Avm1& vm);
void installGlobalFunctions(Avm1& vm);
void installMath(Avm1& vm);

}  // namespace tavo::movie
