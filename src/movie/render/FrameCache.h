#pragma once
// Rendered frames shared by every player: windows that show the same movie at the same
// frame and size get one image, rendered once.

#include <QImage>
#include <memory>

#include "movie/player/DisplayList.h"
#include "movie/render/Renderer.h"

namespace tavo::movie {

class FrameCache {
public:
    static FrameCache& shared();
    explicit FrameCache(size_t maxBytes = size_t(256) << 20);

    // The frame's image, rendered now unless cached or being rendered by another thread.
    std::shared_ptr<const QImage> image(const DisplayList& list, const RenderOptions& options);
    // The cached image, or nullptr; never renders.
    std::shared_ptr<const QImage> peek(const DisplayList& list, const RenderOptions& options);
    void clear();
    size_t renders() const;  // how many images were actually rendered (for benchmarks)

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace tavo::movie
