#pragma once
// The C runtime's published linear congruential generator (srand/rand), kept exactly so
// that a seed always gives the same winners. std::rand is never used.

#include <cstdint>

namespace tavo {

class CrtRand {
public:
    static constexpr int kRandMax = 32767;

    explicit CrtRand(std::uint32_t seed = 1) : state_(seed) {}

    void srand(std::uint32_t seed) { state_ = seed; }
    int rand() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    std::uint32_t state() const { return state_; }

    // The store's start-up seeding: srand(t), p = rand() times four more rand() values
    // (each product modulo 2^32), srand(p).
    void seedMixed(std::uint32_t t);

private:
    std::uint32_t state_;
};

}  // namespace tavo
