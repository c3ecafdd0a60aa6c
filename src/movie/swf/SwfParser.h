#pragma once
// Turns the bytes of an SWF file into a Movie. The bytes are hostile: every read is
// bounds-checked, decompression is capped and a tag that cannot be read is skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/swf/SwfTypes.h"

namespace tavo::movie::swf {

struct ParseLimits {
    size_t maxDecompressed = size_t(64) << 20;  // bytes of the uncompressed file
    size_t maxBitmapPixels = size_t(16) << 20;  // one bitmap
    size_t maxTotalPixels = size_t(64) << 20;   // all bitmaps of the movie
    // Shape records, glyph entries, display tags and frames together: a few bytes of file
    // make each of them, so without a cap a large file could ask for gigabytes.
    size_t maxElements = size_t(4) << 20;
    size_t maxFrames = 16000;  // per timeline, as Flash allows
};

// nullptr when the bytes are not an SWF movie at all; *error then says why.
std::shared_ptr<const Movie> parseMovie(const uint8_t* data, size_t size,
                                        const ParseLimits& limits = {},
                                        std::string* error = nullptr);
std::shared_ptr<const Movie> parseMovie(const std::vector<uint8_t>& bytes,
                                        const ParseLimits& limits = {},
                                        std::string* error = nullptr);

// The uncompressed file (header rewritten to FWS), or empty when it is not an SWF file.
std::vector<uint8_t> decompressSwf(const uint8_t* data, size_t size, const ParseLimits& limits,
                                   std::string* error);

}  // namespace tavo::movie::swf
