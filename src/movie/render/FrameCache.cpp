#include "movie/render/FrameCache.h"

#include <list>
#include <mutex>
#include <unordered_map>

namespace tavo::movie {

struct FrameCache::Impl {
    struct Entry {
        uint64_t key;
        std::weak_ptr<const swf::Movie> movie;
        RenderOptions options;
        std::shared_ptr<const QImage> image;
    };
    std::mutex mutex;
    std::list<Entry> lru;  // most recent first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> byKey;
    size_t bytes = 0;
    size_t maxBytes;
    size_t renders = 0;

    void evict() {
        while (bytes > maxBytes && !lru.empty()) {
            Entry& e = lru.back();
            bytes -= size_t(e.image->sizeInBytes());
            byKey.erase(e.key);
            lru.pop_back();
        }
    }
};

FrameCache& FrameCache::shared() {
    static FrameCache cache;
    return cache;
}

FrameCache::FrameCache(size_t maxBytes) : impl_(std::make_shared<Impl>()) {
    impl_->maxBytes = maxBytes;
}

std::shared_ptr<const QImage> FrameCache::image(const DisplayList& list,
                                                const RenderOptions& options) {
    uint64_t key = list.hash();
    key ^= (uint64_t(options.size.width()) << 40) ^ (uint64_t(options.size.height()) << 20) ^
           (uint64_t(options.scaleMode) << 8) ^
           (options.background ? uint64_t(options.background->rgba()) << 1 | 1 : 0);
    {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->byKey.find(key);
        if (it != impl_->byKey.end()) {
            Impl::Entry& e = *it->second;
            if (e.movie.lock() == list.movie && e.options == options) {
                impl_->lru.splice(impl_->lru.begin(), impl_->lru, it->second);
                return e.image;
            }
            impl_->bytes -= size_t(e.image->sizeInBytes());
            impl_->lru.erase(it->second);
            impl_->byKey.erase(it);
        }
    }
    auto image = std::make_shared<const QImage>(renderDisplayList(list, options));
    std::lock_guard lock(impl_->mutex);
    ++impl_->renders;
    if (impl_->byKey.count(key)) {
        return image;  // another thread rendered the same frame meanwhile
    }
    impl_->lru.push_front({key, list.movie, options, image});
    impl_->byKey[key] = impl_->lru.begin();
    impl_->bytes += size_t(image->sizeInBytes());
    impl_->evict();
    return image;
}

void FrameCache::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->lru.clear();
    impl_->byKey.clear();
    impl_->bytes = 0;
}

size_t FrameCache::renders() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->renders;
}

}  // namespace tavo::movie
