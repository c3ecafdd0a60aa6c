#pragma once
#include <cstdint>
#include <string>

namespace tavo {

// One number as the store hands it out. A default record (index -1, empty texts) means
// "no record": out of range, or read while the store was being rewritten.
struct NuRecord {
    std::int32_t index = -1;
    std::string number;  // bytes as stored
    std::string info;    // bytes as stored

    bool operator==(const NuRecord&) const = default;
};

}  // namespace tavo
