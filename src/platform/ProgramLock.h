#pragma once
// One program per program directory: an exclusive lock on ".tavo.lock" in the directory,
// held while this object lives. The draw screen takes it before it reads any file and keeps
// it until it ends; every tavo-tool command that writes takes it for its run. The lock is
// the kernel's (flock), so it goes away with the process, however the process ends.

#include <string>

namespace tavo {

inline constexpr const char* kLockFileName = ".tavo.lock";

class ProgramLock {
public:
    enum class Result { Held, Busy, Failed };

    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Tries once, never waits. Busy: another program holds it; Failed: the lock file cannot
    // be created (error() holds errno), e.g. on a read-only folder, where no program can
    // write anyway and callers go on.
    Result Acquire(const std::string& programDir);
    void Release();
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

    // The operator's text for a Busy or Failed result.
    static std::string Message(Result result, const std::string& programDir, int error);

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace tavo
