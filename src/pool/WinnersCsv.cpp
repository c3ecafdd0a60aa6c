#include "pool/WinnersCsv.h"

#include "pool/Csv.h"

namespace tavo {

std::string WinnersCsv(const std::vector<WinnerRow>& rows) {
    std::string csv = CsvRecord({"level", "number", "information", "voided"});
    std::string level;
    for (const WinnerRow& row : rows) {
        // the list names a level on its group's first row only
        if (!row.levelLabel.empty()) {
            level = row.levelLabel;
        }
        csv += CsvRecord({level, row.number, row.info, row.voided ? "yes" : "no"});
    }
    return csv;
}

}  // namespace tavo
