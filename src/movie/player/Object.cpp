/*
 * Keeps a script object's properties in one vector in insertion order and finds them by name,
 * scanning short lists and using a lazily filled hash index for long ones. Lookup, assignment and
 * removal all treat a hidden property as absent. The heap owns each object it makes; collect marks
 * what the roots reach, frees the rest and sets the size at which the next collection is wanted.
 */
#include "movie/player/Object.h"

#include <algorithm>
#include <cctype>

#include "movie/player/Clip.h"

namespace tavo::movie {

ClipHandle ClipHandle::of(Clip* clip) {
    ClipHandle h;
    h.object_ = clip ? clip->object : nullptr;
    return h;
}

bool sameName(const std::string& a, const std::string& b, bool caseInsensitive) {
    if (a.size() != b.size()) {
        return false;
    }
    if (!caseInsensitive) {
        return a == b;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast keeps bytes above 127 from reaching tolower as negative values, which is
        // undefined behaviour.
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) {
            return false;
        }
    }
    return true;
}

namespace {

std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        c = char(std::tolower(uint8_t(c)));
    }
    return out;
}

constexpr size_t kIndexFrom = 16;

}  // namespace

// The returned pointer points into props, so adding or removing a property can leave it dangling.
Object::Property* Object::find(const std::string& name, bool caseInsensitive) {
    if (props.size() < kIndexFrom) {
        for (auto& p : props) {
            if (!p.hidden && sameName(p.name, name, caseInsensitive)) {
                return &p;
            }
        }
        return nullptr;
    }
    // More indexed entries than properties means props was shortened directly, so the stored
    // positions no longer hold.
    if (indexed_ > props.size()) {
        invalidateIndex();
    }
    // Only the tail added since the last lookup is indexed, so appending to props directly needs
    // no notice: with 20 indexed and 23 present, positions 20 to 22 are added.
    for (; indexed_ < props.size(); ++indexed_) {
        index_.emplace(lowered(props[indexed_].name), indexed_);
    }
    auto range = index_.equal_range(lowered(name));
    Property* best = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
        Property& p = props[it->second];
        // "Foo" and "foo" share one lowercase key, so the exact case rule must still be applied to
        // each candidate.
        if (!p.hidden && sameName(p.name, name, caseInsensitive) && (!best || &p < best)) {
            best = &p;  // the first of equal names, as the linear search finds it
        }
    }
    return best;
}

// Writes the value directly, without looking at readOnly or calling a setter.
void Object::set(const std::string& name, Value v, bool caseInsensitive) {
    if (Property* p = find(name, caseInsensitive)) {
        p->value = std::move(v);
    } else {
        props.push_back(Property{name, std::move(v)});
    }
}

bool Object::remove(const std::string& name, bool caseInsensitive) {
    auto it = std::find_if(props.begin(), props.end(), [&](const Property& p) {
        return !p.hidden && sameName(p.name, name, caseInsensitive);
    });
    if (it == props.end() || it->dontDelete) {
        return false;
    }
    props.erase(it);
    // Erasing moves the later properties down one place, so the next indexed lookup must start
    // again from position 0.
    invalidateIndex();
    return true;
}

Object* Heap::make(Object::Kind kind, Object* proto) {
    objects_.push_back(std::make_unique<Object>(kind));
    objects_.back()->proto = proto;
    return objects_.back().get();
}

void Heap::collect(const std::vector<Object*>& roots) {
    // An explicit stack instead of recursion lets long chains of objects be marked without using
    // up the call stack.
    std::vector<Object*> stack(roots.begin(), roots.end());
    auto push = [&](Object* o) {
        if (o && !o->marked) {
            stack.push_back(o);
        }
    };
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Roots may be null, and an object can be pushed twice before it is first marked.
        if (!o || o->marked) {
            continue;
        }
        o->marked = true;
        push(o->proto);
        for (auto& p : o->props) {
            if (p.value.o) {
                push(p.value.o);
            }
            push(p.getter);
            push(p.setter);
        }
        for (Object* s : o->scope) {
            push(s);
        }
        push(o->definedIn.object());
        push(o->superThis);
        for (auto& w : o->watches) {
            push(w.callback);
            push(w.userData.o);
        }
        push(o->superConstructor);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
    // Marks must be cleared on the survivors, or the next collection would skip them and never
    // follow their references.
    for (auto& o : objects_) {
        o->marked = false;
    }
    // 3000 survivors set the limit at 6000, while 1000 leave it at the minimum of 4096.
    collectAt_ = std::max<size_t>(4096, objects_.size() * 2);
}

Heap::~Heap() = default;

}  // namespace tavo::movie
