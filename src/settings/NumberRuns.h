#pragma once
// Selected rows of the numbers list grouped for deleting: maximal runs of consecutive rows,
// ascending and not overlapping, each as (first, last).

#include <cstdint>
#include <utility>
#include <vector>

namespace tavo {

using RowRun = std::pair<std::uint32_t, std::uint32_t>;

// Ranges (first <= last) may come in any order, overlap or touch; a selection made row by
// row gives one range per row.
std::vector<RowRun> mergeRuns(std::vector<RowRun> ranges);

}  // namespace tavo
