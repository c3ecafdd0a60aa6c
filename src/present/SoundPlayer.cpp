#include "present/SoundPlayer.h"

#include "model/Paths.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QUrl>
#include <cstring>
#include <list>

namespace tavo {

// Decoded samples in SoundPlayer::PcmFormat(); grows while the decoder runs.
struct PcmSound {
    QByteArray bytes;
    bool complete = false;
};

namespace {

constexpr int kBytesPerFrame = 4;  // 16-bit stereo
// The output holds this much sound ahead and is topped up every feed period.
constexpr qint64 kOutputBufferUs = 250'000;
constexpr int kFeedPeriodMs = 20;
// A sound is kept to its first 20 minutes (about 200 MB of samples), so a huge or endless
// file cannot exhaust the memory.
constexpr qint64 kMaxPcmBytes = 20LL * 60 * 44100 * kBytesPerFrame;

// Recently decoded files, so that switching levels does not decode the same sounds again.
// A file that changed on disk (size or time) is decoded anew.
class PcmCache {
public:
    std::shared_ptr<PcmSound> Find(const QFileInfo& file) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->path == file.absoluteFilePath() && it->size == file.size() &&
                it->modified == file.lastModified()) {
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().sound;
            }
        }
        return nullptr;
    }

    void Add(const QFileInfo& file, std::shared_ptr<PcmSound> sound) {
        entries_.push_front({file.absoluteFilePath(), file.size(), file.lastModified(), sound});
        qint64 total = 0;
        for (auto it = entries_.begin(); it != entries_.end();) {
            total += it->sound->bytes.size();
            it = total > kMaxBytes && it != entries_.begin() ? entries_.erase(it) : std::next(it);
        }
    }

private:
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
        std::shared_ptr<PcmSound> sound;
    };
    std::list<Entry> entries_;
};

PcmCache& Cache() {
    static PcmCache cache;
    return cache;
}

}  // namespace

// Reads a decoded sound for one audio output; at the end of a looping sound it goes on from
// the first frame within the same read, so the loop has no gap.
class PcmSource {
public:
    PcmSource(std::shared_ptr<PcmSound> sound, const bool& loop)
        : sound_(std::move(sound)), loop_(loop) {}

    void Rewind() {
        pos_ = 0;
        delivered_ = 0;
    }
    qint64 FramesDelivered() const { return delivered_ / kBytesPerFrame; }
    // A one-shot sound has been handed out completely.
    bool Finished() const { return sound_->complete && !loop_ && pos_ >= sound_->bytes.size(); }

    qint64 Read(char* data, qint64 maxSize) {
        maxSize -= maxSize % kBytesPerFrame;
        const QByteArray& bytes = sound_->bytes;
        qint64 done = 0;
        while (done < maxSize) {
            if (pos_ >= bytes.size()) {
                if (!(loop_ && sound_->complete && !bytes.isEmpty())) {
                    break;
                }
                pos_ = 0;
            }
            const qint64 n = std::min(maxSize - done, bytes.size() - pos_);
            std::memcpy(data + done, bytes.constData() + pos_, n);
            pos_ += n;
            done += n;
        }
        delivered_ += done;
        return done;
    }

private:
    std::shared_ptr<PcmSound> sound_;
    const bool& loop_;
    qint64 pos_ = 0;
    qint64 delivered_ = 0;
};

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
    feedTimer_.setTimerType(Qt::PreciseTimer);
    feedTimer_.setInterval(kFeedPeriodMs);
    connect(&feedTimer_, &QTimer::timeout, this, &SoundPlayer::Feed);
}

SoundPlayer::~SoundPlayer() {
    Close();
}

