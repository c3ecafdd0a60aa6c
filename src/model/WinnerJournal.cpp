/*
 * Keeps drawn winners in an append-only file bound to one scheme by a hash of its bytes. A header
 * of magic and hash is followed by fixed-size records of level, index and check word. Reset starts
 * an empty journal and Resume reopens a matching one; one of them must succeed before Append. Read
 * and Resume share parse, so both accept the same records.
 */
#include "model/WinnerJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "model/FileIO.h"

namespace tavo {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'T', 'A', 'V', 'O', 'J', 'R', 'N', '1'};
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kRecordSize = 12;

// Writes the low byte first whatever the host order: 0x01020304 is stored as 04 03 02 01.
void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = std::uint8_t(v >> (8 * i));
    }
}

std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t fnv1a(std::uint64_t h, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    return h;
}

// A record's check word: a torn or overwritten record does not pass for a draw.
std::uint32_t recordCheck(const std::uint8_t* record) {
    // Hashes the level and index, the first 8 bytes, and keeps bits 16 to 47 of the result.
    return std::uint32_t(fnv1a(0xcbf29ce484222325ULL, {record, 8}) >> 16);
}

std::array<std::uint8_t, kHeaderSize> header(std::uint64_t base) {
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(h.data(), kMagic.data(), kMagic.size());
    putU32(h.data() + 8, std::uint32_t(base));
    putU32(h.data() + 12, std::uint32_t(base >> 32));
    return h;
}
}  // namespace

std::uint64_t JournalBase(std::span<const std::uint8_t> schemeBytes) {
    return fnv1a(0xcbf29ce484222325ULL, schemeBytes);
}

WinnerJournal::~WinnerJournal() {
    close();
}

void WinnerJournal::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

JournalError WinnerJournal::Reset(std::uint64_t base) {
    close();
    const auto h = header(base);
    int error = 0;
    if (WriteFileAtomically(path_, h, &error) != WriteResult::Ok) {
        // Zero means success to the caller, so a failure without an error number becomes EIO.
        return error != 0 ? error : EIO;
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

JournalError WinnerJournal::Append(int level, std::span<const std::uint32_t> indices) {
    if (fd_ < 0) {
        return EBADF;
    }
    // One buffer holds the whole draw, so three winners cost one 36-byte write and one sync.
    std::vector<std::uint8_t> bytes(indices.size() * kRecordSize);
    std::uint8_t* p = bytes.data();
    for (std::uint32_t index : indices) {
        putU32(p, std::uint32_t(level));
        putU32(p + 4, index);
        putU32(p + 8, recordCheck(p));
        p += kRecordSize;
    }
    if (!WriteAllBytes(fd_, bytes) || ::fdatasync(fd_) != 0) {
        // Saved first, since close() may change errno.
        const int error = errno;
        // A partly written record would hide the ones after it: start again at the next
        // full save rather than append behind it.
        close();
        return error != 0 ? error : EIO;
    }
    return 0;
}

bool WinnerJournal::Resume(std::uint64_t base) {
    close();
    const FileRead file = ReadWholeFile(path_);
    if (!file) {
        return false;
    }
    const std::optional<std::vector<JournalDraw>> draws = parse(file->span(), base);
    if (!draws) {
        return false;
    }
    // Cuts off whatever follows the last good record, so that new ones start on a record boundary.
    // With two good records and 5 stray bytes the file has 45 bytes and is cut to 16 + 2 * 12 =
    // 40. If the cut fails the journal stays closed.
    const std::size_t whole = kHeaderSize + draws->size() * kRecordSize;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ >= 0 && whole < file->size() && ::ftruncate(fd_, off_t(whole)) != 0) {
        close();
    }
    return fd_ >= 0;
}

std::vector<JournalDraw> WinnerJournal::Read(const std::string& path, std::uint64_t base) {
    const FileRead file = ReadWholeFile(path);
    if (!file) {
        return {};
    }
    return parse(file->span(), base).value_or(std::vector<JournalDraw>{});
}

// No value means a short file or another scheme's header; an empty list is a valid journal without
// draws. Resume needs that difference, Read does not.
std::optional<std::vector<JournalDraw>> WinnerJournal::parse(std::span<const std::uint8_t> bytes,
                                                             std::uint64_t base) {
    const auto expected = header(base);
    if (bytes.size() < kHeaderSize ||
        !std::equal(expected.begin(), expected.end(), bytes.begin())) {
        return std::nullopt;
    }
    std::vector<JournalDraw> draws;
    // A partial record at the end fails this bound: in 45 bytes the record at 40 would end at 52.
    for (std::size_t at = kHeaderSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const std::uint8_t* record = bytes.data() + at;
        if (getU32(record + 8) != recordCheck(record)) {
            break;
        }
        draws.push_back({int(getU32(record)), getU32(record + 4)});
    }
    return draws;
}
}  // namespace tavo
