#pragma once
// Saves the draw status after every draw without making the draw wait for the disk: the
// status and the scheme are serialized at once on the calling thread (a consistent snapshot
// of every winner) and written, flushed and renamed into place by a worker thread. A newer
// snapshot replaces one not yet written, since each holds the complete status. A write
// failure is reported with "Write Error!" on the thread that owns this object.

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavo {

class TavoStatus;

class StatusSaver : public QObject {
    Q_OBJECT
public:
    explicit StatusSaver(TavoStatus& status);
    ~StatusSaver() override;

    // Takes a snapshot and hands it to the worker; nothing when saving is disabled.
    void SaveInBackground();
    // Waits until every snapshot handed over is on disk.
    void Flush();
    // Snapshots written so far.
    int written() const;

private:
    struct Snapshot {
        std::string statusPath;
        std::vector<std::uint8_t> statusBytes;
        std::string schemePath;
        std::vector<std::uint8_t> schemeBytes;
    };
    void run();
    void write(const Snapshot& snapshot);

    TavoStatus& status_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Snapshot> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    int written_ = 0;
    std::thread worker_;
};

}  // namespace tavo
