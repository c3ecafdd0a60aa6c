#pragma once
// Small helpers for native methods that scripts call on display objects.

#include <vector>

#include "movie/player/Avm1.h"

namespace tavo::movie {

class Clip;

// The i-th argument, undefined when the script passed fewer.
inline Value argAt(const std::vector<Value>& args, size_t i) {
    return i < args.size() ? args[i] : Value();
}

// A native method, hidden from for-in like Flash's own.
inline void nativeMethod(Avm1& vm, Object* on, const char* name, NativeFn fn) {
    on->props.push_back({name, Value(vm.newNative(std::move(fn))), true});
}

// The clip a method was called on, or nullptr.
inline Clip* clipOfSelf(const Value& self) {
    return self.isObject() && self.o->kind == Object::Kind::Clip ? self.o->clip : nullptr;
}

}  // namespace tavo::movie
