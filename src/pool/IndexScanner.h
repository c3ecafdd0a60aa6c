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

#include "pool/RecordFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // The awaited mark is complete with its second byte at data[at].
    auto markEnds = [&](std::size_t at) {
        const std::uint64_t position = base + at;
        if (!inInfo_) {
            numberLength_ = position - 1 - recordStart_;
            infoStart_ = position + 1;
            inInfo_ = true;
            return;
        }
        const std::uint64_t infoLength = position - 1 - infoStart_;
        const std::uint64_t end = position + 1;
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
    };
    // data[p] is FD or FE: it starts the awaited mark when the next byte completes it. The
    // other field's mark byte is plain text. A mark's second byte is never FD or FE, so no
    // candidate lies inside a mark just found.
    auto candidate = [&](std::size_t p) {
        if (data[p] != (inInfo_ ? kRecordMark0 : kNumberMark0)) {
            return;
        }
        if (p + 1 == length) {
            pendingMark_ = true;  // completed, or not, by the next block's first byte
        } else if (data[p + 1] == (inInfo_ ? kRecordMark1 : kNumberMark1)) {
            markEnds(p + 1);
        }
    };
    if (pendingMark_ && length > 0) {
        pendingMark_ = false;
        if (data[0] == (inInfo_ ? kRecordMark1 : kNumberMark1)) {
            markEnds(0);
        }
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i fd = _mm_set1_epi8(static_cast<char>(kNumberMark0));
    const __m128i fe = _mm_set1_epi8(static_cast<char>(kRecordMark0));
    for (; i + 16 <= length; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, fd), _mm_cmpeq_epi8(v, fe))));
        while (mask != 0) {
            candidate(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < length; ++i) {
        if (data[i] == kNumberMark0 || data[i] == kRecordMark0) {
            candidate(i);
        }
    }
    position_ = base + length;
}

}  // namespace tavo::pool
