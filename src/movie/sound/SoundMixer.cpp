/*
 * Sounds go in through startEvent and queueStream and come out through mix, which adds them in 32
 * bits and scales the sum once at the end. An event voice shares its decoded samples and keeps
 * only a position, while a stream owns a queue that mix uses up. Finished voices and drained
 * streams leave their containers inside mix, which is what makes idle turn true. No lock is taken
 * here, so callers on different threads must take turns.
 */
#include "movie/sound/SoundMixer.h"

#include <algorithm>

namespace tavo::movie {

namespace {

// Flash lets a movie play at most this many event sounds at once.
constexpr size_t kMaxVoices = 32;

}  // namespace

void SoundMixer::startEvent(uint16_t id, std::shared_ptr<const Pcm> pcm, int loops,
                            bool noMultiple) {
    if (!pcm || pcm->empty()) {
        return;
    }
    if (noMultiple &&
        std::any_of(events_.begin(), events_.end(), [id](const Voice& v) { return v.id == id; })) {
        return;
    }
    if (events_.size() >= kMaxVoices) {
        events_.erase(events_.begin());  // the oldest gives way
    }
    // A loop count of 0 or less still plays the sound once.
    events_.push_back({id, std::move(pcm), std::max(1, loops)});
}

void SoundMixer::stopEvent(uint16_t id) {
    std::erase_if(events_, [id](const Voice& v) { return v.id == id; });
}

void SoundMixer::queueStream(uint64_t stream, const Pcm& pcm, size_t maxAheadFrames,
                             size_t prerollFrames) {
    Stream& s = streams_[stream];
    // Callers count stereo frames but the queue counts samples, so 1000 frames become 2000.
    s.preroll = prerollFrames * 2;
    std::deque<int16_t>& q = s.samples;
    q.insert(q.end(), pcm.begin(), pcm.end());
    size_t limit = maxAheadFrames * 2;
    // The limit is even, so with blocks of whole frames the cut never swaps left and right.
    if (q.size() > limit) {
        q.erase(q.begin(), q.begin() + ptrdiff_t(q.size() - limit));
    }
}

void SoundMixer::stopAll() {
    events_.clear();
    streams_.clear();
}

void SoundMixer::setVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
}

size_t SoundMixer::streamBacklog(uint64_t stream) const {
    auto it = streams_.find(stream);
    return it == streams_.end() ? 0 : it->second.samples.size() / 2;
}

void SoundMixer::mix(int16_t* out, size_t frames) {
    std::vector<int32_t> sum(frames * 2, 0);
    for (Voice& v : events_) {
        for (size_t i = 0; i < frames * 2 && v.loopsLeft > 0; ++i) {
            sum[i] += (*v.pcm)[v.pos];
            // A short sound may wrap several times within one call, and the loop test ends it in
            // mid-buffer.
            if (++v.pos >= v.pcm->size()) {
                v.pos = 0;
                --v.loopsLeft;
            }
        }
    }
    std::erase_if(events_, [](const Voice& v) { return v.loopsLeft <= 0; });
    for (auto it = streams_.begin(); it != streams_.end();) {
        Stream& s = it->second;
        std::deque<int16_t>& q = s.samples;
        s.playing = s.playing || q.size() >= s.preroll;
        if (!s.playing) {
            ++it;
            continue;
        }
        size_t n = std::min(q.size(), frames * 2);
        for (size_t i = 0; i < n; ++i) {
            sum[i] += q[i];
        }
        q.erase(q.begin(), q.begin() + ptrdiff_t(n));
        // The playing flag goes with an emptied stream, so its next blocks must reach the preroll
        // again before they are heard.
        it = q.empty() ? streams_.erase(it) : std::next(it);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        // Clamping comes after the volume, so a sum of 40000 at 50 percent gives 20000 and not a
        // clipped 16383.
        out[i] = int16_t(std::clamp(sum[i] * volume_ / 100, -32768, 32767));
    }
}

}  // namespace tavo::movie
