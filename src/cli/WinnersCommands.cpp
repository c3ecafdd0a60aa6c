// tavo-tool winners [--csv]: the winners of --dir as the winners list's "Output numbers"
// writes them, or as CSV. Reads only; no file changes.

#include <cstdio>
#include <string>

#include "cli/Command.h"
#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnersCsv.h"

namespace tavo::cli {

namespace {

constexpr const char* kWinnersUsage = "winners [--csv]";

// Reads the file into the status when it is there; false when it is there but unreadable.
bool readIfPresent(TavoStatus& status, const std::string& path,
                   void (TavoStatus::*read)(std::span<const std::uint8_t>)) {
    const FileRead bytes = ReadWholeFile(path);
    if (bytes.result == ReadResult::CannotOpen) {
        return true;
    }
    try {
        if (!bytes) {
            throw ArchiveError("unreadable");
        }
        (status.*read)(*bytes);
        return true;
    } catch (const ArchiveError&) {
        std::fprintf(stderr, "%s\n", kIncompatibleMessage);
        return false;
    }
}

// The winners' rows with their texts from the store of dir; false when it cannot be opened.
bool readRows(TavoStatus& status, const std::string& dir, std::vector<WinnerRow>& rows) {
    NuFileDeal store;
    store.SetDirectory(dir);
    store.SetStatus(&status);
    store.SetReportSink(
        [](const StoreReport& report) { std::fprintf(stderr, "%s\n", report.text().c_str()); });
    if (store.Open() != 1) {
        return false;
    }
    rows = BuildWinnerRows(status, store);
    return true;
}

int runWinners(const Args& args) {
    const bool csv = args.words.size() == 1 && args.words[0] == "--csv";
    if (!args.words.empty() && !csv) {
        return usageError(kWinnersUsage);
    }
    TavoStatus status;
    status.programDir = args.dir;
    if (!readIfPresent(status, status.statusFilePath(), &TavoStatus::readStatusBytes) ||
        !readIfPresent(status, status.schemeFilePath(), &TavoStatus::readSchemeBytes)) {
        return kExitFailure;
    }
    status.lastLevelIndex = static_cast<int>(status.levels.size()) - 1;
    std::vector<WinnerRow> rows;
    if (status.TotalTaken() > 0 && !readRows(status, args.dir, rows)) {
        return kExitFailure;
    }
    const std::string text = csv ? WinnersCsv(rows) : FormatWinnersText(rows);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

}  // namespace

TAVO_COMMAND(winners, kWinnersUsage, runWinners);

}  // namespace tavo::cli
