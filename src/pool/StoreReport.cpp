/*
 * Turns a report into the operator's text and sorts failures from notices, using its fields alone,
 * so neither call changes anything.
 */
#include "pool/StoreReport.h"

#include "pool/StoreInternals.h"

namespace tavo {

std::string StoreReport::text() const {
    switch (problem) {
        case StoreProblem::DataFile:
            // The cause is appended in decimal, so 5 gives "dataFile:5"; detail is not shown for
            // the file problems.
            return "dataFile:" + std::to_string(cause);
        case StoreProblem::IndexFile:
            return "indexFile:" + std::to_string(cause);
        case StoreProblem::TempFile:
            return "dataTFile:" + std::to_string(cause);
        case StoreProblem::TooMany:
            return pool::kTooManyMessage;
        case StoreProblem::Damaged:
            return kDamagedStoreMessage;
        case StoreProblem::Refused:
        case StoreProblem::ImportFile:
        case StoreProblem::ImportText:
        case StoreProblem::LinesSkipped:
        case StoreProblem::MovedAside:
        case StoreProblem::LongNumber:
            return detail;
    }
    return detail;
}

// Names the notices, so a problem added to the enum counts as an error until it is listed here.
bool StoreReport::isError() const {
    return problem != StoreProblem::LinesSkipped && problem != StoreProblem::MovedAside &&
           problem != StoreProblem::TooMany && problem != StoreProblem::Refused &&
           problem != StoreProblem::LongNumber;
}

}  // namespace tavo
