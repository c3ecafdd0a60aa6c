/*
 * Turns stored sound data of several codecs into stereo 16-bit samples at the mixing rate. Each
 * codec first yields samples at its own rate and channel count, and toMixFormat then converts
 * them. StreamDecoder takes a stream block by block and keeps MP3 state between calls, while
 * decodeSound handles a whole sound with a decoder of its own. Data that is missing, cut short or
 * in a codec not handled gives fewer samples or none, not an error.
 */
#include "movie/sound/SoundDecode.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <mutex>

#include "movie/swf/BitReader.h"

namespace tavo::movie {

namespace {

// A sound longer than this keeps its start: a hostile file cannot ask for gigabytes.
constexpr size_t kMaxFrames = size_t(kMixRate) * 600;

// Samples of one or two channels at any rate to stereo at the mixing rate, mixed linearly.
Pcm toMixFormat(const std::vector<int16_t>& in, int channels, uint32_t rate) {
    Pcm out;
    size_t frames = in.size() / size_t(std::max(1, channels));
    // A zero rate would make the step zero and the division by it meaningless; MP3 data whose
    // format has not been seen yet arrives this way.
    if (frames == 0 || rate == 0) {
        return out;
    }
    double step = double(rate) / kMixRate;
    // At half the mixing rate the step is 0.5, so 100 input frames give 200. Output frame 3 sits
    // at 1.5 and is the mean of inputs 1 and 2; frame 199 sits at 99.5, where both neighbours are
    // the last input frame, 99.
    size_t outFrames = std::min(kMaxFrames, size_t(double(frames) / step));
    out.resize(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = double(i) * step;
        size_t a = std::min(frames - 1, size_t(pos));
        size_t b = std::min(frames - 1, a + 1);
        double f = pos - double(a);
        for (int c = 0; c < 2; ++c) {
            int ch = channels == 2 ? c : 0;
            double v = in[a * size_t(channels) + size_t(ch)] * (1 - f) +
                       in[b * size_t(channels) + size_t(ch)] * f;
            out[i * 2 + size_t(c)] = int16_t(std::lround(v));
        }
    }
    return out;
}

// 16-bit samples are read low byte first, and an odd last byte is dropped. 8-bit ones are unsigned
// around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
std::vector<int16_t> rawSamples(const swf::SoundFormat& f, const uint8_t* data, size_t size) {
    std::vector<int16_t> s;
    if (f.sixteenBit) {
        for (size_t i = 0; i + 1 < size; i += 2) {
            s.push_back(int16_t(data[i] | (data[i + 1] << 8)));
        }
    } else {
        for (size_t i = 0; i < size; ++i) {
            s.push_back(int16_t((int(data[i]) - 128) << 8));
        }
    }
    return s;
}

// Valid indexes are 0 to 88. A packet's 6-bit start index reaches 63 at most and later ones are
// clamped, so lookups stay inside.
constexpr std::array<int, 89> kStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How the step index moves for each magnitude, per code size (2 to 5 bits).
const int* indexTable(int bits) {
    static const int t2[] = {-1, 2};
    static const int t3[] = {-1, -1, 2, 4};
    static const int t4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
    static const int t5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
    static const int* tables[] = {t2, t3, t4, t5};
    // The code size must be 2 to 5; adpcmSamples ensures this by adding 2 to a 2-bit field.
    return tables[bits - 2];
}

// Flash's ADPCM: packets of 4096 samples per channel, each opening with a full sample and a
// step index per channel.
std::vector<int16_t> adpcmSamples(const swf::SoundFormat& f, const uint8_t* data, size_t size) {
    std::vector<int16_t> out;
    swf::BitReader r(data, size);
    int channels = f.stereo ? 2 : 1;
    try {
        int bits = int(r.ub(2)) + 2;
        const int* table = indexTable(bits);
        int signMask = 1 << (bits - 1);
        while (r.remaining() > 0 && out.size() < kMaxFrames * 2) {
            int sample[2] = {0, 0}, index[2] = {0, 0};
            for (int c = 0; c < channels; ++c) {
                sample[c] = r.sb(16);
                index[c] = int(r.ub(6));
                out.push_back(int16_t(sample[c]));
            }
            // Starts at 1 because the full sample above is the packet's first.
            for (int n = 1; n < 4096; ++n) {
                for (int c = 0; c < channels; ++c) {
                    int code = int(r.ub(bits));
                    int step = kStepSizes[size_t(index[c])];
                    int delta = 0;
                    // Each lower magnitude bit is worth half the step of the one above, and the
                    // leftover step is added at the end, so code 0 can still move the sample. With
                    // 4-bit codes, code 13 at step 7 adds 7 and 1, the leftover is 0, and the sign
                    // bit makes it -8; the step index then rises by 4.
                    for (int m = signMask >> 1; m; m >>= 1, step >>= 1) {
                        if (code & m) {
                            delta += step;
                        }
                    }
                    delta += step;
                    sample[c] =
                        std::clamp(sample[c] + ((code & signMask) ? -delta : delta), -32768, 32767);
                    index[c] = std::clamp(index[c] + table[code & (signMask - 1)], 0, 88);
                    out.push_back(int16_t(sample[c]));
                }
            }
        }
    } catch (const swf::ParseError&) {
        // the last packet ends early: keep what was read
    }
    // Input that ends between left and right leaves half a frame, which is cut: 7 stereo values
    // become 6.
    out.resize(out.size() / size_t(channels) * size_t(channels));
    return out;
}

}  // namespace

// An MP3 decoder fed frame data as it comes; it keeps what a frame borrows from earlier ones.
struct StreamDecoder::Mp3 {
    mpg123_handle* handle = nullptr;
    long rate = 0;
    int channels = 0;

