// Function.prototype.call and apply: a function run with a chosen this and arguments.

#include "movie/player/Builtins.h"

namespace tavo::movie {

void installFunctionMethods(Avm1& vm) {
    Object* fp = vm.functionProto();
    // the Function class itself: instanceof Function and Function.prototype extensions work
    Object* function = vm.newNative([](Avm1&, Value, std::vector<Value>& args) -> Value {
        // Calling Function as a plain function hands an object argument straight back; anything
        // else gives undefined.
        return arg(args, 0).isObject() ? args[0] : Value();
    });
    function->props.push_back({"prototype", Value(fp), true});
    fp->props.push_back({"constructor", Value(function), true});
    vm.global()->props.push_back({"Function", Value(function), true});
    method(vm, fp, "call", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        // The size test keeps begin() + 1 valid: with no arguments that iterator would lie past
        // the end, so the empty range end() to end() is used.
        std::vector<Value> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
        return vm.call(self, arg(args, 0), rest);
    });
    method(vm, fp, "apply", [](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
        std::vector<Value> list;
        Value given = arg(args, 1);
        if (given.isObject()) {
            size_t n = Avm1::arrayLength(vm, given.o);
            // Each element is charged for, so a huge length ends the copy once charge() refuses.
            // The call below still runs, with the elements gathered so far.
            for (size_t i = 0; i < n && vm.charge(1); ++i) {
                list.push_back(vm.getMember(given, std::to_string(i)));
            }
        }
        return vm.call(self, arg(args, 0), list);
    });
}

}  // namespace tavo::movie
