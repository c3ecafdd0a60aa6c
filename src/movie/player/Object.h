#pragma once
// ActionScript objects and the heap that owns them. Objects refer to each other by plain
// pointers; the heap frees unreachable ones with a mark-and-sweep between frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "movie/player/Value.h"

namespace tavo::movie {

class Avm1;
class Clip;

using NativeFn = std::function<Value(Avm1& vm, Value self, std::vector<Value>& args)>;

// A clip as scripts keep it: through the clip's script object, which the heap keeps alive and
// which forgets the clip when the clip is destroyed. get() is null once the clip is gone, so
// a function or script that outlives its clip can never reach freed memory.
class ClipHandle {
public:
    ClipHandle() = default;
    static ClipHandle of(Clip* clip);  // null for clips without a script object
    Clip* get() const;
    Object* object() const { return object_; }
    operator Clip*() const { return get(); }
    Clip* operator->() const { return get(); }

private:
    Object* object_ = nullptr;
};

struct FunctionCode {
    std::shared_ptr<const std::vector<uint8_t>> block;  // keeps the action bytes alive
    size_t start = 0, length = 0;
    std::vector<std::string> params;
    std::vector<uint8_t> paramRegisters;  // DefineFunction2: register per parameter, 0 = none
    uint8_t registerCount = 0;
    uint16_t flags = 0;  // DefineFunction2 preload/suppress flags
    bool v2 = false;
    std::vector<std::string> constants;  // the constant pool at definition time
};

class Object {
public:
    enum class Kind { Plain, Function, Array, Clip };

    struct Property {
        std::string name;
        Value value;
        bool dontEnum = false;
        bool dontDelete = false;
        bool readOnly = false;
        bool hidden = false;        // ASSetPropFlags hid it from this SWF version: as if absent
        uint32_t versionFlags = 0;  // the ASSetPropFlags bits above 4
        Object* getter = nullptr;
        Object* setter = nullptr;
    };

    explicit Object(Kind k) : kind(k) {}

    Kind kind;
    Object* proto = nullptr;
    std::vector<Property> props;

    // functions
    NativeFn native;
    std::shared_ptr<FunctionCode> code;
    std::vector<Object*> scope;  // the scope chain captured at definition
    ClipHandle definedIn;        // the clip whose timeline the function's actions drive

    // super inside a method: lookups start above the prototype that held the method (proto),
    // calls run on the method's own this, super() calls the parent class's constructor
    std::unique_ptr<Value> primitive;  // new String/Number/Boolean: the value they wrap

    // Object.watch: a function that sees every assignment to the property and says what is
    // stored; it does not see the assignments it makes itself.
    struct Watch {
        std::string name;
        Object* callback;
        Value userData;
        bool running = false;
    };
    std::vector<Watch> watches;
    Object* superThis = nullptr;
    Object* superConstructor = nullptr;

    // arrays keep their elements as numbered properties plus this length
    // clips
    Clip* clip = nullptr;

    bool marked = false;
    std::shared_ptr<void> host;  // native data of built-in classes (a BitmapData's pixels)

    Property* find(const std::string& name, bool caseInsensitive);
    const Property* find(const std::string& name, bool caseInsensitive) const {
        return const_cast<Object*>(this)->find(name, caseInsensitive);
    }
    void set(const std::string& name, Value v, bool caseInsensitive);
    bool remove(const std::string& name, bool caseInsensitive);
    bool isFunction() const { return kind == Kind::Function; }
    // Call after removing or reordering props directly.
    void invalidateIndex() { indexed_ = 0, index_.clear(); }

private:
    // Objects with many properties (scripts filling tables) are looked up by hash; the index
    // keeps the lowercase name, so it serves both case rules.
    std::unordered_multimap<std::string, size_t> index_;
    size_t indexed_ = 0;
};

bool sameName(const std::string& a, const std::string& b, bool caseInsensitive);

inline Clip* ClipHandle::get() const {
    return object_ ? object_->clip : nullptr;
}

class Heap {
public:
    Object* make(Object::Kind kind, Object* proto);
    size_t size() const { return objects_.size(); }
    // Frees every object not reachable from roots. Only safe between action runs.
    void collect(const std::vector<Object*>& roots);
    bool wantsCollect() const { return objects_.size() > collectAt_; }
    ~Heap();

private:
    std::vector<std::unique_ptr<Object>> objects_;
    size_t collectAt_ = 4096;
};

}  // namespace tavo::movie
