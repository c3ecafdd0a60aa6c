// Sound in movies: the commands a player's frames give, decoding of raw, ADPCM and MP3 data,
// the mixer, and (under scripts/with-services.sh) real playback into the null sink, recorded
// from its monitor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <numbers>

#include "MovieFixtures.h"
#include "movie/CShockwaveFlash.h"
#include "movie/sound/SoundDecode.h"
#include "movie/sound/SoundMixer.h"

namespace tavo::movie::test {
namespace {

// The bits make 0x3E; the lowest bit is clear, which means mono.
constexpr uint8_t kRaw16Mono44k = (3 << 4) | (3 << 2) | 2;  // codec 3, 44.1 kHz, 16 bit

// The offset shifts the start in samples, so blocks made one after another continue the same wave
// without a click at the joins.
std::vector<int16_t> tone(double hz, size_t samples, size_t offset = 0) {
    std::vector<int16_t> s(samples);
    for (size_t i = 0; i < samples; ++i) {
        s[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * hz * double(i + offset) / 44100));
    }
    return s;
}

// Writes the lowest `bytes` bytes of the value, low byte first: 44100 (0xAC44) in two bytes
// becomes 44 AC.
void append16(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

std::vector<uint8_t> bytesOf(const std::vector<int16_t>& s) {
    std::vector<uint8_t> out;
    for (int16_t v : s) {
        append16(out, uint16_t(v), 2);
    }
    return out;
}

// A movie at `fps` whose root streams a 1 kHz tone, one block per frame, for `frames`
// frames, starts a short 3 kHz event sound on frame `eventFrame` (1-based) and stops.
w::Movie soundMovie(int frames, int fps, int eventFrame) {
    w::Movie m(100, 100, fps);
    std::vector<uint8_t> event{kRaw16Mono44k};
    // 44100 / 5 = 8820 samples, which is 0.2 s.
    std::vector<int16_t> beep = tone(3000, 44100 / 5);
    append16(event, uint32_t(beep.size()), 4);
    std::vector<uint8_t> data = bytesOf(beep);
    event.insert(event.end(), data.begin(), data.end());
    uint16_t beepId = m.defineRaw(14, event);
    // Whole samples per frame: 4410 at 10 fps and 3675 at 12. A rate that does not divide 44100
    // would make the stream slightly shorter than its frames.
    size_t perFrame = size_t(44100 / fps);
    // The stream head has one format byte for playback and one for the stream itself, then the
    // samples per block.
    std::vector<uint8_t> head{kRaw16Mono44k, kRaw16Mono44k};
    append16(head, uint32_t(perFrame), 2);
    m.tag(18, head);
    for (int f = 1; f <= frames; ++f) {
        m.tag(19, bytesOf(tone(1000, perFrame, perFrame * size_t(f - 1))));
        if (f == eventFrame) {
            std::vector<uint8_t> start;
            append16(start, beepId, 2);
            // The flags byte is zero: no loops, envelope or in and out points follow, so the sound
            // plays once in full.
            start.push_back(0);
            m.tag(15, start);
        }
        if (f == frames) {
            m.doAction(w::Actions().stop());
        }
        m.showFrame();
    }
    return m;
}

TEST(MovieSound, FramesGiveTheirStreamBlocksAndStartTheirEventSounds) {
    auto p = play(soundMovie(4, 10, 3));
    ASSERT_TRUE(p);
    std::vector<std::vector<SoundCommand::Kind>> perFrame;
    perFrame.push_back({});
    // The constructor already ran frame 1, so its commands are waiting before any tick. Taking
    // them after each step keeps the frames apart.
    for (const SoundCommand& c : p->takeSoundCommands()) {
        perFrame.back().push_back(c.kind);
    }
    for (int i = 0; i < 3; ++i) {
        p->tick();
        perFrame.push_back({});
        for (const SoundCommand& c : p->takeSoundCommands()) {
            perFrame.back().push_back(c.kind);
            if (c.kind == SoundCommand::Kind::Start) {
                ASSERT_TRUE(c.sound);
                EXPECT_EQ(c.sound->samples, 44100u / 5);
            }
        }
    }
    using K = SoundCommand::Kind;
    // Event frame 3 is reached by the second tick. Its Start comes ahead of its StreamBlock
    // although the movie holds the stream tag first.
    std::vector<std::vector<K>> expected = {
        {K::StreamBlock}, {K::StreamBlock}, {K::Start, K::StreamBlock}, {K::StreamBlock}};
    EXPECT_EQ(perFrame, expected);
}

TEST(MovieSound, SoundObjectsStartStopAndSetTheVolume) {
    w::Movie m(100, 100, 12);
    std::vector<uint8_t> event{kRaw16Mono44k};
    append16(event, 100, 4);
    std::vector<uint8_t> data = bytesOf(tone(3000, 100));
    event.insert(event.end(), data.begin(), data.end());
    uint16_t id = m.defineRaw(14, event);
    // The export tag holds a count, then the character id and its zero-terminated name, under
    // which attachSound finds the sound.
    std::vector<uint8_t> exports;
    append16(exports, 1, 2);
    append16(exports, id, 2);
    for (char ch : std::string("beep")) {
        exports.push_back(uint8_t(ch));
    }
    exports.push_back(0);
    m.tag(56, exports);
    // s = new Sound(); s.attachSound("beep"); s.start(0, 3); s.setVolume(50); s.stop();
    auto call = [](w::Actions& a, const char* name, std::vector<std::string> args) {
        // Arguments go on the stack last to first, so that the first ends on top; their count, the
        // object and the method name follow. Code 0x52 calls the method and 0x17 drops its result,
        // keeping the stack level between calls. Text starting with a digit is pushed as a number,
        // so an argument must not be empty.
        for (auto it = args.rbegin(); it != args.rend(); ++it) {
            if (std::isdigit(uint8_t((*it)[0]))) {
                a.push(std::stod(*it));
            } else {
                a.push(*it);
            }
        }
        a.push(int32_t(args.size())).push("s").getVariable().push(name).raw(0x52).raw(0x17);
    };
    w::Actions a;
    // The name "s" is pushed first and waits under the arguments of the constructor call. Code
    // 0x40 leaves the new object above it, just as setVariable needs them.
    a.push("s").push(0).push("Sound").raw(0x40).setVariable();
    call(a, "attachSound", {"beep"});
    call(a, "start", {"0", "3"});
    call(a, "setVolume", {"50"});
    call(a, "stop", {});
    // This stop is the timeline's action, unlike the method call on the sound object just before
    // it.
    m.doAction(a.stop());
    m.showFrame();
    auto p = play(m);
    ASSERT_TRUE(p);
    std::vector<SoundCommand> got = p->takeSoundCommands();
    // Four methods are called but three commands come out, as attachSound by itself plays nothing.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, SoundCommand::Kind::Start);
    EXPECT_EQ(got[0].soundId, id);
    EXPECT_EQ(got[0].loops, 3);
    EXPECT_EQ(got[1].kind, SoundCommand::Kind::Volume);
    EXPECT_EQ(got[1].volume, 50);
    EXPECT_EQ(got[2].kind, SoundCommand::Kind::Stop) << "the attached sound only";
    EXPECT_EQ(got[2].soundId, id);
}

// Bits written most significant first, as ADPCM data is read.
struct BitPacker {
    std::vector<uint8_t> bytes;
    // Bits used in the last byte. Starting at 8, as if a byte were full, makes the first bit
    // append one.
    int used = 8;
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            // Bit 0 of a byte goes to its highest place, 7 - 0, and the eighth to its lowest.
            bytes.back() |= uint8_t(((value >> b) & 1) << (7 - used++));
        }
    }
};

