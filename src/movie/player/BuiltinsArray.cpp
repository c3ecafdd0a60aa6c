// Array.prototype: the methods that reorder, cut and join arrays. Elements are read and
// written through the interpreter, so getters and array-like objects behave as in Flash.

#include <algorithm>
#include <cmath>

#include "movie/player/Avm1Exec.h"
#include "movie/player/Builtins.h"

namespace tavo::movie {

namespace {

// Array.sort and sortOn flags.
constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8,
              kNumeric = 16;

// Copies the elements out, so the callers edit a private vector while getters or compare functions
// run. Each element costs one charge, and the copy stops early once the VM refuses more.
std::vector<Value> elements(Avm1& vm, const Value& self) {
    std::vector<Value> out;
    size_t n = Avm1::arrayLength(vm, self.o);
    for (size_t i = 0; i < n && vm.charge(1); ++i) {
        out.push_back(vm.getMember(self, std::to_string(i)));
    }
    return out;
}

// Writes a whole list back. Length is set to 0 first so that old elements do not linger past a
// shorter list, and set again at the end because a plain array-like object does not keep its own
// length.
void assign(Avm1& vm, const Value& self, const std::vector<Value>& items) {
    vm.setMember(self, "length", Value(0.0));
    for (size_t i = 0; i < items.size(); ++i) {
        vm.setMember(self, std::to_string(i), items[i]);
    }
    vm.setMember(self, "length", Value(double(items.size())));
}

// Negative, zero or positive, for a before, level with or after b. A script function, when given,
// decides alone, and the numeric and case flags are not consulted.
int compareValues(Avm1& vm, const Value& a, const Value& b, int flags, const Value& compare) {
    if (compare.isObject()) {
        std::vector<Value> args{a, b};
        double r = vm.toNumber(vm.call(compare, Value(), args));
        // Only the sign counts; a NaN answer fails both tests and makes the two equal.
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    // Applies only when both are numbers; a mixed pair falls through to text. As text "10" comes
    // before "9", while numerically 9 comes first.
    if (flags & kNumeric && a.isNumber() && b.isNumber()) {
        return a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
    }
    std::string x = a.isUndefined() ? "undefined" : vm.toString(a);
    std::string y = b.isUndefined() ? "undefined" : vm.toString(b);
    if (flags & kCaseInsensitive) {
        std::transform(x.begin(), x.end(), x.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::transform(y.begin(), y.end(), y.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A stable merge sort that stays in bounds whatever the comparison answers: a script's compare
// function need not be consistent, and std::sort may run past the ends when it is not.
template <class Less>
void mergeSort(std::vector<size_t>& v, Less less) {
    std::vector<size_t> tmp(v.size());
    // Runs double in width on each pass. With 5 items, width 1 merges pairs and leaves the last
    // alone, width 2 merges the first four, and width 4 joins in the fifth.
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            // Both ends are capped at the size, so a short last run merges with an empty right
            // half and is simply copied.
            size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // The right item goes first only when strictly less; on a tie the left one does,
                // which is what makes the sort stable.
                tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            }
            while (i < mid) {
                tmp[k++] = v[i++];
            }
            while (j < hi) {
                tmp[k++] = v[j++];
            }
        }
        // The merged pass becomes the input of the next, and after the last pass v holds the
        // result.
        v.swap(tmp);
    }
}

// Sorts by keys; returns the sorted array, the index array, or 0 when uniqueness fails.
Value sortBy(Avm1& vm, const Value& self, const std::vector<Value>& keys, int flags,
             const Value& compare) {
    // Positions are sorted instead of values, which ties each key to its element: keys[i] must
    // belong to element i. For 30, 10, 20 in numeric order the result is 1, 2, 0.
    std::vector<Value> items = elements(vm, self);
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    bool equalSeen = false;
    mergeSort(order, [&](size_t i, size_t j) {
        // Once the allowance is spent, nothing counts as less. The merges then finish without
        // calling the script again, and the order is still a complete permutation.
        if (!vm.charge(1)) {
            return false;
        }
        int c = compareValues(vm, keys[i], keys[j], flags, compare);
        equalSeen |= c == 0 && i != j;
        // Descending flips the test instead of reversing the result, so equal elements keep their
        // original order.
        return flags & kDescending ? c > 0 : c < 0;
    });
    // Returns before anything is written, so the array is untouched when two elements compare
    // equal.
    if ((flags & kUniqueSort) && equalSeen) {
        return Value(0.0);
    }
    // The index array also leaves self as it was; only the path below writes back.
    if (flags & kReturnIndexedArray) {
        std::vector<Value> indexes;
        for (size_t i : order) {
            indexes.push_back(Value(double(i)));
        }
        return Value(vm.newArray(indexes));
    }
    std::vector<Value> sorted;
    for (size_t i : order) {
        sorted.push_back(items[i]);
    }
    assign(vm, self, sorted);
    return self;
}

}  // namespace

std::string joinElements(Avm1& vm, const Value& array, const std::string& separator) {
    std::string out;
    size_t n = Avm1::arrayLength(vm, array.o);
    for (size_t i = 0; i < n && vm.charge(1); ++i) {
        Value v = vm.getMember(array, std::to_string(i));
        // The separator leads each piece but the first: 1, undefined, "a" with a comma gives
        // "1,undefined,a".
        std::string piece = (i ? separator : "") + (v.isUndefined() ? "undefined" : vm.toString(v));
        vm.chargeText(piece.size());
        // Taking the minimum first keeps the unsigned subtraction from wrapping. When the text is
        // full the room left is 0 and nothing is added.
        out.append(piece, 0, kMaxStringBytes - std::min(out.size(), kMaxStringBytes));
    }
    return out;
}

size_t relativePosition(Avm1& vm, const Value& v, size_t n, size_t fallback) {
    if (v.isUndefined()) {
        return fallback;
    }
    double d = vm.toNumber(v);
    if (std::isnan(d)) {
        return 0;
    }
    // Example with n = 5: -2 becomes 3, -9 becomes 0 and 8 becomes 5. The result can equal n, so
    // it is a boundary between elements and not always a readable index.
    d = std::trunc(d);
    if (d < 0) {
        d = std::max(0.0, double(n) + d);
    }
    return size_t(std::min(d, double(n)));
}

void installArrayMethods(Avm1& vm) {
    Object* ap = vm.arrayProto();
    // Wraps each body so that it runs only on an object; elements and assign both rely on that.
    // The methods that change the array follow one pattern: copy out, edit the vector, write back.
    auto on = [&](const char* name, auto body) {
        method(vm, ap, name, [body](Avm1& vm, Value self, std::vector<Value>& args) -> Value {
            return self.isObject() ? body(vm, self, args) : Value();
        });
    };
    on("pop", [](Avm1& vm, const Value& self, std::vector<Value>&) {
        std::vector<Value> items = elements(vm, self);
        // An empty array answers undefined and is not written to.
        if (items.empty()) {
            return Value();
        }
        Value last = items.back();
        items.pop_back();
        assign(vm, self, items);
        return last;
    });
    on("shift", [](Avm1& vm, const Value& self, std::vector<Value>&) {
        std::vector<Value> items = elements(vm, self);
        if (items.empty()) {
            return Value();
        }
        Value first = items.front();
        items.erase(items.begin());
        assign(vm, self, items);
        return first;
    });
    on("unshift", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        std::vector<Value> items = elements(vm, self);
        items.insert(items.begin(), args.begin(), args.end());
        assign(vm, self, items);
        return Value(double(items.size()));
    });
    on("reverse", [](Avm1& vm, const Value& self, std::vector<Value>&) {
        std::vector<Value> items = elements(vm, self);
        std::reverse(items.begin(), items.end());
        assign(vm, self, items);
        return self;
    });
    on("slice", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        std::vector<Value> items = elements(vm, self);
        size_t from = relativePosition(vm, arg(args, 0), items.size(), 0);
        size_t to = relativePosition(vm, arg(args, 1), items.size(), items.size());
        return Value(vm.newArray(
            from < to ? std::vector<Value>(items.begin() + long(from), items.begin() + long(to))
                      : std::vector<Value>{}));
    });
    on("splice", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        if (args.empty()) {
            return Value();
        }
        std::vector<Value> items = elements(vm, self);
        size_t from = relativePosition(vm, args[0], items.size(), 0);
        // Cannot wrap, since relativePosition never exceeds the size. Without a second argument
        // everything from there on is removed.
        size_t count = items.size() - from;
        if (args.size() > 1) {
            double c = vm.toNumber(args[1]);
            // The count is held between 0 and what remains, so the iterator ranges below stay
            // inside the vector.
            count = std::isnan(c) || c < 0 ? 0 : size_t(std::min(c, double(count)));
        }
        // Copied before the erase, as this is the return value. Example: splice(1, 2, "x") on a,
        // b, c, d, e returns b, c and leaves a, x, d, e.
        std::vector<Value> removed(items.begin() + long(from), items.begin() + long(from + count));
        items.erase(items.begin() + long(from), items.begin() + long(from + count));
        if (args.size() > 2) {
            items.insert(items.begin() + long(from), args.begin() + 2, args.end());
        }
        assign(vm, self, items);
        return Value(vm.newArray(removed));
    });
    on("concat", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        std::vector<Value> items = elements(vm, self);
        for (const Value& a : args) {
            // Array arguments are spliced in one level deep; an array nested inside one stays a
            // single element.
            if (a.isObject() && a.o->kind == Object::Kind::Array) {
                std::vector<Value> more = elements(vm, a);
                items.insert(items.end(), more.begin(), more.end());
            } else {
                items.push_back(a);
            }
        }
        return Value(vm.newArray(items));
    });
    on("sort", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        Value compare =
            args.size() && args[0].isObject() && args[0].o->isFunction() ? args[0] : Value();
        // The flags move to the second argument when a compare function takes the first.
        Value flagsArg = compare.isObject() ? arg(args, 1) : arg(args, 0);
        int flags = flagsArg.isUndefined() ? 0 : vm.toInt32(flagsArg);
        return sortBy(vm, self, elements(vm, self), flags, compare);
    });
    on("sortOn", [](Avm1& vm, const Value& self, std::vector<Value>& args) {
        std::string field = vm.toString(arg(args, 0));
        int flags = args.size() > 1 ? vm.toInt32(args[1]) : 0;
        // Each field is read once, before sorting, so a getter runs once per element rather than
        // at each comparison.
        std::vector<Value> keys;
        for (const Value& item : elements(vm, self)) {
            keys.push_back(vm.getMember(item, field));
        }
        return sortBy(vm, self, keys, flags, Value());
    });
    // Looks up the constructor made by installFunctions; the constants are skipped if it is not
    // there.
    Object* array = vm.getMember(Value(vm.global()), "Array").o;
    if (array) {
        for (auto [name, value] : {std::pair{"CASEINSENSITIVE", kCaseInsensitive},
                                   {"DESCENDING", kDescending},
                                   {"UNIQUESORT", kUniqueSort},
                                   {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                                   {"NUMERIC", kNumeric}}) {
            array->props.push_back({name, Value(value), true});
        }
    }
}

}  // namespace tavo::movie
