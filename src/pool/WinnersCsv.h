#pragma once
// The winners as CSV for spreadsheets: UTF-8 as stored, RFC 4180 quoting, CR LF line ends,
// a header row, then one row per winner: level, number, information, voided.

#include <string>
#include <vector>

#include "pool/WinnersText.h"

namespace tavo {

// The rows in the winners list's order; every row names its level.
std::string WinnersCsv(const std::vector<WinnerRow>& rows);

}  // namespace tavo
