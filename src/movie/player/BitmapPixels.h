#pragma once
// The pixels of a script's BitmapData: changed in place by its methods, shown through clips
// it is attached to as an immutable snapshot, taken again only after a change.

#include <QImage>
#include <atomic>
#include <memory>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

struct BitmapPixels {
    QImage image;  // premultiplied ARGB32
    bool transparent = true;

    void changed() {
        snapshot_.reset();
        revision_ = nextRevision();
    }
    uint64_t revision() const { return revision_; }
    const std::shared_ptr<const swf::Character>& snapshot() {
        if (!snapshot_) {
            snapshot_ = std::make_shared<const swf::Character>(swf::Bitmap{image});
        }
        return snapshot_;
    }

private:
    static uint64_t nextRevision() {
        static std::atomic<uint64_t> counter{uint64_t(1) << 62};  // apart from drawings'
        return ++counter;
    }
    std::shared_ptr<const swf::Character> snapshot_;
    uint64_t revision_ = nextRevision();
};

}  // namespace tavo::movie
