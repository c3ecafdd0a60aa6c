#include "movie/render/FrameCache.h"

#include <QThread>
#include <QThreadPool>

#include <future>
#include <list>
#include <mutex>
#include <unordered_map>

namespace tavo::movie {

namespace {

uint64_t keyOf(const DisplayList& list, const RenderOptions& options) {
    uint64_t key = list.hash();
    key ^= (uint64_t(options.size.width()) << 40) ^ (uint64_t(options.size.height()) << 20) ^
           (uint64_t(options.scaleMode) << 8) ^ (uint64_t(options.antialias) << 4) ^
           (options.background ? uint64_t(options.background->rgba()) << 1 | 1 : 0);
    return key;
}

}  // namespace

struct FrameCache::Impl {
    struct Entry {
        uint64_t key;
        std::weak_ptr<const swf::Movie> movie;
        RenderOptions options;
        std::shared_ptr<const QImage> image;
    };
    using Image = std::shared_ptr<const QImage>;
    std::mutex mutex;
    std::list<Entry> lru;  // most recent first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> byKey;
    // Frames being rendered right now: later askers wait for that render.
    std::unordered_map<uint64_t, std::shared_future<Image>> inFlight;
    size_t bytes = 0;
    size_t maxBytes;
    size_t renders = 0;

    // With the mutex held.
    Image find(uint64_t key, const DisplayList& list, const RenderOptions& options) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            return nullptr;
        }
        Entry& e = *it->second;
        if (e.movie.lock() == list.movie && e.options == options) {
            lru.splice(lru.begin(), lru, it->second);
            return e.image;
        }
        bytes -= size_t(e.image->sizeInBytes());  // a stale entry of a freed movie
        lru.erase(it->second);
        byKey.erase(it);
        return nullptr;
    }

    void store(uint64_t key, const DisplayList& list, const RenderOptions& options, Image image) {
        lru.push_front({key, list.movie, options, image});
        byKey[key] = lru.begin();
        bytes += size_t(image->sizeInBytes());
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

std::shared_ptr<const QImage> FrameCache::peek(const DisplayList& list,
                                               const RenderOptions& options) {
    std::lock_guard lock(impl_->mutex);
    return impl_->find(keyOf(list, options), list, options);
}

// Only a thread of Qt's global pool lets others wait for its render. The raster engine draws
// there without spreading fills over that pool, so such a render always finishes; any other
// thread (the GUI thread) spreads its fills over the pool, and a pool thread waiting for it
// could leave the fill no thread to run on.
static bool mayBeWaitedOn() {
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

std::shared_ptr<const QImage> FrameCache::image(const DisplayList& list,
                                                const RenderOptions& options) {
    uint64_t key = keyOf(list, options);
    const bool announced = mayBeWaitedOn();
    std::promise<Impl::Image> promise;
    {
        std::unique_lock lock(impl_->mutex);
        if (auto found = impl_->find(key, list, options)) {
            return found;
        }
        auto flying = impl_->inFlight.find(key);
        if (flying != impl_->inFlight.end()) {
            std::shared_future<Impl::Image> wait = flying->second;
            lock.unlock();
            Impl::Image image = wait.get();
            if (image && image->size() == options.size) {
                return image;
            }
            return std::make_shared<const QImage>(renderDisplayList(list, options));
        }
        if (announced) {
            impl_->inFlight.emplace(key, promise.get_future().share());
        }
    }
    auto image = std::make_shared<const QImage>(renderDisplayList(list, options));
    std::lock_guard lock(impl_->mutex);
    ++impl_->renders;
    if (announced) {
        impl_->inFlight.erase(key);
        promise.set_value(image);
    }
    impl_->store(key, list, options, image);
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
