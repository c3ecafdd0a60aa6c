// SplitLine over arbitrary lines and separators. Input: one byte for the separator length,
// the separator, then the line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pool/SplitLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::size_t sepLength = std::min<std::size_t>(data[0] % 8, size - 1);
    std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string_view separator = all.substr(0, sepLength);
    std::string_view line = all.substr(sepLength);
    std::string number;
    std::string info;
    tavo::SplitLine(line, separator, number, info);
    // Both parts come from the line (or are the "0" of a leading separator).
    if (number.size() > std::max<std::size_t>(line.size(), 1) || info.size() > line.size()) {
        std::abort();
    }
    return 0;
}
