// tavo-tool subcommands on the number store of --dir: store ... and draw.

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/Command.h"
#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "pool/DrawJournal.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnerSelector.h"

namespace tavo::cli {

namespace {

constexpr const char* kStoreUsage =
    "store stats | store get INDEX | store rebuild | store add NUMBER INFO | "
    "store range MIN MAX [--replace] | store import FILE [--separator TEXT] [--replace] | "
    "store delete FIRST LAST  (--clear-winners: clear recorded winners first)";
// What the numbers page says when numbers are edited while winners are recorded.
constexpr const char* kWinnersRecordedMessage =
    "Some winning numbers have been pulled out! \nIf you press OK, all the winning numbers will "
    "be cleared.\nMaybe you should backup these winning numbers first.";
constexpr const char* kDrawUsage = "draw --seed S --count K";

// Accepts a text only when all of it is one number that fits T. from_chars takes no leading space
// or plus sign, and a minus only for a signed T, so "-1" fails as an index. "12x" is refused
// because ptr stops at the x, yet out already holds 12 by then: use out only after true.
template <class T>
bool parseInt(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Opens the store of dir the way the program does at start-up. Reports go to standard
// error; a damaged record makes the command fail once it returns.
bool openStore(NuFileDeal& store, const std::string& dir) {
    // Directory and sink are set before Open, so that what Open reports already reaches standard
    // error.
    store.SetDirectory(dir);
    store.SetReportSink(
        [](const StoreReport& report) { std::fprintf(stderr, "%s\n", report.text().c_str()); });
    return store.Open() == 1;
}

// The winners are store indexes: a command that moves indexes under them would make them
// name other people. Such a command runs only without winners, or after --clear-winners
// has cleared them in the status and the scheme, synced to disk.
bool winnersAllowChange(const std::string& dir, bool clearWinners) {
    TavoStatus status;
    status.programDir = dir;
    // Without the flag nothing has to be saved, so the scheme is parsed from its bytes here and
    // LoadStatus is left to the clearing path.
    if (!clearWinners) {
        const FileRead bytes = ReadWholeFile(status.schemeFilePath());
        if (bytes.result == ReadResult::CannotOpen) {
            return true;  // no scheme: no winners
        }
        try {
            // A file that opens but cannot be read joins the one that does not parse: both end in
            // the handler below and refuse the command.
            if (!bytes) {
                throw ArchiveError("scheme unreadable");
            }
            status.readSchemeBytes(*bytes);
        } catch (const ArchiveError&) {
            // Winners that cannot be read cannot be shown to be absent.
            std::fprintf(stderr, "%s\n", kIncompatibleMessage);
            return false;
        }
        // Set by hand after a direct read and before TotalTaken is asked: three levels give 2, no
        // level gives -1.
        status.lastLevelIndex = static_cast<int>(status.levels.size()) - 1;
        if (status.TotalTaken() == 0) {
            return true;
        }
        std::fprintf(stderr, "%s\n", kWinnersRecordedMessage);
        return false;
    }
    status.LoadStatus();
    if (status.TotalTaken() == 0) {
        return true;
    }
    // The winners are cleared and saved before runStore opens the store. When the save fails the
    // command stops there and no index moves; a command that fails later leaves the winners
    // cleared.
    status.ClearAllTaken();
    return status.SaveStatus();
}

// Whether the verb moves the indexes of numbers already stored.
bool movesIndexes(const std::vector<std::string>& w) {
    // Deleting closes a gap and --replace empties the store first, so both give old indexes a new
    // meaning. A range or import without --replace is treated as leaving the stored numbers where
    // they are.
    const bool replace = std::find(w.begin(), w.end(), "--replace") != w.end();
    return w[0] == "delete" || ((w[0] == "range" || w[0] == "import") && replace);
}

// Last output of the verbs that change or rebuild the store, so the count is taken after their
// work.
int printCount(NuFileDeal& store) {
    std::printf("count %u\n", store.GetCount());
    return kExitOk;
}

int storeStats(NuFileDeal& store) {
    std::uint32_t count = 0;
    std::string charSet;
    // The return value is the longest length; the count and the character set come back through
    // the two arguments.
    std::uint32_t longest = store.ScanNumbers(count, charSet);
    std::printf("count %u\nlongest %u\ncharset ", count, longest);
    // Written by length, since a zero byte in the set would end a %s early.
    std::fwrite(charSet.data(), 1, charSet.size(), stdout);
    std::printf("\n");
    return kExitOk;
}

int storeGet(NuFileDeal& store, const std::string& text) {
    std::uint32_t index = 0;
    if (!parseInt(text, index)) {
        return usageError(kStoreUsage);
    }
    NuRecord record = store.GetNumber(index);
    // A negative index in the returned record is the sign that the store has no such number.
    if (record.index < 0) {
        std::fprintf(stderr, "No number at index %u: the store holds %u.\n", index,
                     store.GetCount());
        return kExitFailure;
    }
    std::fwrite(record.number.data(), 1, record.number.size(), stdout);
    std::printf("\t");
    std::fwrite(record.info.data(), 1, record.info.size(), stdout);
    std::printf("\n");
    return kExitOk;
}

int storeImport(NuFileDeal& store, const std::vector<std::string>& words) {
    std::string separator;
    bool replace = false;
    std::string file;
    // Starts at 1 because word 0 is the verb. Options and the file may come in any order, but a
    // second file name is a usage error.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--separator" && i + 1 < words.size()) {
            separator = words[++i];
        } else if (words[i] == "--replace") {
            replace = true;
        } else if (file.empty()) {
            file = words[i];
        } else {
            return usageError(kStoreUsage);
        }
    }
    if (file.empty()) {
        return usageError(kStoreUsage);
    }
    struct stat st {};
    // Checked before Clear, so a mistyped path with --replace does not empty the store.
    if (::stat(file.c_str(), &st) != 0) {
        std::fprintf(stderr, "No file at %s.\n", file.c_str());
        return kExitFailure;
    }
    if (replace) {
        store.Clear();
    }
    ImportResult result = store.ImportTextFile(file, separator);
    if (result.result != 1) {
        return kExitFailure;
    }
    // Reached only after a successful import, so a failed one leaves no journal entry here. The
    // text reads, for example, "250 numbers imported from list.txt by tavo-tool in place of the
    // old ones".
    AppendDrawJournal(store.directory(),
                      {JournalAction::Import,
                       {},
                       {},
                       {},
                       std::to_string(result.imported) + " numbers imported from " + file +
                           " by tavo-tool" + (replace ? " in place of the old ones" : "")});
    std::printf("imported %llu\nskipped %llu\n", static_cast<unsigned long long>(result.imported),
                static_cast<unsigned long long>(result.skipped));
    return printCount(store);
}

// A checked store command. Only range fills min and max, and only delete fills first and last; for
// other verbs they stay 0.
struct StoreCommand {
    std::vector<std::string> words;  // --clear-winners removed
    bool clearWinners = false;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// Checks the form of the command before anything is locked or opened. The index of get and the
// words of import are left to storeGet and storeImport, which report their own usage errors.
bool parseStore(const std::vector<std::string>& words, StoreCommand& c) {
    c.words = words;
    // The flag may stand anywhere, even before the verb: "--clear-winners delete 3 5" becomes
    // "delete 3 5". Only its first occurrence is removed; a second one counts as an ordinary word.
    const auto clear = std::find(c.words.begin(), c.words.end(), "--clear-winners");
    c.clearWinners = clear != c.words.end();
    if (c.clearWinners) {
        c.words.erase(clear);
    }
    const auto& w = c.words;
    if (w.empty()) {
        return false;
    }
    const std::string& verb = w[0];
    // Each size test stands before the words it protects, so w[1] to w[3] are read only when they
    // exist. An unknown verb falls through to the last comparison and gives false.
    return (verb == "stats" || verb == "rebuild") ? w.size() == 1
           : verb == "get"                        ? w.size() == 2
           : verb == "add"                        ? w.size() == 3
           : verb == "range" ? (w.size() == 3 || (w.size() == 4 && w[3] == "--replace")) &&
                                   parseInt(w[1], c.min) && parseInt(w[2], c.max)
           : verb == "delete" ? w.size() == 3 && parseInt(w[1], c.first) && parseInt(w[2], c.last)
                              : verb == "import";
}

// Relies on parseStore having accepted the command: words are indexed without a size check, and
// what matches no verb above the last line is an import.
int runVerb(NuFileDeal& store, const StoreCommand& c) {
    const auto& w = c.words;
    const std::string& verb = w[0];
    if (verb == "stats") {
        return storeStats(store);
    }
    if (verb == "get") {
        return storeGet(store, w[1]);
    }
    if (verb == "rebuild") {
        store.RebuildIndex();
        return printCount(store);
    }
    if (verb == "add") {
        return store.AddNumber(w[1], w[2]) ? printCount(store) : kExitFailure;
    }
    if (verb == "range") {
        // parseStore lets a range have a fourth word only if it is --replace, so the size alone
        // tells.
        if (w.size() == 4) {
            store.Clear();
        }
        store.AppendRange(c.min, c.max);
        return printCount(store);
    }
    if (verb == "delete") {
        // LAST must itself be a stored index. With 10 numbers, 3 9 passes, while 3 10 and 5 3 are
        // refused; an empty store refuses every pair.
        if (c.first > c.last || c.last >= store.GetCount()) {
            std::fprintf(stderr, "No such numbers: the store holds %u.\n", store.GetCount());
            return kExitFailure;
        }
        return store.DeleteRanges({{c.first, c.last}}) ? printCount(store) : kExitFailure;
    }
    return storeImport(store, w);
}

int runStore(const Args& args) {
    StoreCommand command;
    if (!parseStore(args.words, command)) {
        return usageError(kStoreUsage);
    }
    // Every store command may write: opening re-indexes or fills an empty store.
    ProgramLock lock;
    // The lock comes first so that reading and clearing the winners happens under it. The winners
    // are looked at only for verbs that move indexes, so --clear-winners has no effect on the
    // others.
    if (!lockProgramDir(lock, args.dir) ||
        (movesIndexes(command.words) && !winnersAllowChange(args.dir, command.clearWinners))) {
        return kExitFailure;
    }
    NuFileDeal store;
    if (!openStore(store, args.dir)) {
        return kExitFailure;
    }
    const int code = runVerb(store, command);
    // Asked after the verb has run, so its output still appears, but damage turns even a
    // successful verb into a failure.
    return store.damaged() ? kExitFailure : code;
}

// Draws as the draw controller would, from the winners in the draw status of dir, and
// changes no file: the store is not opened, its count is the length of index.dat / 8.
int runDraw(const Args& args) {
    std::uint32_t seed = 0;
    std::uint32_t count = 0;
    bool haveSeed = false;
    bool haveCount = false;
    const auto& w = args.words;
    // Takes the words in pairs of option and value. A last word without a partner is not visited
    // here and is caught by the size test below.
    for (std::size_t i = 0; i + 1 < w.size(); i += 2) {
        if (w[i] == "--seed") {
            haveSeed = parseInt(w[i + 1], seed);
        } else if (w[i] == "--count") {
            haveCount = parseInt(w[i + 1], count);
        } else {
            return usageError(kDrawUsage);
        }
    }
    // Four words with both flags seen means one of each: "--seed 1 --seed 2" has four words but
    // leaves haveCount false.
    if (!haveSeed || !haveCount || w.size() != 4) {
        return usageError(kDrawUsage);
    }
    // The winners come from the working scheme, read without the program's repair of a
    // damaged file (which moves it aside): this command changes nothing.
    TavoStatus status;
    status.programDir = args.dir;
    if (auto bytes = ReadWholeFile(status.schemeFilePath())) {
        try {
            status.readSchemeBytes(*bytes);
        } catch (const ArchiveError&) {
            std::fprintf(stderr, "%s\n", kIncompatibleMessage);
            return kExitFailure;
        }
    }
    // Without a scheme there may be no level, but the loop below needs one to record its winners
    // in.
    if (status.levels.empty()) {
        status.levels.push_back(std::make_unique<GradeInfo>());
    }
    status.lastLevelIndex = static_cast<int>(status.levels.size()) - 1;
    GradeInfo* level = status.SelectFirstOpenLevel();
    struct stat st {};
    std::string indexPath = args.dir + "/index.dat";
    // Each index entry takes 8 bytes, so 80 bytes mean 10 numbers, and a partial entry at the end
    // is dropped by the division. A missing file counts as 0.
    std::uint64_t entries = ::stat(indexPath.c_str(), &st) == 0 ? st.st_size / 8 : 0;
    // Capped before the cast, which would otherwise wrap a larger count to a small one.
    auto poolSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, UINT32_MAX));

    WinnerSelector selector(seed);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::int64_t index = selector.Draw(poolSize, &status);
        if (index < 0) {
            std::fprintf(stderr, "Every number has won.\n");
            return kExitFailure;
        }
        std::printf("%lld\n", static_cast<long long>(index));
        // The winner is entered both in the level and in the selector, so the next pass draws with
        // it taken. This status exists only in memory and is never saved.
        level->taken.Add(static_cast<std::uint32_t>(index));
        selector.MarkTaken(static_cast<std::uint32_t>(index));
    }
    return kExitOk;
}

}  // namespace

TAVO_COMMAND(store, kStoreUsage, runStore);
TAVO_COMMAND(draw, kDrawUsage, runDraw);

}  // namespace tavo::cli