TEST(MovieSound, DecodesRawAndAdpcmToStereoAtTheMixingRate) {
    swf::SoundFormat raw16{swf::SoundFormat::RawLittle, 44100, true, false};
    std::vector<int16_t> samples = tone(440, 1000);
    Pcm pcm = StreamDecoder(raw16).decodeBlock(bytesOf(samples));
    ASSERT_EQ(pcm.size(), samples.size() * 2);
    // Output is interleaved left and right, so sample 100 is found at 200 and 201.
    EXPECT_EQ(pcm[200], samples[100]);
    EXPECT_EQ(pcm[201], samples[100]) << "mono plays on both sides";

    swf::SoundFormat raw8{swf::SoundFormat::RawLittle, 11025, false, false};
    Pcm slow = StreamDecoder(raw8).decodeBlock(std::vector<uint8_t>(100, 200));
    EXPECT_EQ(slow.size(), 400u * 2) << "a quarter of the rate lasts four times as many samples";
    // 8-bit samples are unsigned with silence at 128: 200 becomes 72 * 256 = 18432.
    EXPECT_EQ(slow[0], (200 - 128) << 8);

    // one ADPCM packet of 2-bit codes: start at 1000, every code a small step up
    BitPacker adpcm;
    adpcm.put(0, 2);      // code size 2 bits
    adpcm.put(1000, 16);  // first sample
    adpcm.put(0, 6);      // step index
    // A packet holds 4096 samples per channel: the first stored whole, then 4095 codes. Code 1 has
    // its sign bit clear, so each one steps upwards.
    for (int i = 1; i < 4096; ++i) {
        adpcm.put(1, 2);
    }
    swf::SoundFormat a{swf::SoundFormat::Adpcm, 44100, true, false};
    Pcm decoded = StreamDecoder(a).decodeBlock(adpcm.bytes);
    ASSERT_EQ(decoded.size(), 4096u * 2);
    EXPECT_EQ(decoded[0], 1000);
    EXPECT_GT(decoded[2], 1000);
    EXPECT_LT(decoded[2], 1100);
    // Index 8190 is the left side of the last sample, 2 * 4095.
    EXPECT_EQ(decoded[8190], 32767) << "steps grow until the sample saturates";
}

