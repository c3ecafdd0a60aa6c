#include "app/LevelChange.h"

#include <algorithm>

#include "model/GradeInfo.h"

namespace tavo {

namespace {

// An empty per-position list on either side counts as a change; beyond the shorter list
// nothing is compared.
bool symbolsDiffer(const LotterySym& a, const LotterySym& b) {
    if (a.file != b.file || a.bitFiles.empty() || b.bitFiles.empty()) {
        return true;
    }
    const std::size_t m = std::min(a.bitFiles.size(), b.bitFiles.size());
    return !std::equal(a.bitFiles.begin(), a.bitFiles.begin() + m, b.bitFiles.begin());
}

}  // namespace

LevelChange CompareLevels(const GradeInfo& next, const GradeInfo* old) {
    if (!old) {
        return {true, true};
    }
    return {next.background.Differs(old->background), symbolsDiffer(next.symbol, old->symbol)};
}

}  // namespace tavo
