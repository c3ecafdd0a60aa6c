// tavo-tool journal: the draw journal of --dir (DrawJournal.csv) as it stands, so that
// organisers can show after the event how every winner came about. Reads only.

#include <cstdio>

#include "cli/Command.h"
#include "model/FileIO.h"
#include "pool/DrawJournal.h"

namespace tavo::cli {

namespace {

int runJournal(const Args& args) {
    if (!args.words.empty()) {
        return usageError("journal");
    }
    const std::string path = args.dir + "/" + kDrawJournalName;
    // A journal grows with the event, never near this: a bigger file is not ours.
    constexpr std::size_t kLimit = std::size_t(1) << 30;
    const FileRead file = ReadWholeFile(path, kLimit);
    if (file.result == ReadResult::CannotOpen) {
        std::fprintf(stderr, "No draw journal in %s yet.\n", args.dir.c_str());
        return kExitFailure;
    }
    if (!file) {
        std::fprintf(stderr, "The draw journal %s could not be read.\n", path.c_str());
        return kExitFailure;
    }
    const auto bytes = file->span();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitOk;
}

}  // namespace

TAVO_COMMAND(journal, "journal", runJournal);

}  // namespace tavo::cli
