/*
 * Sorts the ranges, then folds each into the last run when it overlaps or touches it.
 */
#include "settings/NumberRuns.h"

#include <algorithm>

namespace tavo {

std::vector<RowRun> mergeRuns(std::vector<RowRun> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<RowRun> runs;
    for (const RowRun& range : ranges) {
        // Widening to 64 bits keeps last + 1 from wrapping at 4294967295.
        if (!runs.empty() && range.first <= runs.back().second + std::uint64_t{1}) {
            runs.back().second = std::max(runs.back().second, range.second);
        } else {
            runs.push_back(range);
        }
    }
    return runs;
}

}  // namespace tavo
