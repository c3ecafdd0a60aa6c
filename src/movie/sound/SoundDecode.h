#pragma once
// Movie sound data turned into what the mixer plays: 16-bit stereo at 44.1 kHz. Raw PCM,
// Flash ADPCM and MP3 are understood; other codecs (Nellymoser, Speex) decode to silence.

#include <cstdint>
#include <memory>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie {

constexpr int kMixRate = 44100;

using Pcm = std::vector<int16_t>;  // interleaved left, right

// A whole DefineSound.
Pcm decodeSound(const swf::Sound& sound);

// The blocks of one timeline's stream, in order: MP3 frames may lean on earlier blocks, so
// one decoder serves the whole stream.
class StreamDecoder {
public:
    explicit StreamDecoder(const swf::SoundFormat& format);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    Pcm decodeBlock(const std::vector<uint8_t>& block);

    struct Mp3;  // also decodes whole MP3 event sounds

private:
    swf::SoundFormat format_;
    std::unique_ptr<Mp3> mp3_;
};

}  // namespace tavo::movie
