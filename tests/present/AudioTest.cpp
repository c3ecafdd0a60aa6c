// Real playback: sounds go through the audio server into the PulseAudio null sink started by
// scripts/with-services.sh, whose monitor is recorded with parec and analysed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "SoundFixtures.h"
#include "TestSupport.h"
#include "present/LevelSounds.h"

namespace tavo {
namespace {

constexpr int kRate = 44100;
constexpr int kSilenceLevel = 64;         // |sample| at or below: silence (about -54 dBFS)
constexpr int kAllowedGap = kRate / 200;  // 5 ms

std::vector<int> LeftChannel(const QByteArray& pcm) {
    std::vector<int> out(pcm.size() / 4);
    const auto* s = reinterpret_cast<const std::int16_t*>(pcm.constData());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = s[2 * i];
    }
    return out;
}

// The longest run of silent samples between the first and the last sound.
int LongestInnerSilence(const std::vector<int>& s) {
    auto loud = [](int v) { return std::abs(v) > kSilenceLevel; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    int longest = 0;
    int run = 0;
    for (auto it = first; it < last; ++it) {
        run = loud(*it) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The longest silence a loop of the sound contains by itself, the join of its end and its
// start included.
int LongestSilenceWhenLooped(const std::vector<int>& s) {
    std::vector<int> twice = s;
    twice.insert(twice.end(), s.begin(), s.end());
    return std::min<int>(LongestInnerSilence(twice), static_cast<int>(s.size()));
}

// Energy of one frequency in a window (Goertzel).
double Energy(const std::vector<int>& s, std::size_t from, std::size_t n, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / kRate;
    double a = 0, b = 0;
    for (std::size_t i = from; i < from + n && i < s.size(); ++i) {
        const double c = s[i] + 2 * std::cos(w) * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - 2 * std::cos(w) * a * b;
}

class SinkRecorder {
public:
    explicit SinkRecorder(const QString& sink) {
        process_.start("parec", {"--device=" + sink + ".monitor", "--format=s16le", "--rate=44100",
                                 "--channels=2", "--raw", "--latency-msec=20"});
    }
    bool Started() { return process_.waitForStarted(3000); }
    QByteArray Stop() {
        process_.terminate();
        process_.waitForFinished(3000);
        return process_.readAllStandardOutput();
    }

private:
    QProcess process_;
};

void Spin(int ms) {
    test::WaitFor([] { return false; }, ms);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = qEnvironmentVariable("TAVO_PULSE_SINK");
        if (sink_.isEmpty()) {
            GTEST_SKIP() << "TAVO_PULSE_SINK is not set (run under scripts/with-services.sh)";
        }
        if (QStandardPaths::findExecutable("parec").isEmpty()) {
            GTEST_SKIP() << "parec is not installed";
        }
        ASSERT_TRUE(dir_.isValid());
    }

    std::string Path(const char* name) { return test::PathIn(dir_, name); }

    // Loops the file for the given time and returns the recording of the sink.
    std::vector<int> RecordLoop(SoundPlayer& player, const std::string& file, int ms) {
        player.SetLoop(true);
        player.Load(file);
        EXPECT_TRUE(test::WaitFor([&] { return player.IsDecoded(); })) << file;
        SinkRecorder recorder(sink_);
        EXPECT_TRUE(recorder.Started());
        Spin(300);
        player.Start();
        for (int t = 0; t < ms; t += 50) {
            Spin(50);
            player.Tick();
        }
        player.Stop();
        Spin(300);
        return LeftChannel(recorder.Stop());
    }

    QString sink_;
    QTemporaryDir dir_;
};

TEST_F(AudioTest, LoopsWavMp3AndMidiWithoutAGap) {
    // A 440 Hz tone whose length is not a whole number of periods: never silent for more
    // than a sample, so any gap at the loop join shows.
    const std::string wav = Path("tone.wav");
    ASSERT_TRUE(media::WriteWav(wav, media::Tone(440.0, 0.3, 0.5)));
    const std::string mid = Path("notes.mid");
    test::WriteMidi(mid, {60, 67, 64}, 150);
    std::vector<std::string> files = {wav, mid};
    const std::string mp3 = Path("tone.mp3");
    if (test::WriteMp3(wav, mp3)) {
        files.push_back(mp3);
    } else {
        ADD_FAILURE() << "the lame encoder is missing (scripts/deps.sh installs it)";
    }
    for (const std::string& file : files) {
        SoundPlayer player;
        const std::vector<int> recorded = RecordLoop(player, file, 2000);
        const int inFile = LongestSilenceWhenLooped(LeftChannel(player.DecodedPcm()));
        const qint64 passes = player.FramesPlayed() / std::max<qint64>(player.DecodedFrames(), 1);
        EXPECT_GE(passes, 4) << file;
        ASSERT_GT(recorded.size(), static_cast<std::size_t>(kRate)) << file;
        EXPECT_LE(LongestInnerSilence(recorded), inFile + kAllowedGap)
            << file << ": the loop of the file itself is silent for " << inFile
            << " samples at most";
    }
}

TEST_F(AudioTest, CuesStopAndStartTheRightSound) {
    LottrySound record;
    record.rollSound = Path("roll.wav");
    record.stopSound = Path("stop.wav");
    record.boardSound = Path("board.wav");
    ASSERT_TRUE(media::WriteWav(record.rollSound, media::Tone(440, 0.5, 0.5)));
    ASSERT_TRUE(media::WriteWav(record.stopSound, media::Tone(880, 0.3, 0.5)));
    ASSERT_TRUE(media::WriteWav(record.boardSound, media::Tone(660, 0.3, 0.5)));
    LevelSounds sounds;
    sounds.LoadLevelSounds(record);
    ASSERT_TRUE(test::WaitFor([&] {
        return sounds.rollPlayer().IsDecoded() && sounds.stopPlayer().IsDecoded() &&
               sounds.boardPlayer().IsDecoded();
    }));
    SinkRecorder recorder(sink_);
    ASSERT_TRUE(recorder.Started());
    Spin(300);
    const std::pair<int, int> script[] = {{0, 700}, {1, 600}, {0, 500}, {2, 600}, {-1, 300}};
    for (const auto& [cue, ms] : script) {
        sounds.SoundCue(cue);
        for (int t = 0; t < ms; t += 50) {
            Spin(50);
            sounds.Tick();
        }
    }
    const std::vector<int> s = LeftChannel(recorder.Stop());

    // The loudest of the three tones in each 20 ms window, repeats and silence left out.
    std::vector<int> heard;
    const std::size_t window = kRate / 50;
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
        const double e[] = {Energy(s, at, window, 440), Energy(s, at, window, 880),
                            Energy(s, at, window, 660)};
        const int loudest = static_cast<int>(std::max_element(e, e + 3) - e);
        const double total = e[0] + e[1] + e[2];
        if (total < 1e12 || e[loudest] < 0.9 * total) {
            continue;  // silence, or a window where one sound hands over to the next
        }
        const int tone[] = {440, 880, 660};
        if (heard.empty() || heard.back() != tone[loudest]) {
            heard.push_back(tone[loudest]);
        }
    }
    EXPECT_EQ(heard, (std::vector<int>{440, 880, 440, 660}));
}

}  // namespace
}  // namespace tavo
