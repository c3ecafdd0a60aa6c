#pragma once
// The sound of one shown movie: carries out its player's sound commands through the
// program's audio output. The output opens with the first sound; without an audio device
// everything stays silent and nothing fails.

#include <QObject>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "movie/player/SoundCommand.h"
#include "movie/sound/SoundMixer.h"

class QAudioSink;

namespace tavo::movie {

class MovieSound : public QObject {
public:
    explicit MovieSound(QObject* parent = nullptr);
    ~MovieSound() override;

    // frameRate keeps streams in step: a stream never runs more than a few frames ahead.
    void apply(const std::vector<SoundCommand>& commands, double frameRate);
    // Silence: the movie is hidden or gone.
    void stopAll();

    const SoundMixer& mixer() const { return mixer_; }

private:
    void ensureOutput();
    // Event sounds decode in the background, so a long one never stalls the frames; one
    // started before it is ready starts when it is.
    std::shared_future<std::shared_ptr<const Pcm>> decoding(const swf::Sound& sound);
    void startReady(std::chrono::milliseconds patience);

    SoundMixer mixer_;
    std::map<const swf::Sound*, std::shared_future<std::shared_ptr<const Pcm>>> decoded_;
    std::vector<SoundCommand> waiting_;  // starts whose sound is still decoding
    std::map<uint64_t, std::unique_ptr<StreamDecoder>> streams_;
    class Pull;
    Pull* pull_ = nullptr;
    QAudioSink* sink_ = nullptr;
    bool tried_ = false;
};

}  // namespace tavo::movie
