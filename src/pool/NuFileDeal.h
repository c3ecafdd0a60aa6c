#pragma once
// The number store: data.dat (the records), index.dat (8 bytes per record) and, while a
// record is replaced or deleted, dataT.dat, all in the program directory. Nothing is cached:
// every read goes to disk through the index and every rewrite streams through fixed-size
// buffers, so memory stays bounded for any pool size. One object exists for the whole run;
// all calls happen on the user-interface thread.
//
// Failures the operator must see go to the caller's report sink as typed StoreReports
// (see StoreReport.h): the store itself never shows a message, never ends the process and
// never empties a file on its own. A record that does not match its index entry reads as
// the default record and is reported as Damaged; the caller decides what follows.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pool/NuRecord.h"
#include "pool/RecordFormat.h"
#include "pool/StoreFile.h"
#include "pool/StoreReport.h"
#include "pool/WinnerSelector.h"

namespace tavo {

class TavoStatus;

// Progress of a long operation (RebuildIndex, ScanNumbers, ImportTextFile, AppendRange,
// ModifyNumber, DeleteRanges): called with (0, total) when it starts, now and then while it
// runs, and with (total, total) when it ends, so a caller can show and close a wait window
// with a real progress bar. Units are bytes or records; only the ratio matters.
using StoreProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// One run of consecutive indexes to delete, first and last included.
struct IndexRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// What ImportTextFile did. Lines the store cannot hold (a number longer than
// bounds::kMaxNumberLength, information longer than 65535 bytes, a number containing FD BA,
// information containing FE DB) are skipped, never written.
struct ImportResult {
    static constexpr std::size_t kMaxListed = 100;

    int result = 0;              // 1 imported, 0 no file at the path, -1 file unusable or not text
    std::uint64_t lines = 0;     // lines read
    std::uint64_t imported = 0;  // records appended
    std::uint64_t skipped = 0;   // lines refused
    std::vector<std::uint64_t> skippedLines;  // 1-based numbers of the first kMaxListed
    bool storeFull = false;                   // stopped at the 4 GiB limit of data.dat
};

class NuFileDeal {
public:
    // Seeds the winner generator from the operating system's entropy source.
    NuFileDeal();
    // Seeds it with seed in place of the start-up time (tests, tavo-tool draw).
    explicit NuFileDeal(std::uint32_t seed);
    ~NuFileDeal();
    NuFileDeal(const NuFileDeal&) = delete;
    NuFileDeal& operator=(const NuFileDeal&) = delete;

    // Set before Open. The directory has no trailing separator; status may stay null
    // (then no statistics are written back and nothing counts as taken).
    void SetDirectory(const std::string& dir) { directory_ = dir; }
    void SetStatus(TavoStatus* status) { status_ = status; }
    void SetProgress(StoreProgress progress) { progress_ = std::move(progress); }
    // Where reports go; without a sink they are dropped. The sink may be called from the
    // thread that runs a long operation.
    void SetReportSink(StoreReportSink sink) { reports_ = std::move(sink); }
    // Whether a read since Open found a record that does not match its entry.
    bool damaged() const { return damaged_; }
    // Empties index.dat, so that the next Open rebuilds it from data.dat: for a caller that
    // answers a Damaged report by ending the run.
    void DiscardIndex();

    const std::string& directory() const { return directory_; }
    bool ready() const { return ready_; }
    bool isOpen() const { return data_.isOpen() && index_.isOpen(); }

    // Opens or creates both files, fills an empty store with 1 to 100, re-indexes when the
    // index disagrees with the status's numberCount or with data.dat, writes the statistics
    // back. A data.dat that holds bytes but not one record is moved aside first (data.dat.bad,
    // index.dat.bad, reported as MovedAside), never appended to. 1, or -1 when a file cannot
    // be opened (after the report).
    int Open();
    void Close();

    std::uint32_t GetCount();
    NuRecord GetNumber(std::uint32_t index);

