#include "pool/NuFileDeal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "model/FileIO.h"
#include "model/ModelBounds.h"
#include "model/TavoStatus.h"
#include "platform/Entropy.h"
#include "platform/FileError.h"
#include "pool/IndexScanner.h"
#include "pool/RecordFormat.h"
#include "pool/StoreInternals.h"

namespace tavo {

using pool::IndexEntry;
using pool::StoreFile;

namespace {

bool marksAt(const unsigned char* p, unsigned char first, unsigned char second) {
    return p[0] == first && p[1] == second;
}

// Reads data.dat forwards through one window, so that a pass over all records in store
// order costs one sequential read; an out-of-order offset only refills the window.
class DataWindow {
public:
    DataWindow(StoreFile& file, std::size_t size) : file_(file), buffer_(size) {}

    // The bytes at [offset, offset + length), or nullptr when fewer exist or a read fails.
    const unsigned char* get(std::uint64_t offset, std::size_t length) {
        if (offset < start_ || offset + length > start_ + filled_) {
            start_ = offset;
            if (!file_.readAt(offset, buffer_.data(), buffer_.size(), filled_)) {
                filled_ = 0;
            }
        }
        if (offset + length > start_ + filled_) {
            return nullptr;
        }
        return buffer_.data() + (offset - start_);
    }

private:
    StoreFile& file_;
    pool::Buffer buffer_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

NuFileDeal::Progress::Progress(const StoreProgress& callback, std::uint64_t total)
    : callback(callback), total(total), step(std::max<std::uint64_t>(total / 100, 1)), next(step) {
    if (callback) {
        callback(0, total);
    }
}

NuFileDeal::Progress::~Progress() {
    if (callback) {
        callback(total, total);
    }
}

void NuFileDeal::Progress::update(std::uint64_t done) {
    if (callback && done >= next && done < total) {
        callback(done, total);
        next = done + step;
    }
}

NuFileDeal::NuFileDeal() : NuFileDeal(entropySeed()) {}

NuFileDeal::NuFileDeal(std::uint32_t seed) : selector_(seed) {}

NuFileDeal::~NuFileDeal() {
    Close();
}

std::string NuFileDeal::pathOf(const char* name) const {
    return directory_ + "/" + name;
}

bool NuFileDeal::openFiles() {
    if (!data_.open(pathOf("data.dat"), StoreFile::Mode::OpenOrCreate)) {
        report(StoreProblem::DataFile, data_.lastError());
        return false;
    }
    if (!index_.open(pathOf("index.dat"), StoreFile::Mode::OpenOrCreate)) {
        report(StoreProblem::IndexFile, index_.lastError());
        return false;
    }
    if (!data_.size(appendEnd_)) {
        appendEnd_ = 0;
    }
    return true;
}

void NuFileDeal::report(StoreProblem problem, int err, std::string detail) {
    if (reports_) {
        reports_(StoreReport{problem, err != 0 ? fileCauseCode(err) : 0, std::move(detail)});
    }
}

void NuFileDeal::reportDamage() {
    damaged_ = true;
    report(StoreProblem::Damaged);
}

void NuFileDeal::DiscardIndex() {
    if (index_.isOpen()) {
        index_.truncate(0);
        index_.sync();
    }
}

// A data.dat with bytes but no record at all is not a store (a file re-saved in another
// encoding, a wrong file copied in): appending to it, or cutting its "torn tail", would
// destroy it. Both files go aside and the store starts empty.
bool NuFileDeal::moveAsideUnreadable() {
    Close();
    const bool moved = MoveAside(pathOf("data.dat"));
    MoveAside(pathOf("index.dat"));
    pool::syncDirectory(directory_);
    if (!moved) {
        report(StoreProblem::DataFile, errno);
        return false;
    }
    report(StoreProblem::MovedAside, 0,
           "The number file data.dat holds no number this program can read. It was kept as "
           "data.dat.bad (with index.dat.bad) and the numbers start afresh.");
    return openFiles();
}

int NuFileDeal::Open() {
    ready_ = false;
    damaged_ = false;
    if (!openFiles()) {
        return -1;
    }
    std::uint64_t dataSize = 0;
    data_.size(dataSize);
    if (dataSize == 0) {
        AppendRange(1, 100);
        writeStatisticsBack();
    }
    std::uint32_t count = GetCount();
    bool trusted = status_ != nullptr && status_->numberBase.numberCount >= 0 &&
                   static_cast<std::uint32_t>(status_->numberBase.numberCount) == count &&
                   count > 1 && indexMatchesData();
    if (!trusted) {
        if (!rebuildIndex(true)) {
            if (!moveAsideUnreadable()) {
                return -1;
            }
            AppendRange(1, 100);  // as for a store that was empty
        }
        writeStatisticsBack();
    }
    ready_ = true;
    return 1;
}

void NuFileDeal::Close() {
    data_.close();
    index_.close();
}

std::uint32_t NuFileDeal::GetCount() {
    std::uint64_t size = 0;
    if (!index_.isOpen() || !index_.size(size)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        size / pool::kEntrySize, std::numeric_limits<std::uint32_t>::max()));
}

// The last entry must end where data.dat ends: otherwise an append was cut short or the
// index belongs to other data, and the index is rebuilt rather than trusted.
bool NuFileDeal::indexMatchesData() {
    const std::uint32_t count = GetCount();
    std::uint64_t dataSize = 0;
    IndexEntry last;
    return count > 0 && data_.size(dataSize) && readEntry(count - 1, last) &&
           last.end() == dataSize;
}

void NuFileDeal::writeStatisticsBack() {
    if (status_ == nullptr) {
        return;
    }
    std::uint32_t count = 0;
    std::string charSet;
    std::uint32_t longest = ScanNumbers(count, charSet);
    LotteryNuBase& base = status_->numberBase;
    if (base.numberCount == static_cast<int>(count) &&
        base.digitCount ==
            static_cast<int>(std::min<std::uint32_t>(longest, bounds::kMaxNumberLength))) {
        return;
    }
    base.numberCount = static_cast<int>(count);
    // Longer numbers of an older store are shown cut: the screen lays out no more.
    base.digitCount = static_cast<int>(std::min<std::uint32_t>(longest, bounds::kMaxNumberLength));
    base.charSet = charSet;
    for (auto& level : status_->levels) {
        level->symbol.layoutValid = 0;
    }
}

bool NuFileDeal::readEntry(std::uint32_t index, IndexEntry& entry) {
    unsigned char raw[pool::kEntrySize];
    std::size_t got = 0;
    if (!index_.readAt(std::uint64_t{index} * pool::kEntrySize, raw, sizeof raw, got) ||
        got != sizeof raw) {
        return false;
    }
    entry = pool::decodeEntry(raw);
    return true;
}

NuRecord NuFileDeal::GetNumber(std::uint32_t index) {
    IndexEntry entry;
    NuRecord record;
    if (!ready_ || !isOpen() || index >= GetCount() || !readEntry(index, entry) ||
        !readRecord(entry, record)) {
        return {};
    }
    record.index = static_cast<std::int32_t>(index);
    return record;
}

bool NuFileDeal::readRecord(const IndexEntry& entry, NuRecord& record) {
    const std::size_t n = entry.numberLength;
    const std::size_t i = entry.infoLength;
    // One read takes the whole record; the end mark is only looked at when there is
    // information, as empty information needs no end mark to be read.
    std::vector<unsigned char> buffer(n + i + 4);
    std::size_t got = 0;
    if (!data_.readAt(entry.offset, buffer.data(), buffer.size(), got)) {
        return false;
    }
    bool numberOk = got >= n + 2 && marksAt(&buffer[n], pool::kNumberMark0, pool::kNumberMark1);
    bool infoOk = i == 0 || (got >= n + i + 4 &&
                             marksAt(&buffer[n + 2 + i], pool::kRecordMark0, pool::kRecordMark1));
    if (!numberOk || !infoOk) {
        reportDamage();
        return false;
    }
    const char* text = reinterpret_cast<const char*>(buffer.data());
    record.number.assign(text, ::strnlen(text, n));  // a zero byte ends the number
    record.info.assign(text + n + 2, i);
    return true;
}

int NuFileDeal::RebuildIndex() {
    rebuildIndex(false);
    return 1;
}

bool NuFileDeal::rebuildIndex(bool keepWithoutRecords) {
    ready_ = false;
    std::uint64_t dataSize = 0;
    data_.size(dataSize);
    Progress progress(progress_, dataSize);

    // A small store needs no full-size buffers.
    const std::size_t blockSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(pool::kScanBlock, std::max<std::uint64_t>(dataSize, 1)));
    pool::Buffer block(blockSize);
    pool::Buffer entries(std::min(pool::kScanBlock, (blockSize / 4 + 1) * pool::kEntrySize));
    std::size_t gathered = 0;
    std::uint64_t indexPos = 0;
    bool writeOk = true;
    auto flushEntries = [&] {
        writeOk = index_.writeAt(indexPos, entries.data(), gathered) && writeOk;
        indexPos += gathered;
        gathered = 0;
    };
    pool::IndexScanner scanner;
    bool readOk = true;
    for (std::uint64_t offset = 0; offset < dataSize;) {
        std::size_t got = 0;
        readOk = data_.readAt(offset, block.data(), block.size(), got);
        if (!readOk || got == 0) {
            break;
        }
        scanner.feed(block.data(), got, [&](const IndexEntry& entry) {
            pool::encodeEntry(entry, &entries[gathered]);
            gathered += pool::kEntrySize;
            if (gathered == entries.size()) {
                flushEntries();
            }
        });
        offset += got;
        progress.update(offset);
    }
    flushEntries();
    if (keepWithoutRecords && indexPos == 0 && readOk && dataSize > 0) {
        ready_ = true;
        return false;  // nothing was written: both files are as they were
    }
    // Written over the old entries and cut to length at the end, which spares the page
    // cache a truncation of the whole file; should this be cut short, the old tail no
    // longer ends where data.dat does and the next Open re-indexes.
    writeOk = index_.truncate(indexPos) && writeOk;
    index_.sync();
    if (!writeOk) {
        report(StoreProblem::IndexFile, index_.lastError());
    }
    // After a failed read the end of the good records is unknown: cut nothing then.
    appendEnd_ = readOk ? scanner.completeEnd() : dataSize;
    ready_ = true;
    return true;
}

std::uint32_t NuFileDeal::ScanNumbers(std::uint32_t& count, std::string& charSet) {
    count = GetCount();
    charSet.clear();
    std::uint32_t longest = 0;
    bool seen[256] = {};
    Progress progress(progress_, count);

    std::uint64_t dataSize = 0;
    data_.size(dataSize);
    // Any record that data.dat can hold fits the window.
    DataWindow window(
        data_, static_cast<std::size_t>(std::clamp<std::uint64_t>(dataSize, 1, pool::kScanBlock)));
    pool::Buffer entries(
        std::min<std::size_t>(pool::kScanBlock, (std::size_t{count} + 1) * pool::kEntrySize));
    const std::uint32_t perBlock = static_cast<std::uint32_t>(entries.size() / pool::kEntrySize);
    for (std::uint32_t first = 0; first < count; first += perBlock) {
        std::uint32_t here = std::min(perBlock, count - first);
        std::size_t got = 0;
        if (!index_.readAt(std::uint64_t{first} * pool::kEntrySize, entries.data(),
                           std::size_t{here} * pool::kEntrySize, got) ||
            got != std::size_t{here} * pool::kEntrySize) {
            break;
        }
        for (std::uint32_t k = 0; k < here; ++k) {
            IndexEntry entry = pool::decodeEntry(&entries[k * pool::kEntrySize]);
            const std::size_t n = entry.numberLength;
            const std::size_t i = entry.infoLength;
            const unsigned char* p = window.get(entry.offset, i == 0 ? n + 2 : n + i + 4);
            if (p == nullptr || !marksAt(p + n, pool::kNumberMark0, pool::kNumberMark1) ||
                (i > 0 && !marksAt(p + n + 2 + i, pool::kRecordMark0, pool::kRecordMark1))) {
                reportDamage();
                return longest;
            }
            const std::size_t length = ::strnlen(reinterpret_cast<const char*>(p), n);
            longest = std::max(longest, static_cast<std::uint32_t>(length));
            for (std::size_t b = 0; b < length; ++b) {
                if (!seen[p[b]]) {
                    seen[p[b]] = true;
                    charSet.push_back(static_cast<char>(p[b]));
                }
            }
        }
        progress.update(first + here);
    }
    if (longest > std::uint32_t(bounds::kMaxNumberLength)) {
        report(StoreProblem::LongNumber, 0,
               "The longest number has " + std::to_string(longest) +
                   " characters; the draw screen shows its last " +
                   std::to_string(bounds::kMaxNumberLength) +
                   ". Correct or delete it in the settings (Numbers, Edit).");
    }
    return longest;
}

bool NuFileDeal::keepCopy(std::uint64_t size) {
    StoreFile copy;
    if (!copy.open(pathOf("data.dat.bad"), StoreFile::Mode::CreateOrTruncate)) {
        report(StoreProblem::DataFile, copy.lastError());
        return false;
    }
    Progress progress(progress_, size);
    std::uint64_t at = 0;
    if (!copyRange(copy, at, 0, size, progress) || !copy.close()) {
        report(StoreProblem::DataFile,
               copy.lastError() != 0 ? copy.lastError() : data_.lastError());
        return false;
    }
    pool::syncDirectory(directory_);
    report(StoreProblem::MovedAside, 0,
           "The end of the number file data.dat holds no number this program can read. A copy "
           "of the whole file was kept as data.dat.bad before that end was cut off.");
    return true;
}

bool NuFileDeal::prepareAppend(std::uint64_t& position) {
    std::uint64_t size = 0;
    if (!data_.size(size)) {
        report(StoreProblem::DataFile, data_.lastError());
        return false;
    }
    if (size > 0 && appendEnd_ == 0 && !moveAsideUnreadable()) {  // never cut a whole file
        return false;
    }
    // A torn append is cut off; a tail longer than any record is something else and is
    // kept in a copy first.
    const bool tornTail = size > appendEnd_ && appendEnd_ > 0;
    if (tornTail && size - appendEnd_ > pool::kMaxRecordLength && !keepCopy(size)) {
        return false;
    }
    if (tornTail && !data_.truncate(appendEnd_)) {
        report(StoreProblem::DataFile, data_.lastError());
        return false;
    }
    if (appendEnd_ == 0) {
        size = 0;
    }
    position = std::min(size, appendEnd_);
    appendEnd_ = position;
    return true;
}

void NuFileDeal::Clear() {
    ready_ = false;
    data_.truncate(0);
    index_.truncate(0);
    data_.sync();
    index_.sync();
    appendEnd_ = 0;
    ready_ = true;
}

NuRecord NuFileDeal::DrawNumber() {
    std::int64_t index = selector_.Draw(GetCount(), status_);
    if (index < 0) {
        return {};
    }
    return GetNumber(static_cast<std::uint32_t>(index));
}

}  // namespace tavo
