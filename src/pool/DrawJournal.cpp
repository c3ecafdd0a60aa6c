/*
 * Appends journal rows as CSV: the text of a whole call is built in memory, written through one
 * append descriptor and synced before success is reported. A new or empty file gets the column
 * header in front of its first rows.
 */
#include "pool/DrawJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "model/FileIO.h"
#include "pool/Csv.h"

namespace tavo {

namespace {

std::string localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}
}  // namespace

const char* JournalActionName(JournalAction action) {
    switch (action) {
        case JournalAction::Draw:
            return "draw";
        case JournalAction::Void:
            return "void";
        case JournalAction::Clear:
            return "clear";
        case JournalAction::LevelChange:
            return "level";
        case JournalAction::Import:
            return "import";
        case JournalAction::Reset:
            return "reset";
    }
    return "";
}

bool AppendDrawJournal(const std::string& programDir, std::span<const JournalEntry> entries,
                       const std::string& when) {
    const std::string path = programDir + "/" + kDrawJournalName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::string text;
    // Size 0 covers both a file just created and one left empty; if fstat fails, the rows go in
    // without a header.
    if (::fstat(fd, &st) == 0 && st.st_size == 0) {
        text = CsvRecord({"time", "action", "level", "number", "information", "details"});
    }
    // Taken once, so the rows of one call share the same time.
    const std::string time = when.empty() ? localTime() : when;
    for (const JournalEntry& entry : entries) {
        text += CsvRecord({time, JournalActionName(entry.action), entry.level, entry.number,
                           entry.info, entry.detail});
    }
    const bool ok =
        WriteAllBytes(fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) &&
        ::fdatasync(fd) == 0;
    // close() comes first in the test so that the descriptor is closed even after a failed write;
    // its own error also makes the call fail.
    return ::close(fd) == 0 && ok;
}

bool AppendDrawJournal(const std::string& programDir, const JournalEntry& entry,
                       const std::string& when) {
    return AppendDrawJournal(programDir, std::span(&entry, 1), when);
}
}  // namespace tavo