QAudioFormat SoundPlayer::PcmFormat() {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

bool SoundPlayer::IsDecoded() const {
    return sound_ && sound_->complete && opened_;
}

qint64 SoundPlayer::DecodedFrames() const {
    return sound_ ? sound_->bytes.size() / kBytesPerFrame : 0;
}

QByteArray SoundPlayer::DecodedPcm() const {
    return sound_ ? sound_->bytes : QByteArray();
}

qint64 SoundPlayer::FramesPlayed() const {
    return output_ ? output_->FramesDelivered() : 0;
}

void SoundPlayer::Load(const std::string& file) {
    StopOutput();
    ReleaseDecoder();
    output_.reset();
    sound_.reset();
    source_ = file;
    opened_ = false;
    playing_ = false;
    paused_ = false;
    if (file.empty()) {
        return;
    }
    const QFileInfo info(QString::fromLocal8Bit(ResolveExistingPath(file).c_str()));
    if (!info.isFile() || !info.isReadable()) {
        return;
    }
    opened_ = true;
    sound_ = Cache().Find(info);
    if (!sound_) {
        sound_ = std::make_shared<PcmSound>();
        decoder_ = new QAudioDecoder(this);
        decoder_->setAudioFormat(PcmFormat());
        connect(decoder_, &QAudioDecoder::bufferReady, this, &SoundPlayer::OnBufferReady);
        connect(decoder_, &QAudioDecoder::finished, this, &SoundPlayer::OnDecodeFinished);
        connect(decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
                &SoundPlayer::OnDecodeError);
        decoder_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        decoder_->start();
    }
    output_ = std::make_unique<PcmSource>(sound_, loop_);
    if (sound_->complete) {
        QMetaObject::invokeMethod(
            this, [this] { emit decodingFinished(true); }, Qt::QueuedConnection);
    }
}

// Appends what the decoder has; false when the sound has reached its size limit.
bool SoundPlayer::TakeBuffers() {
    while (decoder_->bufferAvailable()) {
        const QAudioBuffer buffer = decoder_->read();
        if (buffer.isValid() && buffer.format() == PcmFormat()) {
            const qint64 room = kMaxPcmBytes - sound_->bytes.size();
            sound_->bytes.append(buffer.constData<char>(),
                                 std::min<qint64>(buffer.byteCount(), room));
            if (room <= buffer.byteCount()) {
                return false;
            }
        }
    }
    return true;
}

void SoundPlayer::OnBufferReady() {
    if (decoder_ && !TakeBuffers()) {
        FinishDecoding();
    }
}

void SoundPlayer::OnDecodeFinished() {
    if (decoder_) {
        TakeBuffers();
    }
    FinishDecoding();
}

void SoundPlayer::FinishDecoding() {
    ReleaseDecoder();
    if (sound_->bytes.isEmpty()) {
        OnDecodeError();
        return;
    }
    sound_->complete = true;
    const QFileInfo info(QString::fromLocal8Bit(ResolveExistingPath(source_).c_str()));
    Cache().Add(info, sound_);
    emit decodingFinished(true);
}

void SoundPlayer::OnDecodeError() {
    // Unplayable: the player stays closed and silent.
    ReleaseDecoder();
    StopOutput();
    opened_ = false;
    playing_ = false;
    paused_ = false;
    emit decodingFinished(false);
}

void SoundPlayer::ReleaseDecoder() {
    if (decoder_) {
        decoder_->disconnect(this);
        decoder_->stop();
        decoder_->deleteLater();
        decoder_ = nullptr;
    }
}

void SoundPlayer::Start() {
    if (!active_) {
        ClipPlay();
        active_ = true;
    }
}

void SoundPlayer::Stop() {
    if (active_) {
        active_ = false;
        ClipStop();
    }
}

void SoundPlayer::Pause() {
    active_ = false;
    if (opened_ && playing_) {
        paused_ = true;
        ScheduleSync();
    }
}

void SoundPlayer::Resume() {
    if (paused_) {
        paused_ = false;
        ScheduleSync();
    }
    active_ = true;
}

void SoundPlayer::Tick() {
    if (sink_ && playing_ && !paused_ && sink_->state() == QAudio::StoppedState &&
        sink_->error() != QAudio::NoError) {
        ScheduleSync();
    }
}

void SoundPlayer::Close() {
    active_ = false;
    playing_ = false;
    paused_ = false;
    opened_ = false;
    ReleaseDecoder();
    StopOutput();
    delete sink_;
    sink_ = nullptr;
    output_.reset();
    sound_.reset();
}

// A play from the beginning; a clip that plays (or is paused) is left as it is.
void SoundPlayer::ClipPlay() {
    if (playing_ || !opened_) {
        return;
    }
    playing_ = true;
    paused_ = false;
    rewind_ = true;
    ScheduleSync();
}

void SoundPlayer::ClipStop() {
    if (!playing_ || !opened_) {
        return;
    }
    playing_ = false;
    paused_ = false;
    ScheduleSync();
}

void SoundPlayer::ScheduleSync() {
    if (!syncQueued_) {
        syncQueued_ = true;
        QMetaObject::invokeMethod(this, &SoundPlayer::SyncOutput, Qt::QueuedConnection);
    }
}

// Brings the audio output in line with the player's state.
void SoundPlayer::SyncOutput() {
    syncQueued_ = false;
    if (rewind_) {
        rewind_ = false;
        StopOutput();
        if (output_) {
            output_->Rewind();
        }
    }
    if (!opened_ || !playing_ || !output_) {
        StopOutput();
        return;
    }
    if (paused_) {
        if (sink_ && sink_->state() != QAudio::StoppedState) {
            sink_->suspend();
        }
        feedTimer_.stop();
        return;
    }
    if (!sink_) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(PcmFormat())) {
            return;  // no audio output: silent
        }
        sink_ = new QAudioSink(device, PcmFormat(), this);
        sink_->setBufferSize(PcmFormat().bytesForDuration(kOutputBufferUs));
    }
    if (sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
    } else if (sink_->state() == QAudio::StoppedState) {
        if (output_->Finished()) {
            return;
        }
        sinkInput_ = sink_->start();
    }
    Feed();
    feedTimer_.start();
}

// Keeps the output's buffer full. A one-shot sound that has been handed out completely gives
// the output back to the audio server once it has played.
void SoundPlayer::Feed() {
    if (!sink_ || !sinkInput_ || !output_ || sink_->state() == QAudio::StoppedState ||
        sink_->state() == QAudio::SuspendedState) {
        feedTimer_.stop();
        return;
    }
    if (output_->Finished()) {
        if (sink_->state() == QAudio::IdleState) {
            StopOutput();
        }
        return;
    }
    QByteArray chunk;
    for (qint64 free = sink_->bytesFree(); free >= kBytesPerFrame; free = sink_->bytesFree()) {
        chunk.resize(free);
        const qint64 n = output_->Read(chunk.data(), free);
        if (n <= 0) {
            break;  // decoding still runs: more comes with the next tick
        }
        sinkInput_->write(chunk.constData(), n);
    }
}

void SoundPlayer::StopOutput() {
    feedTimer_.stop();
    if (sink_ && sink_->state() != QAudio::StoppedState) {
        sink_->stop();
    }
    sinkInput_ = nullptr;
}

}  // namespace tavo
