#pragma once
// What the interpreter's action handlers share: the state of one running script and of the
// action being run. Internal to the interpreter's own files.

#include <memory>
#include <string>
#include <vector>

#include "movie/player/Avm1.h"
#include "movie/swf/ActionReader.h"
#include "movie/swf/BitReader.h"

namespace tavo::movie {

// An ActionScript throw on its way to a catch block (or to the end of the script).
struct ScriptThrow {
    Value value;
};

// A fault that ends the whole script, as Flash Player ends it (a prototype chain made
// circular); no catch block sees it.
struct ScriptAbort {};

struct Avm1::Context {
    explicit Context(Avm1& owner) : vm(owner) {}
    Avm1& vm;
    std::vector<Object*> scope;  // outermost first; global is searched after all of them
    ClipHandle target;           // a script may remove its own clip
    ClipHandle base;  // a frame script's clip: removing it while acting on it halts the script
    Value self;
    std::vector<Value> registers = std::vector<Value>(4);
    std::vector<std::string> constants;
    Object* activation = nullptr;
    std::vector<Value> stack;
    std::shared_ptr<const std::vector<uint8_t>> block;
    bool returned = false;
    Value returnValue;

    // The stack is capped in values and in text bytes: copies of one long string pushed in a
    // loop would otherwise fill the memory.
    size_t stackTextBytes = 0;
    Value pop() {
        if (stack.empty()) {
            return {};
        }
        Value v = std::move(stack.back());
        stack.pop_back();
        stackTextBytes -= v.s.size();
        return v;
    }
    void push(Value v) {
        if (v.s.size() >= 1024) {
            vm.chargeText(v.s.size());  // a copy of a long text costs like building it
        }
        if (stack.size() < kMaxStack && stackTextBytes + v.s.size() <= kMaxStackTextBytes) {
            stackTextBytes += v.s.size();
            stack.push_back(std::move(v));
        }
    }
};

// The action being run: its payload, and where the block goes on after it.
struct Avm1::Step {
    swf::ActionCode op;
    const uint8_t* code;  // the block being run
    size_t length;
    size_t next;  // offset of the following action; jumps move it
    swf::BitReader r;
    bool stop = false;
    void halt() { stop = true; }  // a damaged block: end it here
};

// Texts a script builds are capped, so doubling a string in a loop cannot eat the memory.
constexpr size_t kMaxStringBytes = size_t(1) << 20;

}  // namespace tavo::movie