    Mp3() {
        static std::once_flag once;
        // Decoders may be made on several threads at once, and the library setup must be finished
        // before the first handle is created.
        std::call_once(once, [] { mpg123_init(); });
        handle = mpg123_new(nullptr, nullptr);
        if (handle && mpg123_open_feed(handle) != MPG123_OK) {
            mpg123_delete(handle);
            handle = nullptr;
        }
        if (handle) {
            mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        }
    }
    ~Mp3() {
        if (handle) {
            mpg123_delete(handle);
        }
    }

    Pcm decode(const uint8_t* data, size_t size) {
        std::vector<int16_t> samples;
        if (!handle) {
            return {};
        }
        std::vector<unsigned char> buffer(65536);
        const unsigned char* in = data;
        size_t inSize = size;
        for (;;) {
            size_t done = 0;
            // Input goes in on the first pass only; later passes drain what the decoder still
            // holds until it asks for more. An unfinished frame stays in the handle for the next
            // call.
            int rc = mpg123_decode(handle, in, inSize, buffer.data(), buffer.size(), &done);
            in = nullptr, inSize = 0;
            if (rc == MPG123_NEW_FORMAT) {
                int encoding = 0;
                // The result is kept in members because the format is reported when it is first
                // met or changes, not for each block.
                mpg123_getformat(handle, &rate, &channels, &encoding);
            }
            auto* s = reinterpret_cast<const int16_t*>(buffer.data());
            samples.insert(samples.end(), s, s + done / 2);
            if (samples.size() > kMaxFrames * 2) {
                break;
            }
            if (rc == MPG123_NEED_MORE || rc == MPG123_ERR || rc == MPG123_DONE) {
                break;
            }
        }
        return toMixFormat(samples, channels > 0 ? channels : 1, uint32_t(rate));
    }
};

StreamDecoder::StreamDecoder(const swf::SoundFormat& format) : format_(format) {
    if (format.codec == swf::SoundFormat::Mp3) {
        mp3_ = std::make_unique<Mp3>();
    }
}

// Defined here, where Mp3 is a complete type, as unique_ptr needs that to delete it.
StreamDecoder::~StreamDecoder() = default;

Pcm StreamDecoder::decodeBlock(const std::vector<uint8_t>& block) {
    int channels = format_.stereo ? 2 : 1;
    switch (format_.codec) {
        case swf::SoundFormat::RawNative:
        case swf::SoundFormat::RawLittle:
            return toMixFormat(rawSamples(format_, block.data(), block.size()), channels,
                               format_.rate);
        case swf::SoundFormat::Adpcm:
            return toMixFormat(adpcmSamples(format_, block.data(), block.size()), channels,
                               format_.rate);
        // The size is checked first, since taking 4 from a shorter block would wrap around to a
        // huge length.
        case swf::SoundFormat::Mp3:
            // sample count and seek samples come before the frames
            return block.size() > 4 ? mp3_->decode(block.data() + 4, block.size() - 4) : Pcm();
        default:
            return {};
    }
}

Pcm decodeSound(const swf::Sound& sound) {
    if (!sound.data) {
        return {};
    }
    const std::vector<uint8_t>& d = *sound.data;
    if (sound.format.codec == swf::SoundFormat::Mp3) {
        // seek samples come before the frames
        StreamDecoder::Mp3 mp3;
        // A whole sound has 2 bytes to skip here, where a stream block has 4.
        return d.size() > 2 ? mp3.decode(d.data() + 2, d.size() - 2) : Pcm();
    }
    StreamDecoder decoder(sound.format);
    return decoder.decodeBlock(d);
}

}  // namespace tavo::movie
