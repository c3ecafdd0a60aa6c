#pragma once
// Pieces shared by the NuFileDeal source files; not part of the store's interface.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pool/NuFileDeal.h"

namespace tavo::pool {

constexpr std::size_t kScanBlock = 2097152;     // RebuildIndex read block and entry buffer
constexpr std::size_t kCopyBuffer = 1048576;    // ModifyNumber / DeleteRanges copies
constexpr std::size_t kAppendBuffer = 1048576;  // AppendRange / ImportTextFile writes

inline constexpr const char* kTooManyMessage = "The number is too many to manage!";

// A scratch buffer left uninitialised: reads fill it before any byte is looked at.
class Buffer {
public:
    explicit Buffer(std::size_t size)
        : bytes_(std::make_unique_for_overwrite<unsigned char[]>(size)), size_(size) {}
    unsigned char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    unsigned char& operator[](std::size_t i) { return bytes_[i]; }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_;
};

}  // namespace tavo::pool

namespace tavo {

// Reports progress at most about a hundred times per operation.
struct NuFileDeal::Progress {
    Progress(const StoreProgress& callback, std::uint64_t total);
    ~Progress();
    void update(std::uint64_t done);

    const StoreProgress& callback;
    std::uint64_t total;
    std::uint64_t step;
    std::uint64_t next;
};

}  // namespace tavo
