#pragma once
// Mixes a movie's playing sounds into one 44.1 kHz stereo signal: event sounds (each with
// its loops) and stream sounds fed block by block as their frames play. Plain arithmetic;
// the audio output pulls from it.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "movie/sound/SoundDecode.h"

namespace tavo::movie {

class SoundMixer {
public:
    // Starts an event sound; noMultiple leaves it alone when it already plays.
    void startEvent(uint16_t id, std::shared_ptr<const Pcm> pcm, int loops, bool noMultiple);
    void stopEvent(uint16_t id);
    // Appends a stream's next block; a stream that runs further ahead of the frames than
    // `maxAheadFrames` drops its oldest samples, so sound and pictures stay together. A
    // stream (re)starts only with `prerollFrames` waiting, so frames that come a little
    // late do not cut holes into it.
    void queueStream(uint64_t stream, const Pcm& pcm, size_t maxAheadFrames,
                     size_t prerollFrames = 0);
    void stopAll();
    void setVolume(int percent);  // 0..100, for every sound

    // Adds the next `frames` stereo frames of every playing sound to out (zeroed first).
    void mix(int16_t* out, size_t frames);
    bool idle() const { return events_.empty() && streams_.empty(); }
    size_t streamBacklog(uint64_t stream) const;  // stereo frames waiting

private:
    struct Voice {
        uint16_t id;
        std::shared_ptr<const Pcm> pcm;
        int loopsLeft;
        size_t pos = 0;  // in samples
    };
    std::vector<Voice> events_;
    int volume_ = 100;
    struct Stream {
        std::deque<int16_t> samples;
        size_t preroll = 0;  // in samples
        bool playing = false;
    };
    std::map<uint64_t, Stream> streams_;
};

}  // namespace tavo::movie