    // Appends one record; false (after a report) when the texts cannot be stored or the
    // store is full. The statistics in the status are left to the caller.
    bool AddNumber(const std::string& number, const std::string& info);
    // Rewrites go to dataT.dat, which is flushed and renamed over data.dat.
    // 1 replaced; -1 dataT.dat cannot be created or written; 0 refused (index out of range,
    // or texts the store cannot hold, after a report).
    int ModifyNumber(std::uint32_t index, const std::string& number, const std::string& info);
    // Runs ascending and not overlapping (others are sorted and merged first); indexes past
    // the count are ignored. false when dataT.dat cannot be created; nothing changed then.
    bool DeleteRanges(const std::vector<IndexRun>& runs);
    void Clear();
    // Appends the decimal numbers min..max ("%ld"); nothing when min > max. Returns 1.
    // Bulk appends extend index.dat when it ends where data.dat does, else re-index.
    int AppendRange(std::int32_t min, std::int32_t max);
    int RebuildIndex();
    // Count and character set (distinct bytes in order of first occurrence) out; returns
    // the longest number length.
    std::uint32_t ScanNumbers(std::uint32_t& count, std::string& charSet);
    // Appends one record per line (LF or CR LF; a last line without a break counts), split
    // with SplitLine, after decoding the file (see ImportText.h): a file that is not text is
    // refused with an ImportText report. Skipped lines are reported and in the result.
    ImportResult ImportTextFile(const std::string& path, const std::string& separator);

    // A random number that has not won in any level of the status (see WinnerSelector), or
    // the default record when every number has won. After recording the winner in its
    // level, call MarkTaken(record.index).
    NuRecord DrawNumber();
    void MarkTaken(std::uint32_t index) { selector_.MarkTaken(index); }
    // After replacing all winners at once (loading a scheme).
    void InvalidateTaken() { selector_.Invalidate(); }
    WinnerSelector& selector() { return selector_; }

    // The store is used by one thread at a time: a long rewrite on a worker thread holds this
    // lock, and a reader on another thread (the board's paint) only try-locks it and makes do
    // without the store while it is held.
    std::mutex& accessLock() { return access_; }

private:
    struct Progress;
    class RecordAppender;

    std::string pathOf(const char* name) const;
    bool openFiles();
    bool indexMatchesData();
    bool moveAsideUnreadable();
    // Copies data.dat to data.dat.bad before bytes that are no torn append are cut off.
    bool keepCopy(std::uint64_t size);
    // false, with index.dat untouched, when keepWithoutRecords and data.dat holds bytes but
    // not one record.
    bool rebuildIndex(bool keepWithoutRecords);
    void writeStatisticsBack();
    void report(StoreProblem problem, int err = 0, std::string detail = {});
    void reportDamage();
    bool readEntry(std::uint32_t index, pool::IndexEntry& entry);
    // Reads and checks one record; a wrong mark is the damage path (false afterwards).
    bool readRecord(const pool::IndexEntry& entry, NuRecord& record);
    bool checkedEntry(std::uint32_t index, pool::IndexEntry& entry);
    bool prepareAppend(std::uint64_t& position);
    std::unique_ptr<RecordAppender> startAppend();
    bool finishAppend(RecordAppender& appender);
    bool importableText(int fd, const std::string& path, Progress& progress);
    bool copyRange(pool::StoreFile& to, std::uint64_t& toPos, std::uint64_t from, std::uint64_t end,
                   Progress& progress);
    bool createTemp(pool::StoreFile& temp);
    void discardTemp(pool::StoreFile& temp);
    void dropTemp(pool::StoreFile& temp, int err);
    void replaceData(pool::StoreFile& temp);

    pool::StoreFile data_;
    pool::StoreFile index_;
    bool ready_ = true;
    TavoStatus* status_ = nullptr;
    std::string directory_;
    // End of the last complete record of data.dat as the last re-index found it; bytes after
    // it are a torn append and are cut off before the next append.
    std::uint64_t appendEnd_ = 0;
    StoreProgress progress_;
    StoreReportSink reports_;
    bool damaged_ = false;
    WinnerSelector selector_;
    std::mutex access_;
};

}  // namespace tavo
