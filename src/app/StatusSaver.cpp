/*
 * Hands snapshots of the status from the calling thread to one worker through a single slot,
 * pending_. The mutex guards the slot, the flags and the counter; wake_ tells the worker of new
 * work or the end, and idle_ tells Flush() that nothing is left.
 */
#include "app/StatusSaver.h"

#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"

namespace tavo {

StatusSaver::StatusSaver(TavoStatus& status) : status_(status), worker_([this] { run(); }) {}

StatusSaver::~StatusSaver() {
    // Waits for outstanding writes first; the worker is told to stop only afterwards and must be
    // joined before the members go.
    Flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void StatusSaver::SaveInBackground() {
    if (status_.saveDisabled) {
        return;
    }
    // Serialized before the lock is taken, so the worker never reads the live status.
    Snapshot s{status_.statusFilePath(), status_.statusBytes(), status_.schemeFilePath(),
               status_.schemeBytes()};
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(s);
    }
    wake_.notify_all();
}

void StatusSaver::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

int StatusSaver::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void StatusSaver::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        // Tests the slot rather than stopping_, so a snapshot still waiting is written before the
        // thread ends.
        if (!pending_) {
            return;
        }
        Snapshot s = std::move(*pending_);
        pending_.reset();
        // The slot is empty during the write, so this flag is what keeps Flush() waiting. The lock
        // is released meanwhile so that a new save need not wait for the disk.
        busy_ = true;
        lock.unlock();
        write(s);
        lock.lock();
        busy_ = false;
        ++written_;
        if (!pending_) {
            idle_.notify_all();
        }
    }
}

void StatusSaver::write(const Snapshot& s) {
    // As the status's own save: a status file that cannot be created is passed over, the
    // scheme is written regardless; only a failed write is reported.
    bool failed = WriteFileAtomically(s.statusPath, s.statusBytes) == WriteResult::WriteFailed;
    if (!failed) {
        failed = WriteFileAtomically(s.schemePath, s.schemeBytes) == WriteResult::WriteFailed;
    }
    if (failed) {
        // This runs on the worker, and message boxes belong on the GUI thread, so the call is
        // queued to the owner's thread.
        QMetaObject::invokeMethod(
            this, [] { showMessage(kWriteErrorMessage); }, Qt::QueuedConnection);
    }
}

}  // namespace tavo
