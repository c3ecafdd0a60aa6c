#pragma once
// Finds the records of data.dat in a byte stream fed block by block, for RebuildIndex.
//
// A number ends at the first FD BA at or after its record's start and the information at
// the first FE DB after that, so an FE DB inside a number or an FD BA inside information is
// never taken for a mark. Records are found whatever the block boundaries are, so memory
// stays at one block however long a damaged record is. A record whose text would not fit
// the 16-bit length fields, or that would end past the 32-bit offset limit, is skipped:
// it cannot be indexed without the index disagreeing with data.dat.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pool/RecordFormat.h"

namespace tavo::pool {

class IndexScanner {
public:
    // Feeds the next bytes of data.dat; calls onRecord(const IndexEntry&) for every complete
    // record, in file order.
    template <typename OnRecord>
    void feed(const unsigned char* data, std::size_t length, OnRecord&& onRecord);

    // End of the last complete record seen (complete records skipped as unindexable
    // included); bytes after it at the end of the file are a torn tail.
    std::uint64_t completeEnd() const { return recordStart_; }
    std::uint64_t skippedRecords() const { return skipped_; }

private:
    bool inInfo_ = false;
    bool pendingMark_ = false;  // the previous byte was the first byte of the awaited mark
    std::uint64_t position_ = 0;
    std::uint64_t recordStart_ = 0;
    std::uint64_t infoStart_ = 0;
    std::uint64_t numberLength_ = 0;
    std::uint64_t skipped_ = 0;
};

template <typename OnRecord>
void IndexScanner::feed(const unsigned char* data, std::size_t length, OnRecord&& onRecord) {
    const std::uint64_t base = position_;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char first = inInfo_ ? kRecordMark0 : kNumberMark0;
        const unsigned char second = inInfo_ ? kRecordMark1 : kNumberMark1;
        if (!pendingMark_) {
            const void* hit = std::memchr(data + i, first, length - i);
            if (hit == nullptr) {
                break;
            }
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data) + 1;
            pendingMark_ = true;
            continue;
        }
        const unsigned char byte = data[i];
        const std::uint64_t at = base + i;  // position of the mark's second byte
        ++i;
        if (byte != second) {
            pendingMark_ = byte == first;
            continue;
        }
        pendingMark_ = false;
        if (!inInfo_) {
            numberLength_ = at - 1 - recordStart_;
            infoStart_ = at + 1;
            inInfo_ = true;
            continue;
        }
        const std::uint64_t infoLength = at - 1 - infoStart_;
        const std::uint64_t end = at + 1;
        if (numberLength_ <= kMaxTextLength && infoLength <= kMaxTextLength && end <= kDataLimit) {
            IndexEntry entry;
            entry.offset = static_cast<std::uint32_t>(recordStart_);
            entry.numberLength = static_cast<std::uint16_t>(numberLength_);
            entry.infoLength = static_cast<std::uint16_t>(infoLength);
            onRecord(entry);
        } else {
            ++skipped_;
        }
        recordStart_ = end;
        inInfo_ = false;
    }
    position_ = base + length;
}

}  // namespace tavo::pool
