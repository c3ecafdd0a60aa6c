#pragma once
// The draws made since the status and scheme files were last written whole, one small record
// each, appended and synced to disk before the draw is shown. Rewriting the scheme with every
// winner on every draw would cost time that grows with the winners; the journal keeps a draw
// at one short append. A journal names the files it extends by a hash of their bytes, so a
// journal left beside a scheme rewritten since (by a later save, by another program) is
// ignored: the scheme holds the winners, so a newer scheme already holds every journaled draw.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavo {

inline constexpr const char* kJournalFileName = "TavoStatus.journal";

// Hash of the scheme bytes that a journal extends.
std::uint64_t JournalBase(std::span<const std::uint8_t> schemeBytes);

struct JournalDraw {
    int level = 0;
    std::uint32_t index = 0;
    friend bool operator==(const JournalDraw&, const JournalDraw&) = default;
};

// errno of a failed journal operation, 0 when it succeeded.
using JournalError = int;

class WinnerJournal {
public:
    explicit WinnerJournal(std::string path) : path_(std::move(path)) {}
    ~WinnerJournal();
    WinnerJournal(const WinnerJournal&) = delete;
    WinnerJournal& operator=(const WinnerJournal&) = delete;

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }
    // Replaces the journal with an empty one for a scheme with hash `base`, durably.
    JournalError Reset(std::uint64_t base);
    // Goes on appending to the journal at path() when it extends a scheme with hash `base`,
    // after cutting off a record a crash left incomplete; false (nothing open) otherwise.
    bool Resume(std::uint64_t base);
    // Appends draws and waits until they are on disk.
    JournalError Append(int level, std::span<const std::uint32_t> indices);

    // The complete draw records of the journal at `path` if it extends a scheme with hash
    // `base`; nothing otherwise. A record cut short by a crash is left out.
    static std::vector<JournalDraw> Read(const std::string& path, std::uint64_t base);

private:
    // The complete records of journal bytes that extend `base`; nothing for another journal.
    static std::optional<std::vector<JournalDraw>> parse(std::span<const std::uint8_t> bytes,
                                                         std::uint64_t base);
    void close();

    std::string path_;
    int fd_ = -1;
};

}  // namespace tavo
