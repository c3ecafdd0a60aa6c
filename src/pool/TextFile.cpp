/*
 * Passes the text's bytes unchanged to WriteFileAtomically and turns a failed result into a
 * message.
 */
#include "pool/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "model/FileIO.h"

namespace tavo {

TextFileResult SaveTextFile(const std::string& path, const std::string& text) {
    // Cleared first, so that a failure which sets no errno ends the message with a full stop
    // instead of an older error's reason.
    errno = 0;
    std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size());
    if (WriteFileAtomically(path, raw) == WriteResult::Ok) {
        return {true, {}};
    }
    int err = errno;
    std::string reason = err != 0 ? std::string(": ") + std::strerror(err) : std::string(".");
    return {false, "Cannot write the file \"" + path + "\"" + reason};
}

}  // namespace tavo
