/*
 * Multiplies five outputs of a first seeding together to get the generator's final seed.
 */
#include "pool/CrtRand.h"

namespace tavo {

void CrtRand::seedMixed(std::uint32_t t) {
    srand(t);
    std::uint32_t p = static_cast<std::uint32_t>(rand());
    for (int i = 0; i < 4; ++i) {
        p *= static_cast<std::uint32_t>(rand());
    }
    srand(p);
}

}  // namespace tavo
