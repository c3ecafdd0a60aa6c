/*
 * Looks up the compiled paths of a character and compiles them on a miss. The lock is held for the
 * lookup and again for the insert but not while compiling, so a slow shape doesn't hold up other
 * threads. Two threads may then compile the same shape, and the later insert replaces the earlier
 * one.
 */
#include "movie/render/ShapeCache.h"

#include <map>
#include <mutex>

namespace tavo::movie {

namespace {

struct MovieEntry {
    std::weak_ptr<const swf::Movie> movie;
    std::map<std::pair<const swf::Character*, uint16_t>, std::shared_ptr<const CompiledShape>>
        shapes;
};

constexpr size_t kMaxShapesPerMovie = 4096;  // morphs at many ratios must not grow forever

}  // namespace

std::shared_ptr<const CompiledShape> compiledShape(const std::shared_ptr<const swf::Movie>& movie,
                                                   const swf::Character& character,
                                                   uint16_t ratio) {
    static std::mutex mutex;
    static std::map<const swf::Movie*, MovieEntry> cache;
    bool morph = std::holds_alternative<swf::MorphShape>(character);
    // Only a morph depends on the ratio, so a plain shape asked for at ratios 0 and 500 uses one
    // entry.
    auto key = std::make_pair(&character, morph ? ratio : uint16_t(0));
    {
        std::lock_guard lock(mutex);
        for (auto it = cache.begin(); it != cache.end();) {
            it = it->second.movie.expired() ? cache.erase(it) : std::next(it);
        }
        MovieEntry& entry = cache[movie.get()];
        // A new entry has an empty weak pointer, so it fails this test and is bound to the movie
        // here.
        if (entry.movie.lock() != movie) {
            entry = MovieEntry{movie, {}};
        }
        auto found = entry.shapes.find(key);
        if (found != entry.shapes.end()) {
            return found->second;
        }
    }
    std::shared_ptr<const CompiledShape> made;
    if (auto* s = std::get_if<swf::Shape>(&character)) {
        made = std::make_shared<const CompiledShape>(compileShape(*s));
    } else if (auto* m = std::get_if<swf::MorphShape>(&character)) {
        made = std::make_shared<const CompiledShape>(compileMorph(*m, ratio));
    } else {
        made = std::make_shared<const CompiledShape>();
    }
    std::lock_guard lock(mutex);
    MovieEntry& entry = cache[movie.get()];
    if (entry.shapes.size() >= kMaxShapesPerMovie) {
        // Shapes already handed out survive this, as callers hold shared pointers.
        entry.shapes.clear();
    }
    entry.shapes[key] = made;
    return made;
}

}  // namespace tavo::movie
