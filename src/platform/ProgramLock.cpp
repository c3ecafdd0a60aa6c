/*
 * Holds the folder lock through one open descriptor: Acquire opens the lock file and locks it, and
 * fd_ keeps the descriptor until Release or the destructor closes it. fd_ is -1 whenever no lock
 * is held.
 */
#include "platform/ProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavo {

ProgramLock::~ProgramLock() {
    Release();
}

ProgramLock::Result ProgramLock::Acquire(const std::string& programDir) {
    // On the same folder, a flock through a second descriptor would collide with this object's own
    // lock and report Busy, so the old one goes first.
    Release();
    const std::string path = programDir + "/" + kLockFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file on a read-only folder
    }
    if (fd < 0) {
        error_ = errno;
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        error_ = errno;
        ::close(fd);
        return error_ == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    fd_ = fd;
    error_ = 0;
    return Result::Held;
}

void ProgramLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor drops the lock
        fd_ = -1;
    }
}

std::string ProgramLock::Message(Result result, const std::string& programDir, int error) {
    if (result == Result::Busy) {
        return "Another Tavo program is already working in the folder \"" + programDir +
               "\". Close it first: two programs on one folder would overwrite each other's "
               "winners.";
    }
    return "The folder \"" + programDir + "\" cannot be locked for this program (" +
           std::strerror(error) + "); nothing was changed.";
}

}  // namespace tavo
