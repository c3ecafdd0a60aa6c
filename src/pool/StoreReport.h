#pragma once
// What the number store tells its caller. The store never shows a message or ends the
// process: each failure or notice becomes one report, handed to the sink the caller set,
// and the caller decides what the operator sees and what happens next.

#include <functional>
#include <string>

namespace tavo {

enum class StoreProblem {
    DataFile,      // data.dat cannot be opened, read or written (cause: file cause code)
    IndexFile,     // index.dat likewise
    TempFile,      // dataT.dat, the rewrite's temporary file, likewise
    TooMany,       // data.dat would pass its 4 GiB limit
    Refused,       // a text the store cannot hold (detail: why)
    ImportFile,    // the file to import cannot be opened or read to its end (detail)
    ImportText,    // the file to import is not text in an encoding the import knows (detail)
    LinesSkipped,  // some lines of an import were not stored (detail: which)
    MovedAside,    // data.dat held bytes but no record; moved to data.dat.bad with index.dat
    LongNumber,    // a number longer than the draw screen shows (an older store; detail)
    Damaged,       // a record does not match its index entry
};

struct StoreReport {
    StoreProblem problem = StoreProblem::Damaged;
    int cause = 0;       // for the file problems: the cause code of the failure
    std::string detail;  // for the problems that say more

    // The operator's text: the historical "dataFile:" + code etc., or the detail.
    std::string text() const;
    // A failure, as opposed to a notice about lines skipped or a file moved aside.
    bool isError() const;
};

using StoreReportSink = std::function<void(const StoreReport&)>;

inline constexpr const char* kDamagedStoreMessage =
    "The data of the software is damaged, please restart the program to continue.";

}  // namespace tavo
