// ModifyNumber and DeleteRanges: the new content of data.dat goes to dataT.dat, which is
// flushed and renamed over data.dat, so a crash at any moment leaves a whole pool.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pool/NuFileDeal.h"
#include "pool/RecordFormat.h"
#include "pool/StoreInternals.h"

namespace tavo {

using pool::IndexEntry;
using pool::StoreFile;

namespace {

// Sorted, merged runs within 0..count-1.
std::vector<IndexRun> normalizeRuns(std::vector<IndexRun> runs, std::uint32_t count) {
    // Runs starting at or past count go first. With count 0 that removes every run, so the count -
    // 1 used by the clamp below never wraps.
    std::erase_if(runs,
                  [count](const IndexRun& r) { return r.first > r.last || r.first >= count; });
    for (IndexRun& r : runs) {
        r.last = std::min(r.last, count - 1);
    }
    std::sort(runs.begin(), runs.end(),
              [](const IndexRun& a, const IndexRun& b) { return a.first < b.first; });
    std::vector<IndexRun> merged;
    for (const IndexRun& r : runs) {
        // Touching runs merge as well as overlapping ones, so the caller finds no empty gap
        // between two runs. With count 10, the runs 8..20, 5..6 and 2..4 end as 2..6 and 8..9.
        if (!merged.empty() && std::uint64_t{r.first} <= std::uint64_t{merged.back().last} + 1) {
            merged.back().last = std::max(merged.back().last, r.last);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

}  // namespace

// Copies bytes from..end of data.dat in buffer-sized pieces. toPos moves on by what was written,
// so consecutive calls sharing it lay their ranges end to end in the target.
bool NuFileDeal::copyRange(StoreFile& to, std::uint64_t& toPos, std::uint64_t from,
                           std::uint64_t end, Progress& progress) {
    pool::Buffer buffer(pool::kCopyBuffer);
    while (from < end) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - from));
        std::size_t got = 0;
        // A short read is fine, as the loop goes on from where it stopped. A read of nothing
        // before end must fail, or the loop would never advance.
        if (!data_.readAt(from, buffer.data(), want, got) || got == 0) {
            return false;
        }
        if (!to.writeAt(toPos, buffer.data(), got)) {
            return false;
        }
        from += got;
        toPos += got;
        progress.update(toPos);
    }
    return true;
}

// The record's entry, checked against data.dat like a read: a rewrite never splices at
// offsets that do not hold a record.
bool NuFileDeal::checkedEntry(std::uint32_t index, IndexEntry& entry) {
    NuRecord record;
    return readEntry(index, entry) && readRecord(entry, record);
}

bool NuFileDeal::createTemp(StoreFile& temp) {
    if (!temp.open(pathOf("dataT.dat"), StoreFile::Mode::CreateOrTruncate)) {
        report(StoreProblem::TempFile, temp.lastError());
        return false;
    }
    return true;
}

void NuFileDeal::discardTemp(StoreFile& temp) {
    temp.close();
    ::unlink(pathOf("dataT.dat").c_str());
}

// err is a plain value that callers read from the files beforehand, because the temp is closed
// here before the report.
void NuFileDeal::dropTemp(StoreFile& temp, int err) {
    discardTemp(temp);
    report(StoreProblem::TempFile, err);
}

// Close comes before the rename and openFiles after it, since a descriptor opened earlier would
// keep referring to the replaced file. The index is rebuilt because a rewrite shifts the offsets
// of the records behind the change. If the close or the rename fails, the old data.dat is what
// gets reopened and indexed.
void NuFileDeal::replaceData(StoreFile& temp) {
    bool flushed = temp.close();
    Close();
    if (!flushed || std::rename(pathOf("dataT.dat").c_str(), pathOf("data.dat").c_str()) != 0) {
        ::unlink(pathOf("dataT.dat").c_str());  // data.dat keeps its old content
    }
    pool::syncDirectory(directory_);
    if (openFiles()) {
        RebuildIndex();
    }
}

// Returns 0 when the change is turned down before any copying (store not open, index out of range,
// unstorable text, unreadable record, size limit), -1 when creating or filling the temp fails, and
// 1 once replaceData has run.
int NuFileDeal::ModifyNumber(std::uint32_t index, const std::string& number,
                             const std::string& info) {
    if (!isOpen() || index >= GetCount()) {
        return 0;
    }
    std::string problem = pool::recordProblem(number, info);
    if (!problem.empty()) {
        report(StoreProblem::Refused, 0, problem);
        return 0;
    }
    IndexEntry entry;
    if (!checkedEntry(index, entry)) {
        return 0;
    }
    // From here on, each return must set ready_ back to true.
    ready_ = false;
    StoreFile temp;
    if (!createTemp(temp)) {
        ready_ = true;
        return -1;
    }
    std::uint64_t dataSize = 0;
    data_.size(dataSize);
    std::string record;
    pool::appendRecord(record, number, info);
    // The new size is the bytes before the record, the new record and the bytes after the old one.
    // In a 100-byte file, replacing the record at 40..60 with one of 25 bytes gives 40 + 25 + 40 =
    // 105.
    if (std::uint64_t{entry.offset} + record.size() + (dataSize - entry.end()) > pool::kDataLimit) {
        discardTemp(temp);
        report(StoreProblem::TooMany);
        ready_ = true;
        return 0;
    }
    Progress progress(progress_, dataSize);
    std::uint64_t pos = 0;
    // Nothing is copied behind the last record, so stray bytes past its end are not carried over.
    bool last = index + 1 == GetCount();
    bool ok = copyRange(temp, pos, 0, entry.offset, progress) &&
              temp.writeAt(pos, record.data(), record.size());
    pos += record.size();
    ok = ok && (last || copyRange(temp, pos, entry.end(), dataSize, progress));
    if (!ok) {
        // Either file can have stopped the copy: the temp's error is preferred, and zero there
        // points to a failed read of data.dat.
        dropTemp(temp, temp.lastError() != 0 ? temp.lastError() : data_.lastError());
        ready_ = true;
        return -1;
    }
    replaceData(temp);
    ready_ = true;
    return 1;
}

// Works on byte spans rather than single records: each kept run is copied in one piece from its
// first record to the start of the next deleted one. Having nothing to delete counts as success.
bool NuFileDeal::DeleteRanges(const std::vector<IndexRun>& runs) {
    const std::uint32_t count = GetCount();
    std::vector<IndexRun> doomed = normalizeRuns(runs, count);
    if (!isOpen() || doomed.empty()) {
        return true;
    }
    ready_ = false;
    StoreFile temp;
    if (!createTemp(temp)) {
        ready_ = true;
        return false;
    }
    std::uint64_t dataSize = 0;
    data_.size(dataSize);
    // The kept ranges are the gaps between the runs.
    std::vector<IndexRun> kept;
    // With count 10 and runs 2..4 and 8..9, the kept runs are 0..1 and 5..7; next ends at 10, so
    // no tail is added.
    std::uint32_t next = 0;
    for (const IndexRun& r : doomed) {
        if (r.first > next) {
            kept.push_back({next, r.first - 1});
        }
        next = r.last + 1;  // last < count, so no overflow
    }
    if (next < count) {
        kept.push_back({next, count - 1});
    }
    Progress progress(progress_, dataSize);
    std::uint64_t pos = 0;
    bool ok = true;
    for (const IndexRun& r : kept) {
        IndexEntry from;
        IndexEntry to;
        // A run reaching the last record has no following entry to mark its end, so it extends to
        // the end of data.dat.
        bool tail = r.last + 1 == count;
        std::uint64_t end = dataSize;
        bool valid = checkedEntry(r.first, from) && (tail || checkedEntry(r.last + 1, to));
        if (valid && !tail) {
            end = to.offset;
        }
        if (!valid || end < from.offset) {
            discardTemp(temp);
            if (valid) {
                reportDamage();  // entries out of order: the index does not describe data.dat
            }
            ready_ = true;
            return false;
        }
        ok = copyRange(temp, pos, from.offset, end, progress);
        if (!ok) {
            dropTemp(temp, temp.lastError() != 0 ? temp.lastError() : data_.lastError());
            ready_ = true;
            return false;
        }
    }
    if (pos > 0) {
        replaceData(temp);
    } else {
        // Every record was deleted: both files stay open and become empty.
        discardTemp(temp);
        Clear();
    }
    ready_ = true;
    return true;
}

}  // namespace tavo
