#pragma once
// One level sound: a WAV, MP3 or MIDI file decoded once to PCM and played through one audio
// output. A looping sound wraps inside the output stream, sample-exact, with no gap and no
// temporary copy of the file. A missing or undecodable file, or a machine without an audio
// output, plays nothing and reports nothing. A sound longer than 20 minutes keeps its first
// 20 minutes.
//
// The operations keep the meaning the draw screen relies on: Start plays from the beginning
// unless the sound is already playing (a paused sound stays paused), Stop and Pause make the
// player inactive, Resume continues a paused sound. Output changes are applied once per
// event-loop turn, so a Start directly followed by Pause positions the sound silently.

#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

class QAudioDecoder;
class QAudioSink;
class QIODevice;

namespace tavo {

struct PcmSound;
class PcmSource;

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the file (used as given; a relative name is found from the current directory,
    // which is the program directory). Decoding runs in the background; playing may start
    // at once. The active flag is not changed.
    void Load(const std::string& file);
    void Start();
    void Stop();
    void Pause();
    void Resume();
    // Called every 50 ms while the player is active and looping: restarts the output when
    // the audio server dropped it.
    void Tick();
    // Releases the output and the decoded sound.
    void Close();

    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    bool IsActive() const { return active_; }
    // A file was opened and has not failed to decode.
    bool IsOpened() const { return opened_; }
    // Started and not stopped since (also while paused or after a one-shot pass ended).
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    // Decoding has finished and gave sound.
    bool IsDecoded() const;
    const std::string& Source() const { return source_; }
    // Frames decoded so far, and their samples (16-bit stereo in PcmFormat()).
    qint64 DecodedFrames() const;
    QByteArray DecodedPcm() const;
    // Frames handed to the output since the last start from the beginning, counting loops.
    qint64 FramesPlayed() const;

    // The format every sound is decoded to and played in.
    static QAudioFormat PcmFormat();

signals:
    // Decoding of the loaded file has ended, with sound (true) or without.
    void decodingFinished(bool ok);

private:
    void ClipPlay();
    void ClipStop();
    void ScheduleSync();
    void SyncOutput();
    void StopOutput();
    void Feed();
    bool TakeBuffers();
    void OnBufferReady();
    void OnDecodeFinished();
    void FinishDecoding();
    void OnDecodeError();
    void ReleaseDecoder();

    std::string source_;
    bool loop_ = false;
    bool active_ = false;
    bool opened_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool rewind_ = false;
    bool syncQueued_ = false;

    std::shared_ptr<PcmSound> sound_;
    std::unique_ptr<PcmSource> output_;
    QAudioDecoder* decoder_ = nullptr;
    QAudioSink* sink_ = nullptr;
    QIODevice* sinkInput_ = nullptr;  // owned by sink_ while it runs
    QTimer feedTimer_;
};

}  // namespace tavo
