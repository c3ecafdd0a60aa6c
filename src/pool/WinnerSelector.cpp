/*
 * Draws an untaken index by testing random candidates against a bitmap with one bit per index.
 * Draw first lets sync bring the bitmap into step with the status, then tries candidates, and
 * after too many rejections picks a random rank among the free bits and looks that bit up
 * directly. Draw does not mark its result: the caller records the winner and then calls MarkTaken,
 * which spares the next draw a full rebuild.
 */
#include "pool/WinnerSelector.h"

#include <bit>

#include "model/TavoStatus.h"

namespace tavo {

namespace {

// 1.0 / 32767.0 rounded to double: 3.051850947599719e-05.
constexpr double kRandScale = 1.0 / 32767.0;

std::uint64_t winnerTotal(const TavoStatus* status) {
    return status == nullptr ? 0 : static_cast<std::uint64_t>(status->TotalTaken());
}

}  // namespace

WinnerSelector::WinnerSelector(std::uint32_t seed) {
    rand_.seedMixed(seed);
}

bool WinnerSelector::setBit(std::uint64_t index) {
    std::uint64_t& word = bits_[index >> 6];
    std::uint64_t mask = std::uint64_t{1} << (index & 63);
    if (word & mask) {
        return false;
    }
    word |= mask;
    return true;
}

void WinnerSelector::sync(std::uint32_t count, const TavoStatus* status) {
    if (valid_ && size_ == count && seenTotal_ == winnerTotal(status)) {
        return;
    }
    size_ = count;
    bits_.assign((std::uint64_t{count} + 63) / 64, 0);
    marked_ = 0;
    if (status != nullptr) {
        status->forEachTaken([this](int, std::uint32_t index) {
            // Indexes beyond the pool and repeats stay out of marked_, because count - marked_
            // must equal the number of free bits.
            if (index < size_ && setBit(index)) {
                ++marked_;
            }
        });
    }
    seenTotal_ = winnerTotal(status);
    valid_ = true;
}

void WinnerSelector::MarkTaken(std::uint32_t index) {
    if (!valid_) {
        return;  // the next draw rebuilds from the status anyway
    }
    // Raised even for a repeated or out-of-range index, since it must match the status total, not
    // the bitmap.
    ++seenTotal_;
    if (index < size_ && setBit(index)) {
        ++marked_;
    }
}

std::uint32_t WinnerSelector::ExactIndex(std::uint32_t n, int r) {
    // With n = 10, r = 16384 gives about 5.0002 and so index 5.
    double f = r * kRandScale;
    return static_cast<std::uint32_t>(static_cast<double>(n) * f);
}

std::int64_t WinnerSelector::uniformCandidate(std::uint64_t n) {
    // 15 bits per rand() value; as many values as the range needs.
    int values = n <= (1u << 15) ? 1 : n <= (1u << 30) ? 2 : 3;
    // For n = 40000 two values span 1073741824; results from 1073720000 up belong to the
    // incomplete last copy and give -1. n must not be 0.
    std::uint64_t span = std::uint64_t{1} << (15 * values);
    std::uint64_t v = 0;
    for (int i = 0; i < values; ++i) {
        v = (v << 15) | static_cast<std::uint64_t>(rand_.rand());
    }
    // Values in the last incomplete copy of [0, n) would favour the low indexes.
    if (v >= span - span % n) {
        return -1;
    }
    return static_cast<std::int64_t>(v % n);
}

std::uint64_t WinnerSelector::uniformBelow(std::uint64_t n) {
    for (;;) {
        std::int64_t v = uniformCandidate(n);
        if (v >= 0) {
            return static_cast<std::uint64_t>(v);
        }
    }
}

std::uint64_t WinnerSelector::nthUntaken(std::uint64_t rank) const {
    for (std::size_t w = 0; w < bits_.size(); ++w) {
        std::uint64_t free = ~bits_[w];
        std::uint64_t base = std::uint64_t{w} * 64;
        // The last word may reach past the pool: with size_ 70, word 1 keeps only its low 6 bits,
        // otherwise indexes 70 to 127 would look free.
        if (size_ - base < 64) {
            free &= (std::uint64_t{1} << (size_ - base)) - 1;
        }
        auto freeHere = static_cast<std::uint64_t>(std::popcount(free));
        if (rank >= freeHere) {
            rank -= freeHere;
            continue;
        }
        for (; rank > 0; --rank) {
            free &= free - 1;  // drop the lowest free bit
        }
        return base + static_cast<std::uint64_t>(std::countr_zero(free));
    }
    return size_;  // not reached while rank < untaken count
}

std::int64_t WinnerSelector::Draw(std::uint32_t count, const TavoStatus* status) {
    sync(count, status);
    // Also covers an empty pool, and leaves uniformBelow a range of at least 1.
    if (marked_ >= count) {
        return -1;
    }
    for (std::uint32_t attempt = 0; attempt < kMaxCandidates; ++attempt) {
        std::int64_t i;
        if (count <= kExactLimit) {
            i = ExactIndex(count, rand_.rand());  // r = 32767 gives count: rejected below
        } else {
            i = uniformCandidate(count);
        }
        if (i >= 0 && i < count && !isTaken(static_cast<std::uint64_t>(i))) {
            return i;
        }
    }
    std::uint64_t rank = uniformBelow(count - marked_);
    return static_cast<std::int64_t>(nthUntaken(rank));
}

}  // namespace tavo
