#pragma once
// Random choice of a winner among the store indexes that have not won yet.
//
// Pools of up to 32767 numbers use the historical arithmetic exactly, so that a seed gives
// the same winners as it always did: r = rand(), i = trunc(n * (r * (1.0 / 32767))),
// rejected while i >= n or i is taken. Larger pools draw a uniform index over the whole
// pool from the same generator (several rand() values combined, the biased tail
// rejected), because the historical arithmetic reaches only 32767 of their indexes.
//
// The taken test is a bitmap of the winners of all levels, so it costs the same however
// many have won. After kMaxCandidates rejected candidates the draw picks uniformly among
// the untaken indexes directly, so a nearly exhausted pool never slows the draw down.
//
// Keeping the bitmap in step with the winners: after recording a drawn winner in its level,
// call MarkTaken(index). The bitmap is rebuilt from the draw status on its own whenever the
// pool size or the total number of winners differs from what it last saw (a forgotten
// MarkTaken, ClearAllTaken); call Invalidate() after replacing the winners wholesale with
// the same total (loading another scheme).

#include <cstdint>
#include <vector>

#include "pool/CrtRand.h"

namespace tavo {

class TavoStatus;

class WinnerSelector {
public:
    static constexpr std::uint32_t kExactLimit = 32767;
    static constexpr std::uint32_t kMaxCandidates = 1u << 17;

    // Seeds the generator as the store does at start-up (CrtRand::seedMixed).
    explicit WinnerSelector(std::uint32_t seed);

    // An index below count that no level of status has won, or -1 when there is none.
    // status may be null: then nothing counts as taken.
    std::int64_t Draw(std::uint32_t count, const TavoStatus* status);

    void MarkTaken(std::uint32_t index);
    // The historical candidate for a rand() value r: trunc(n * (r * (1.0 / 32767))), two
    // double multiplications in this order. r = 32767 gives n.
    static std::uint32_t ExactIndex(std::uint32_t n, int r);
    void Invalidate() { valid_ = false; }

    CrtRand& generator() { return rand_; }

private:
    void sync(std::uint32_t count, const TavoStatus* status);
    bool isTaken(std::uint64_t index) const { return (bits_[index >> 6] >> (index & 63)) & 1u; }
    bool setBit(std::uint64_t index);
    // A uniform value below n from one to three rand() values, or -1 for a rejected tail.
    std::int64_t uniformCandidate(std::uint64_t n);
    std::uint64_t uniformBelow(std::uint64_t n);
    std::uint64_t nthUntaken(std::uint64_t rank) const;

    CrtRand rand_;
    std::vector<std::uint64_t> bits_;
    std::uint32_t size_ = 0;
    std::uint64_t marked_ = 0;     // distinct taken indexes below size_
    std::uint64_t seenTotal_ = 0;  // winner total of the status the bitmap stands for
    bool valid_ = false;
};

}  // namespace tavo
