#pragma once
// Reads arbitrary bytes as one of the two file bodies. Whatever loads must store, and what
// it stores must load back to the same bytes: reading and writing may never disagree.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "model/Archive.h"
#include "model/TavoStatus.h"

namespace tavo::fuzz {

template <class Read, class Store>
void roundTrip(std::span<const std::uint8_t> input, Read read, Store store) {
    TavoStatus first;
    first.programDir = "/opt/tavo";
    try {
        (first.*read)(input);
    } catch (const ArchiveError&) {
        return;
    }
    const std::vector<std::uint8_t> once = (first.*store)();
    TavoStatus second;
    second.programDir = first.programDir;
    (second.*read)(once);  // must not throw
    if ((second.*store)() != once) {
        std::abort();
    }
}

}  // namespace tavo::fuzz
