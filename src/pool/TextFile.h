#pragma once
#include <string>

namespace tavo {

// What SaveTextFile did; true when the file holds the text.
struct TextFileResult {
    bool ok = false;
    std::string failure;  // the operator's text when not ok: the file and the system's reason

    explicit operator bool() const { return ok; }
};

// Creates or replaces the file at path with exactly these bytes: written to a temporary
// file beside it, flushed to disk and renamed over it, so a crash leaves either the old or
// the new file. On failure any old file stays as it was; the caller shows the failure.
TextFileResult SaveTextFile(const std::string& path, const std::string& text);

}  // namespace tavo
