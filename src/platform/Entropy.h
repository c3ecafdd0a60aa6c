#pragma once
#include <cstdint>

namespace tavo {

// A 32-bit seed from the operating system's entropy source (getrandom), so that nobody
// can predict the draw from the time the program started.
std::uint32_t entropySeed();

}  // namespace tavo
