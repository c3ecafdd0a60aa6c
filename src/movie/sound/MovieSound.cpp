/*
 * Carries sound from the player's commands to the audio output. Event sounds decode in background
 * tasks and sit in waiting_ until ready, while stream blocks are decoded at once on the calling
 * thread. Both end up in the mixer, which the sink drains through Pull at its own pace. Waiting
 * starts are looked at only inside apply, so it has to be called regularly, even with no commands,
 * for late sounds to begin.
 */
#include "movie/sound/MovieSound.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

namespace tavo::movie {

// The audio output reads the mixer through this device.
class MovieSound::Pull : public QIODevice {
public:
    Pull(SoundMixer& mixer, QObject* parent) : QIODevice(parent), mixer_(mixer) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // A frame is two 16-bit samples, so 4 bytes: a request for 4098 bytes gets 1024 frames and
        // returns 4096.
        size_t frames = size_t(maxSize) / 4;
        mixer_.mix(reinterpret_cast<int16_t*>(data), frames);
        return qint64(frames * 4);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SoundMixer& mixer_;
};

MovieSound::MovieSound(QObject* parent) : QObject(parent) {}

MovieSound::~MovieSound() {
    // The sink is a child object, deleted by the QObject base after mixer_ is already gone, so it
    // must stop reading first.
    if (sink_) {
        sink_->stop();
    }
}

void MovieSound::ensureOutput() {
    if (tried_) {
        return;
    }
    // Set before the checks, so a missing or unsuitable device is not tried again with every batch
    // of commands.
    tried_ = true;
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return;  // no audio device: silent
    }
    QAudioFormat format;
    format.setSampleRate(kMixRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        return;
    }
    pull_ = new Pull(mixer_, this);
    sink_ = new QAudioSink(device, format, this);
    sink_->setBufferSize(kMixRate * 3 / 20 * 4);  // 150 ms
    sink_->start(pull_);
}

std::shared_future<std::shared_ptr<const Pcm>> MovieSound::decoding(const swf::Sound& sound) {
    auto& slot = decoded_[&sound];
    if (!slot.valid()) {
        // the task holds its own copy of the sound: the movie may go first
        slot = std::async(std::launch::async, [copy = sound] {
                   return std::make_shared<const Pcm>(decodeSound(copy));
               }).share();
    }
    return slot;
}

void MovieSound::startReady(std::chrono::milliseconds patience) {
    // The patience applies to each waiting sound in turn, so three slow ones at 5 ms can hold the
    // caller for 15 ms.
    std::erase_if(waiting_, [&](const SoundCommand& c) {
        auto pcm = decoding(*c.sound);
        if (pcm.wait_for(patience) != std::future_status::ready) {
            return false;
        }
        mixer_.startEvent(c.soundId, pcm.get(), c.loops, c.noMultiple);
        return true;
    });
}

void MovieSound::apply(const std::vector<SoundCommand>& commands, double frameRate) {
    startReady(std::chrono::milliseconds(0));
    if (commands.empty()) {
        return;
    }
    ensureOutput();
    // a stream may run this far ahead of its frames before its oldest samples go
    size_t frame = size_t(kMixRate / std::max(1.0, frameRate));
    // At 25 frames a second this is 160 ms plus 100 ms.
    size_t ahead = frame * 4 + kMixRate / 10;
    for (const SoundCommand& c : commands) {
        switch (c.kind) {
            case SoundCommand::Kind::Start:
                // a short sound is ready at once and starts on its frame
                waiting_.push_back(c);
                startReady(std::chrono::milliseconds(5));
                break;
            case SoundCommand::Kind::Stop:
                // Without this, a start that is still decoding would sound after its stop.
                std::erase_if(waiting_,
                              [&](const SoundCommand& w) { return w.soundId == c.soundId; });
                mixer_.stopEvent(c.soundId);
                break;
            case SoundCommand::Kind::StopAll:
                stopAll();
                break;
            case SoundCommand::Kind::Volume:
                mixer_.setVolume(c.volume);
                break;
            case SoundCommand::Kind::StreamBlock: {
                auto& decoder = streams_[c.stream];
                // The decoder is kept between blocks, since an MP3 frame may need data from the
                // blocks before it.
                if (!decoder) {
                    decoder = std::make_unique<StreamDecoder>(*c.format);
                }
                mixer_.queueStream(c.stream, decoder->decodeBlock(*c.block), ahead,
                                   frame + kMixRate / 20);
                break;
            }
        }
    }
}

// Finished decodes stay in decoded_, so a sound started again need not be decoded anew.
void MovieSound::stopAll() {
    waiting_.clear();
    mixer_.stopAll();
    streams_.clear();
}

}  // namespace tavo::movie
