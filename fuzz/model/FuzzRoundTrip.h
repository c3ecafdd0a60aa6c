#pragma once
// Reads arbitrary bytes as one of the two file bodies. Whatever loads must store, and what
// it stores must load back to the same bytes: reading and writing may never disagree.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "model/Archive.h"
#include "model/ModelBounds.h"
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
    // Whatever the bytes said, the values the program sizes things by are in range.
    for (const auto& level : first.levels) {
        const LotteryNotify& n = level->notify;
        if (level->base.onScreen < 1 || level->base.onScreen > bounds::kMaxRowsOnScreen ||
            n.perLine < 1 || n.perLine > bounds::kMaxPerLine || n.lineSpace < 0 ||
            n.lineSpace > bounds::kMaxLineSpace || n.scrollSpeed < 0 ||
            n.scrollSpeed > bounds::kMaxScrollSpeed ||
            level->symbol.rows.size() > std::size_t(bounds::kMaxRowsOnScreen)) {
            std::abort();
        }
    }
    if (first.numberBase.digitCount < 0 || first.numberBase.digitCount > bounds::kMaxNumberLength) {
        std::abort();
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
