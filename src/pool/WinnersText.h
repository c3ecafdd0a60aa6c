#pragma once
// The two text layouts of the winners: the copy/"Output numbers" text built from the rows
// of the winners list, and the automatic winners file. Both use CR LF line ends.

#include <cstdint>
#include <string>
#include <vector>

#include "pool/TextFile.h"

namespace tavo {

class NuFileDeal;
class TavoStatus;

// One row of the winners list (its running number is its position + 1).
struct WinnerRow {
    std::string levelLabel;  // the level's name (or "Other winning numbers") on a group's
                             // first row, empty on the others
    std::string number;
    std::string info;
    int level = 0;            // index of the level in status.levels
    std::uint32_t index = 0;  // store index of the winner
    bool voided = false;
};

// The text with every character struck through (U+0336 after each one), as a voided
// winner shows in the winners texts.
std::string StruckThrough(const std::string& text);

// Ordinary levels 1..lastLevelIndex in order, then the default level 0; each level's
// winners in drawing order, with the texts read from the store now (empty for an index the
// store no longer has).
std::vector<WinnerRow> BuildWinnerRows(const TavoStatus& status, NuFileDeal& store);

// Per group: 92 "=", "label:"; per row "%30s%40s" of number and information.
std::string FormatWinnersText(const std::vector<WinnerRow>& rows);

// Per ordinary level with winners: 87 "=", "name:"; then for the default level 87 "=" and
// "excess winning numbers"; per winner "%40s%40s".
std::string WinnersFileText(const TavoStatus& status, NuFileDeal& store);

// Rewrites the automatic winners file (options.autoOutputFile resolved against the program
// directory) with WinnersFileText, atomically; the failure for the caller to show.
TextFileResult WriteWinnersFile(const TavoStatus& status, NuFileDeal& store);

}  // namespace tavo
