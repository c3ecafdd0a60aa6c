// tavo-tool subcommands on the number store of --dir: store ... and draw.

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/Command.h"
#include "model/FileIO.h"
#include "model/TavoStatus.h"
#include "pool/NuFileDeal.h"
#include "pool/WinnerSelector.h"

namespace tavo::cli {

namespace {

constexpr const char* kStoreUsage =
    "store stats | store get INDEX | store rebuild | store add NUMBER INFO | "
    "store range MIN MAX [--replace] | store import FILE [--separator TEXT] [--replace] | "
    "store delete FIRST LAST";
constexpr const char* kDrawUsage = "draw --seed S --count K";

template <class T>
bool parseInt(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Opens the store of dir the way the program does at start-up; a damaged store ends the
// tool with the failure exit code after its message.
bool openStore(NuFileDeal& store, const std::string& dir) {
    store.SetDirectory(dir);
    store.SetExitHook([] {
        std::fflush(stdout);
        std::_Exit(kExitFailure);
    });
    return store.Open() == 1;
}

int printCount(NuFileDeal& store) {
    std::printf("count %u\n", store.GetCount());
    return kExitOk;
}

int storeStats(NuFileDeal& store) {
    std::uint32_t count = 0;
    std::string charSet;
    std::uint32_t longest = store.ScanNumbers(count, charSet);
    std::printf("count %u\nlongest %u\ncharset ", count, longest);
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
    std::printf("imported %llu\nskipped %llu\n", static_cast<unsigned long long>(result.imported),
                static_cast<unsigned long long>(result.skipped));
    return printCount(store);
}

int runStore(const Args& args) {
    const auto& w = args.words;
    if (w.empty()) {
        return usageError(kStoreUsage);
    }
    const std::string& verb = w[0];
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool known = (verb == "stats" || verb == "rebuild") ? w.size() == 1
                 : verb == "get"                        ? w.size() == 2
                 : verb == "add"                        ? w.size() == 3
                 : verb == "range" ? (w.size() == 3 || (w.size() == 4 && w[3] == "--replace")) &&
                                         parseInt(w[1], a) && parseInt(w[2], b)
                 : verb == "delete" ? w.size() == 3 && parseInt(w[1], first) && parseInt(w[2], last)
                                    : verb == "import";
    if (!known) {
        return usageError(kStoreUsage);
    }
    NuFileDeal store;
    if (!openStore(store, args.dir)) {
        return kExitFailure;
    }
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
        if (w.size() == 4) {
            store.Clear();
        }
        store.AppendRange(a, b);
        return printCount(store);
    }
    if (verb == "delete") {
        if (first > last || last >= store.GetCount()) {
            std::fprintf(stderr, "No such numbers: the store holds %u.\n", store.GetCount());
            return kExitFailure;
        }
        return store.DeleteRanges({{first, last}}) ? printCount(store) : kExitFailure;
    }
    return storeImport(store, w);
}

// Draws as the draw controller would, from the winners in the draw status of dir, and
// changes no file: the store is not opened, its count is the length of index.dat / 8.
int runDraw(const Args& args) {
    std::uint32_t seed = 0;
    std::uint32_t count = 0;
    bool haveSeed = false;
    bool haveCount = false;
    const auto& w = args.words;
    for (std::size_t i = 0; i + 1 < w.size(); i += 2) {
        if (w[i] == "--seed") {
            haveSeed = parseInt(w[i + 1], seed);
        } else if (w[i] == "--count") {
            haveCount = parseInt(w[i + 1], count);
        } else {
            return usageError(kDrawUsage);
        }
    }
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
    if (status.levels.empty()) {
        status.levels.push_back(std::make_unique<GradeInfo>());
    }
    status.lastLevelIndex = static_cast<int>(status.levels.size()) - 1;
    GradeInfo* level = status.SelectFirstOpenLevel();
    struct stat st {};
    std::string indexPath = args.dir + "/index.dat";
    std::uint64_t entries = ::stat(indexPath.c_str(), &st) == 0 ? st.st_size / 8 : 0;
    auto poolSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, UINT32_MAX));

    WinnerSelector selector(seed);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::int64_t index = selector.Draw(poolSize, &status);
        if (index < 0) {
            std::fprintf(stderr, "Every number has won.\n");
            return kExitFailure;
        }
        std::printf("%lld\n", static_cast<long long>(index));
        level->taken.Add(static_cast<std::uint32_t>(index));
        selector.MarkTaken(static_cast<std::uint32_t>(index));
    }
    return kExitOk;
}

}  // namespace

TAVO_COMMAND(store, kStoreUsage, runStore);
TAVO_COMMAND(draw, kDrawUsage, runDraw);

}  // namespace tavo::cli