TEST(MovieSound, DecodesMp3EventSounds) {
    QString lame = QStandardPaths::findExecutable("lame");
    if (lame.isEmpty()) {
        GTEST_SKIP() << "lame is not installed";
    }
    QTemporaryDir dir;
    std::vector<int16_t> samples = tone(1000, 44100);
    {
        // The inner scope closes the file, so that all samples are written out before lame reads
        // it.
        std::ofstream f(dir.filePath("in.raw").toStdString(), std::ios::binary);
        std::vector<uint8_t> b = bytesOf(samples);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    QProcess enc;
    enc.start(lame, {"--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                     "--little-endian", "-m", "m", dir.filePath("in.raw"), dir.filePath("o.mp3")});
    ASSERT_TRUE(enc.waitForFinished(20000));
    std::ifstream in(dir.filePath("o.mp3").toStdString(), std::ios::binary);
    // MP3 data in a sound tag begins with a 16-bit count of samples to skip, ahead of the first
    // MP3 frame.
    std::vector<uint8_t> data{0, 0};  // seek samples
    data.insert(data.end(), std::istreambuf_iterator<char>(in), {});
    swf::Sound sound{{swf::SoundFormat::Mp3, 44100, true, false},
                     uint32_t(samples.size()),
                     std::make_shared<const std::vector<uint8_t>>(data)};
    Pcm pcm = decodeSound(sound);
    // The encoder pads the sound at its ends, so the length may differ by up to a tenth of a
    // second. The peak is checked loosely as well, since the coding is lossy: 8000 against the
    // 12000 put in.
    EXPECT_NEAR(double(pcm.size()) / 2, double(samples.size()), 44100 * 0.1);
    int peak = 0;
    for (int16_t v : pcm) {
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_GT(peak, 8000);
}

TEST(MovieSound, MixerPlaysLoopsOnceEachAndKeepsStreamsNearTheFrames) {
    SoundMixer mixer;
    auto beep = std::make_shared<const Pcm>(Pcm(100 * 2, 1000));
    // 100 samples per side played twice fill 200 of the 300 mixed below. Had the second start been
    // accepted, the two would add up and out[0] would not be 1000.
    mixer.startEvent(7, beep, 2, false);
    mixer.startEvent(7, beep, 1, true);  // already playing: left alone
    std::vector<int16_t> out(300 * 2);
    mixer.mix(out.data(), 300);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[199 * 2], 1000) << "the second loop";
    EXPECT_EQ(out[200 * 2], 0) << "then silence";
    EXPECT_TRUE(mixer.idle());

    mixer.queueStream(1, Pcm(500 * 2, 10), 300);
    EXPECT_EQ(mixer.streamBacklog(1), 300u) << "the oldest samples give way";
    // The queue now holds 300 + 100 = 400. Mixing takes 300 from the front, so the older value 10
    // is heard first and 100 remain.
    mixer.queueStream(1, Pcm(100 * 2, 20), 1000);
    mixer.mix(out.data(), 300);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(mixer.streamBacklog(1), 100u);
}

// ---- real playback -------------------------------------------------------------------------

std::vector<int> recordedLeft(const QByteArray& pcm) {
    // A recorded stereo frame is two 16-bit samples, 4 bytes; the left one is at the even index.
    std::vector<int> out(size_t(pcm.size()) / 4);
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = s[2 * i];
    }
    return out;
}

// Energy of one frequency in a window (Goertzel), per sample.
double energy(const std::vector<int>& s, size_t from, size_t n, double hz) {
    // a and b hold the last two states of the filter. A steady tone gives about half its
    // amplitude, so the 12000 of tone() reads near 6000 when played at full volume.
    double w = 2 * std::numbers::pi * hz / 44100, a = 0, b = 0;
    for (size_t i = from; i < from + n && i < s.size(); ++i) {
        double c = s[i] + 2 * std::cos(w) * a - b;
        b = a;
        a = c;
    }
    // Rounding can push the sum slightly below zero, where the square root would give NaN.
    return std::sqrt(std::max(0.0, a * a + b * b - 2 * std::cos(w) * a * b)) / double(n);
}

// The first and last 10 ms window in which the frequency is clearly present, in seconds.
std::pair<double, double> heard(const std::vector<int>& s, double hz) {
    // 441 samples are 10 ms, in which 1 kHz makes 10 whole cycles and 3 kHz makes 30, so neither
    // tone adds much to the other's reading. Both results stay -1 when the tone is never heard.
    constexpr size_t kWindow = 441;
    double first = -1, last = -1;
    for (size_t i = 0; i + kWindow <= s.size(); i += kWindow) {
        if (energy(s, i, kWindow, hz) > 1000) {
            if (first < 0) {
                first = double(i) / 44100;
            }
            last = double(i + kWindow) / 44100;
        }
    }
    return {first, last};
}

// Waits while events are still handled; a plain sleep would hold up the control's timers and with
// them the movie.
void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

TEST(MovieSound, StreamPlaysItsWholeLengthInStepAndTheEventSoundOnItsFrame) {
    QString sink = qEnvironmentVariable("TAVO_PULSE_SINK");
    if (sink.isEmpty() || QStandardPaths::findExecutable("parec").isEmpty()) {
        GTEST_SKIP() << "needs the null sink of scripts/with-services.sh and parec";
    }
    QTemporaryDir dir;
    QString path = dir.filePath("sound.swf");
    // 2 s of stream at 12 fps; the beep starts on frame 13, one second in
    ASSERT_TRUE(soundMovie(24, 12, 13).save(path.toStdString()));
    QProcess recorder;
    recorder.start("parec", {"--device=" + sink + ".monitor", "--format=s16le", "--rate=44100",
                             "--channels=2", "--raw", "--latency-msec=20"});
    ASSERT_TRUE(recorder.waitForStarted(3000));
    // Gives the recorder time to begin before the movie does. The exact lead does not matter,
    // because only differences between heard times are checked.
    spin(300);
    CShockwaveFlash control;
    control.resize(100, 100);
    control.setMovie(path);
    control.show();
    control.Play();
    // Longer than the 2 s stream, so that a late start does not cut off its end.
    spin(3000);
    control.hide();
    // Lets sound still on its way through the sink reach the recorder before it is stopped.
    spin(300);
    recorder.terminate();
    recorder.waitForFinished(3000);
    std::vector<int> left = recordedLeft(recorder.readAllStandardOutput());
    auto [streamStart, streamEnd] = heard(left, 1000);
    auto [beepStart, beepEnd] = heard(left, 3000);
    ASSERT_GE(streamStart, 0) << "the stream was not heard";
    ASSERT_GE(beepStart, 0) << "the event sound was not heard";
    // 24 frames at 12 fps last 2 s, and frame 13 comes 12 frames, or 1 s, after the first.
    EXPECT_NEAR(streamEnd - streamStart, 2.0, 0.25) << "the whole stream, at the frame rate";
    EXPECT_NEAR(beepStart - streamStart, 1.0, 0.2) << "the event sound on its frame";
    EXPECT_NEAR(beepEnd - beepStart, 0.2, 0.05);
}

}  // namespace
}  // namespace tavo::movie::test
