/*
 * Stores a prize level and keeps its list of winners. Loading and saving share each serialize
 * method, so the call order is the file layout and must not change. Voiding flags a winner without
 * removing it, so Contains still finds it while Valid leaves it out.
 */
#include "model/GradeInfo.h"

#include <algorithm>

namespace tavo {

void GradeBase::serialize(Archive& ar) {
    ar.io(name);
    ar.io(quantity);
    ar.io(onScreen);
    ar.io(pauseAtEnd);
    ar.io(autoDraw);
    ar.io(showTime);
    ar.io(autoInterval);
}

bool TakedNu::Contains(std::uint32_t index) const {
    // The count is public and may be out of step with items, so the search is held to the smaller
    // of the two, and a negative count searches nothing.
    const std::size_t n = std::min<std::size_t>(items.size(), std::size_t(std::max(count, 0)));
    return std::any_of(items.begin(), items.begin() + std::ptrdiff_t(n),
                       [index](const SUINT& s) { return s.value == index; });
}

void TakedNu::Clear() {
    items.clear();
    count = 0;
}

void TakedNu::Add(std::uint32_t index) {
    items.push_back(SUINT{index, kDrawnFlag});
    ++count;
}

bool TakedNu::Void(std::uint32_t index) {
    for (SUINT& winner : items) {
        if (winner.value == index && !IsVoided(winner)) {
            winner.flag = kVoidedFlag;
            return true;
        }
    }
    return false;
}

int TakedNu::Valid() const {
    return int(std::count_if(items.begin(), items.end(),
                             [](const SUINT& winner) { return !IsVoided(winner); }));
}

void TakedNu::serialize(Archive& ar) {
    ar.io(count);
    ar.ioObjects(items);
    // A negative count converts to a huge unsigned value and so is rejected too.
    if (!ar.isStoring() && std::size_t(count) != items.size()) {
        throw ArchiveError("winner count differs from the winners");
    }
}

void LotteryTakeStyle::serialize(Archive& ar) {
    ar.io(digitOrder);  // the file holds the second field first
    ar.io(stopStyle);
}

// Sound is left out on purpose; a new field must be added here by hand, or assignment silently
// drops it.
GradeInfo& GradeInfo::operator=(const GradeInfo& other) {
    if (this != &other) {
        banner = other.banner;
        base = other.base;
        background = other.background;
        mask = other.mask;
        notify = other.notify;
        symbol = other.symbol;
        taken = other.taken;
        takeStyle = other.takeStyle;
    }
    return *this;
}

void GradeInfo::serialize(Archive& ar) {
    banner.serialize(ar);
    base.serialize(ar);
    background.serialize(ar);
    mask.serialize(ar);
    notify.serialize(ar);
    symbol.serialize(ar);
    taken.serialize(ar);
    takeStyle.serialize(ar);
    sound.serialize(ar);
}

}  // namespace tavo
