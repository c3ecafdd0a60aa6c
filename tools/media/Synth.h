#pragma once
// Small sound synthesis for the default sounds and the sound tests: 16-bit stereo PCM at
// 44100 Hz built from tones, noise and envelopes, written as a WAV file.

#include <cstdint>
#include <string>
#include <vector>

namespace tavo::media {

inline constexpr int kSampleRate = 44100;

// Mono samples in [-1, 1] until written.
using Samples = std::vector<float>;

Samples Silence(double seconds);
// A sine tone with a given amplitude.
Samples Tone(double frequency, double seconds, double amplitude);
// Adds b into a starting at the given second (a grows when needed).
void MixInto(Samples& a, const Samples& b, double atSeconds, double gain = 1.0);
// Linear attack, then exponential decay with the given time constant.
void Envelope(Samples& s, double attackSeconds, double decaySeconds);
// Deterministic white noise.
Samples Noise(double seconds, double amplitude, std::uint32_t seed);
// Scales so that the loudest sample is peak.
void Normalize(Samples& s, double peak);

// Writes a canonical 44-byte-header WAV, 16-bit, two identical channels.
bool WriteWav(const std::string& path, const Samples& s);
// The 16-bit stereo PCM bytes WriteWav stores after its header.
std::vector<std::int16_t> ToPcm16Stereo(const Samples& s);

// The three default sounds.
Samples RollingSound();  // loops seamlessly: its length holds whole periods of every part
Samples StopAccent();
Samples Fanfare();

}  // namespace tavo::media
