#include "platform/Entropy.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>

namespace tavo {

std::uint32_t entropySeed() {
    std::uint32_t seed = 0;
    auto* p = reinterpret_cast<unsigned char*>(&seed);
    std::size_t got = 0;
    while (got < sizeof seed) {
        ssize_t n = getrandom(p + got, sizeof seed - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // No entropy source at all: the clock is the last resort.
            return static_cast<std::uint32_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
        got += static_cast<std::size_t>(n);
    }
    return seed;
}

}  // namespace tavo
