/*
 * Sorts errno values into coarser file causes with one switch, so several errors can share a cause
 * and the errno cannot be recovered from it. ENOSPC, EDQUOT and EFBIG, for instance, all give
 * DiskFull, code 13.
 */
#include "platform/FileError.h"

#include <cerrno>

namespace tavo {

FileCause fileCauseFromErrno(int err) {
    switch (err) {
        case 0:
            return FileCause::None;
        case ENOENT:
            return FileCause::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
        case ENXIO:
            return FileCause::BadPath;
        case EMFILE:
        case ENFILE:
            return FileCause::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
            return FileCause::AccessDenied;
        case EBADF:
            return FileCause::InvalidFile;
        case EBUSY:
            return FileCause::RemoveCurrentDir;
        case EMLINK:
            return FileCause::DirectoryFull;
        case ESPIPE:
        case EOVERFLOW:
            return FileCause::BadSeek;
        case EIO:
            return FileCause::HardIO;
        // On Linux EWOULDBLOCK and EAGAIN are the same number, so a separate EAGAIN case here
        // would not compile.
        case EWOULDBLOCK:  // another process holds the file (flock)
        case ETXTBSY:
            return FileCause::SharingViolation;
        case EDEADLK:
        case ENOLCK:
            return FileCause::LockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileCause::DiskFull;
        // EndOfFile has no case: reaching the end of a file sets no errno.
        default:
            return FileCause::Generic;
    }
}

}  // namespace tavo
