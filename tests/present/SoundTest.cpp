/*
 * Runs real sound files through SoundPlayer and LevelSounds and checks player states and decoded
 * lengths. The fixture synthesizes three WAV files for every test; MP3 and MIDI files are made
 * only where needed. States are read straight after a call, while decoding may still be going on,
 * whereas frame counts are read only after waiting for the decoder. Files that cannot be played
 * must leave a player closed but still usable.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SoundFixtures.h"
#include "TestSupport.h"
#include "present/LevelSounds.h"

namespace tavo {
namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so no test starts with an invalid
        // directory or a missing WAV file.
        ASSERT_TRUE(dir_.isValid());
        roll_ = test::PathIn(dir_, "roll.wav");
        stop_ = test::PathIn(dir_, "stop.wav");
        board_ = test::PathIn(dir_, "board.wav");
        ASSERT_TRUE(media::WriteWav(roll_, media::Tone(440, 0.5, 0.5)));
        ASSERT_TRUE(media::WriteWav(stop_, media::Tone(880, 0.3, 0.5)));
        ASSERT_TRUE(media::WriteWav(board_, media::Tone(660, 0.3, 0.5)));
    }

    LottrySound Record() const {
        LottrySound s;
        s.rollSound = roll_;
        s.stopSound = stop_;
        s.boardSound = board_;
        return s;
    }

    // The wait also ends when the player closes itself after a failure. True therefore means only
    // that decoding is over, and callers check IsDecoded as well.
    static bool Decoded(SoundPlayer& p) {
        return test::WaitFor([&] { return p.IsDecoded() || !p.IsOpened(); });
    }

    QTemporaryDir dir_;
    std::string roll_, stop_, board_;
};

// active, playing, paused of one player.
struct State {
    bool active, playing, paused;
    bool operator==(const State&) const = default;
};
State Of(const SoundPlayer& p) {
    return {p.IsActive(), p.IsPlaying(), p.IsPaused()};
}
// GoogleTest finds this overload through the namespace of State and uses it in failure messages in
// place of raw bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{active " << s.active << ", playing " << s.playing << ", paused " << s.paused << "}";
}

TEST_F(SoundTest, CuesSwitchTheThreePlayers) {
    LevelSounds sounds;
    sounds.LoadLevelSounds(Record());
    EXPECT_TRUE(sounds.rollPlayer().Loop());
    EXPECT_FALSE(sounds.stopPlayer().Loop());
    // A positioned player is open and paused at its start, which counts as playing but not as
    // active.
    const State idle{false, false, false}, positioned{false, true, true}, on{true, true, false};
    struct Step {
        int cue;
        State roll, stop, board;
    };
    // The rows form one sequence, each starting from the state the previous one left. Cue 1 shows
    // this: coming from rolling it leaves the board player positioned, but coming from the board
    // sound it leaves that player idle.
    const Step steps[] = {
        {0, on, positioned, positioned},  // rolling: the other two wait at their start
        {1, idle, on, positioned},        // a winner: only the winner sound plays
        {0, on, positioned, positioned},
        {2, idle, positioned, on},  // the board pops up
        {1, idle, on, idle},        // a winner while the board sound plays
        {-1, idle, idle, idle},     // silence
    };
    for (const Step& s : steps) {
        sounds.SoundCue(s.cue);
        EXPECT_EQ(Of(sounds.rollPlayer()), s.roll) << "cue " << s.cue;
        EXPECT_EQ(Of(sounds.stopPlayer()), s.stop) << "cue " << s.cue;
        EXPECT_EQ(Of(sounds.boardPlayer()), s.board) << "cue " << s.cue;
        QCoreApplication::processEvents();
    }
    sounds.CloseLevelSounds();
    EXPECT_FALSE(sounds.rollPlayer().IsOpened());
}

TEST_F(SoundTest, StartKeepsAPausedSoundPausedAndResumeContinuesIt) {
    SoundPlayer p;
    p.Load(roll_);
    p.Start();
    p.Pause();
    EXPECT_EQ(Of(p), (State{false, true, true}));
    p.Start();  // the sound is still playing (paused): nothing restarts
    // Start sets active again but does not lift the pause; only Resume clears paused.
    EXPECT_EQ(Of(p), (State{true, true, true}));
    p.Resume();
    EXPECT_EQ(Of(p), (State{true, true, false}));
    p.Stop();
    EXPECT_EQ(Of(p), (State{false, false, false}));
}

TEST_F(SoundTest, DecodesAWavSampleExact) {
    SoundPlayer p;
    p.Load(roll_);
    ASSERT_TRUE(Decoded(p));
    ASSERT_TRUE(p.IsDecoded());
    // Half a second at 44100 frames per second is 22050 frames, with none lost or added.
    EXPECT_EQ(p.DecodedFrames(), 22050);
}

TEST_F(SoundTest, DecodesMp3AndMidi) {
    const std::string mp3 = test::PathIn(dir_, "roll.mp3");
    if (!test::WriteMp3(roll_, mp3)) {
        // Without the encoder the MIDI case is skipped too, as it shares the loop below.
        GTEST_SKIP() << "no lame encoder";
    }
    const std::string mid = test::PathIn(dir_, "tune.mid");
    test::WriteMidi(mid, {60, 64, 67}, 200);
    // The encoder's delay and padding are trimmed (the LAME header records them), and the
    // MIDI rendering lasts exactly its three notes: both loop without added silence.
    const std::pair<std::string, qint64> cases[] = {{mp3, 22050}, {mid, 3 * 8820}};
    for (const auto& [file, frames] : cases) {
        SoundPlayer p;
        p.Load(file);
        ASSERT_TRUE(Decoded(p)) << file;
        EXPECT_TRUE(p.IsDecoded()) << file;
        EXPECT_EQ(p.DecodedFrames(), frames) << file;
    }
}

TEST_F(SoundTest, MissingOrBrokenFilesPlayNothingAndReportNothing) {
    const std::string broken = test::PathIn(dir_, "broken.wav");
    QFile f(QString::fromStdString(broken));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF....WAVEnot really");
    f.close();
    // The three cases are no name at all, a name without a file, and a file that has a RIFF start
    // but no usable content.
    for (const std::string& file : {std::string(), test::PathIn(dir_, "missing.wav"), broken}) {
        SoundPlayer p;
        p.SetLoop(true);
        p.Load(file);
        // The result is not checked here; IsOpened is tested after Start, which must not reopen
        // the file.
        test::WaitFor([&] { return !p.IsOpened(); }, 3000);
        p.Start();
        EXPECT_FALSE(p.IsOpened()) << file;
        EXPECT_FALSE(p.IsPlaying()) << file;
        // Active records that Start was called, even though there is nothing to play.
        EXPECT_TRUE(p.IsActive()) << file;
        p.Tick();
        p.Close();
    }
}

}  // namespace
}  // namespace tavo
