/*
 * Builds sounds as mono float buffers and writes finished ones out as 16-bit stereo WAV files. A
 * sound starts as a tone or as silence of the wanted length; shorter voices are made apart, shaped
 * with Envelope and summed in by MixInto, which does not limit the result. Normalize therefore
 * comes last, once the sum is complete. WriteWav passes the buffer through ToPcm16Stereo, which
 * clamps, rounds and doubles each sample for the two channels.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace tavo::media {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Rounds to the nearest frame: 0.0625 s is 2756.25 frames and gives 2756.
int FramesOf(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// Low byte first on any host, as WAV fields need: 44100 (0xAC44) in 4 bytes goes out as 44 AC 00
// 00.
void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// A tone with a few harmonics, like a brass instrument.
Samples Brass(double frequency, double seconds, double amplitude) {
    Samples s(FramesOf(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        // Harmonic h has strength 1 / (1.3 h), so the six together stay below 1.89 times the
        // amplitude: under 0.57 for 0.3.
        for (int h = 1; h <= 6; ++h) {
            v += std::sin(kTwoPi * frequency * h * t) / (h * 1.3);
        }
        s[i] = static_cast<float>(amplitude * v);
    }
    return s;
}

}  // namespace

Samples Silence(double seconds) {
    return Samples(FramesOf(seconds), 0.0f);
}

Samples Tone(double frequency, double seconds, double amplitude) {
    Samples s(FramesOf(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(amplitude * std::sin(kTwoPi * frequency * i / kSampleRate));
    }
    return s;
}

void MixInto(Samples& a, const Samples& b, double atSeconds, double gain) {
    // atSeconds must not be negative, as the start becomes an unsigned index.
    const std::size_t start = FramesOf(atSeconds);
    if (a.size() < start + b.size()) {
        a.resize(start + b.size(), 0.0f);
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        a[start + i] += static_cast<float>(gain * b[i]);
    }
}

void Envelope(Samples& s, double attackSeconds, double decaySeconds) {
    // At least one sample, so that an attack of 0 does not divide by zero below. Sample 0 is
    // multiplied by 0, which lets the sound start without a click.
    const double attack = std::max(1.0, attackSeconds * kSampleRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double rise = std::min(1.0, i / attack);
        const double fall = t > attackSeconds ? std::exp(-(t - attackSeconds) / decaySeconds) : 1.0;
        s[i] = static_cast<float>(s[i] * rise * fall);
    }
}

Samples Noise(double seconds, double amplitude, std::uint32_t seed) {
    Samples s(FramesOf(seconds));
    std::uint32_t x = seed;
    for (float& v : s) {
        // The product wraps modulo 2^32. The shift drops the low bits, the least random ones in
        // such a generator, and leaves 24: 0 maps to -1, 8388608 to 0, and the top value stays
        // just below 1.
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(amplitude * ((x >> 8) / 8388608.0 - 1.0));
    }
    return s;
}

void Normalize(Samples& s, double peak) {
    float loudest = 0;
    for (float v : s) {
        loudest = std::max(loudest, std::abs(v));
    }
    // Silence and an empty buffer have no peak to divide by and stay as they are.
    if (loudest > 0) {
        for (float& v : s) {
            v = static_cast<float>(v * peak / loudest);
        }
    }
}

std::vector<std::int16_t> ToPcm16Stereo(const Samples& s) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(s.size() * 2);
    for (float v : s) {
        // Clamping comes first, so a sum that is too loud flattens instead of overflowing 16 bits.
        // 1.0 gives 32767 and -1.0 gives -32767.
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        pcm.push_back(q);
        pcm.push_back(q);
    }
    return pcm;
}

bool WriteWav(const std::string& path, const Samples& s) {
    const std::vector<std::int16_t> pcm = ToPcm16Stereo(s);
    // pcm already holds both channels: one second is 88200 values, 176400 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the tag and itself: 44 header bytes less 8 is 36.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);               // fmt chunk size
    PutLe(out, 1, 2);                // PCM
    PutLe(out, 2, 2);                // channels
    PutLe(out, kSampleRate, 4);      // sample rate
    PutLe(out, kSampleRate * 4, 4);  // bytes per second
    PutLe(out, 4, 2);                // bytes per frame
    PutLe(out, 16, 2);               // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::int16_t v : pcm) {
        PutLe(out, static_cast<std::uint16_t>(v), 2);
    }
    // A path that could not be opened also ends here as false, since the writes above then do
    // nothing.
    return static_cast<bool>(out);
}

Samples RollingSound() {
    // Two seconds: a low hum and a rattle of 16 ticks per second, like a spinning drum. Every
    // part repeats a whole number of times in the loop, so the end joins the start.
    constexpr double kLength = 2.0;
    constexpr int kTicks = 32;
    Samples s = Tone(55.0, kLength, 0.22);  // 110 periods
    MixInto(s, Tone(110.0, kLength, 0.10), 0);
    for (int i = 0; i < kTicks; ++i) {
        // A seed per tick keeps the rattle from repeating one burst, yet gives the same samples on
        // each run.
        Samples tick = Noise(kLength / kTicks, 0.55, 1234u + i);
        Envelope(tick, 0.002, 0.012);
        Samples knock = Tone(i % 2 ? 660.0 : 880.0, kLength / kTicks, 0.25);
        Envelope(knock, 0.001, 0.010);
        MixInto(s, tick, i * kLength / kTicks);
        MixInto(s, knock, i * kLength / kTicks);
    }
    // The last tick starts at frame 85444 and its 2756 frames end at 88200, exactly the loop's
    // length.
    s.resize(FramesOf(kLength));
    Normalize(s, 0.7);
    return s;
}

Samples StopAccent() {
    // A struck bell over a short thump, 0.7 s.
    Samples s = Silence(0.7);
    const double partials[][2] = {{880.0, 0.5}, {1320.0, 0.3}, {2210.0, 0.18}, {2940.0, 0.1}};
    for (const auto& p : partials) {
        Samples t = Tone(p[0], 0.7, p[1]);
        Envelope(t, 0.002, 0.16);
        MixInto(s, t, 0);
    }
    Samples thump = Tone(90.0, 0.12, 0.8);
    Envelope(thump, 0.001, 0.03);
    MixInto(s, thump, 0);
    // The partials and the thump start together with amplitudes adding up to 1.88, so the sum can
    // pass 1.0 before this.
    Normalize(s, 0.8);
    return s;
}

Samples Fanfare() {
    // C E G rising, then the C major chord held: 1.9 s.
    Samples s = Silence(1.9);
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) {
        Samples n = Brass(notes[i], 0.32, 0.3);
        Envelope(n, 0.02, 0.25);
        MixInto(s, n, i * 0.16);
    }
    // The chord enters at 0.5 s, while the third note (0.32 to 0.64 s) still sounds, and its 1.4 s
    // end at 1.9 s.
    for (double f : {523.25, 659.25, 783.99, 1046.5}) {
        Samples n = Brass(f, 1.4, 0.22);
        Envelope(n, 0.03, 0.5);
        MixInto(s, n, 0.5);
    }
    s.resize(FramesOf(1.9));
    Normalize(s, 0.8);
    return s;
}

}  // namespace tavo::media
