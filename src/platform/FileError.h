#pragma once
// The cause codes that the number store shows after "dataFile:" and its siblings, the
// classic file-exception causes of the original program, mapped from errno.

namespace tavo {

enum class FileCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

// The cause for an errno value; unknown values are Generic, 0 is None.
FileCause fileCauseFromErrno(int err);

inline int fileCauseCode(int err) {
    return static_cast<int>(fileCauseFromErrno(err));
}

}  // namespace tavo
