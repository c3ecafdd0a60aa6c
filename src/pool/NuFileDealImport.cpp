// Appends: AddNumber, AppendRange and ImportTextFile. Records are gathered in one buffer
// and written to the end of data.dat a buffer at a time, their entries to the end of
// index.dat when it ends where data.dat does; otherwise the index is rebuilt afterwards.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"
#include "pool/RecordFormat.h"
#include "pool/SplitLine.h"
#include "pool/StoreInternals.h"

namespace tavo {

namespace {

// Longest line kept in memory; a longer one cannot hold texts the store accepts unless
// it is nearly all blanks, and is skipped.
constexpr std::size_t kMaxLine = 4 * 1048576;

}  // namespace

// Gathers records and, when the index can simply be extended, their entries; writes both a
// buffer at a time.
class NuFileDeal::RecordAppender {
public:
    RecordAppender(pool::StoreFile& data, pool::StoreFile* index, std::uint64_t position,
                   std::uint64_t indexPosition)
        : data_(data),
          index_(index),
          position_(position),
          indexPosition_(indexPosition),
          records_(pool::kAppendBuffer + pool::kMaxRecordLength),
          entries_(index != nullptr ? pool::kAppendBuffer / 2 + pool::kEntrySize : 0) {}

    // false when the record would pass the 4 GiB limit of data.dat (nothing added then).
    bool add(std::string_view number, std::string_view info) {
        const std::uint64_t at = position_ + recordsUsed_;
        if (at + number.size() + info.size() + 4 > pool::kDataLimit) {
            return false;
        }
        recordsUsed_ += pool::writeRecord(records_.data() + recordsUsed_, number, info);
        if (index_ != nullptr) {
            pool::IndexEntry entry;
            entry.offset = static_cast<std::uint32_t>(at);
            entry.numberLength = static_cast<std::uint16_t>(number.size());
            entry.infoLength = static_cast<std::uint16_t>(info.size());
            pool::encodeEntry(entry, entries_.data() + entriesUsed_);
            entriesUsed_ += pool::kEntrySize;
        }
        if (recordsUsed_ >= pool::kAppendBuffer ||
            entriesUsed_ + pool::kEntrySize > entries_.size()) {
            flush();
        }
        return true;
    }

    // Writes what is gathered, data before entries; false after the first failed write.
    bool flush() {
        if (ok_ && recordsUsed_ > 0) {
            ok_ =
                data_.writeAt(position_, records_.data(), recordsUsed_) || fail("dataFile:", data_);
            position_ += ok_ ? recordsUsed_ : 0;
        }
        if (ok_ && entriesUsed_ > 0) {
            ok_ = index_->writeAt(indexPosition_, entries_.data(), entriesUsed_) ||
                  fail("indexFile:", *index_);
            indexPosition_ += ok_ ? entriesUsed_ : 0;
        }
        recordsUsed_ = 0;
        entriesUsed_ = 0;
        return ok_;
    }

    // Flushes both files to disk; false after the first failure.
    bool sync() {
        ok_ = flush() && (data_.sync() || fail("dataFile:", data_)) &&
              (index_ == nullptr || index_->sync() || fail("indexFile:", *index_));
        return ok_;
    }

    // Shows the failure of the file that failed first.
    void report() const { pool::showFileFailure(failedLabel_, failedError_); }

    bool ok() const { return ok_; }
    bool extendsIndex() const { return index_ != nullptr; }
    std::uint64_t position() const { return position_; }

private:
    bool fail(const char* label, const pool::StoreFile& file) {
        failedLabel_ = label;
        failedError_ = file.lastError();
        return false;
    }

    pool::StoreFile& data_;
    pool::StoreFile* index_;
    std::uint64_t position_;
    std::uint64_t indexPosition_;
    pool::Buffer records_;
    pool::Buffer entries_;
    std::size_t recordsUsed_ = 0;
    std::size_t entriesUsed_ = 0;
    bool ok_ = true;
    const char* failedLabel_ = "";
    int failedError_ = 0;
};

namespace {

std::string skippedReport(const ImportResult& result) {
    std::string text = std::to_string(result.skipped) +
                       (result.skipped == 1 ? " line was" : " lines were") +
                       " not imported: a text longer than 65535 bytes, a number holding the "
                       "bytes FD BA or information holding FE DB cannot be stored. Line";
    text += result.skippedLines.size() == 1 ? " " : "s ";
    for (std::size_t k = 0; k < result.skippedLines.size(); ++k) {
        text += (k == 0 ? "" : ", ") + std::to_string(result.skippedLines[k]);
    }
    text += result.skipped > result.skippedLines.size() ? " and more." : ".";
    return text;
}

}  // namespace

std::unique_ptr<NuFileDeal::RecordAppender> NuFileDeal::startAppend() {
    std::uint64_t position = 0;
    if (!prepareAppend(position)) {
        return nullptr;
    }
    // When index.dat ends exactly at the append position its entries can simply be extended;
    // otherwise the whole index is rebuilt once the records are written.
    const std::uint32_t count = GetCount();
    pool::IndexEntry last;
    bool extend = count == 0 ? position == 0 : readEntry(count - 1, last) && last.end() == position;
    const std::uint64_t indexPosition = std::uint64_t{count} * pool::kEntrySize;
    extend = extend && index_.truncate(indexPosition);
    return std::make_unique<RecordAppender>(data_, extend ? &index_ : nullptr, position,
                                            indexPosition);
}

bool NuFileDeal::finishAppend(RecordAppender& appender) {
    const bool ok = appender.sync();
    if (!ok) {
        appender.report();
    }
    appendEnd_ = appender.position();
    if (!ok || !appender.extendsIndex()) {
        RebuildIndex();  // indexes exactly what reached data.dat
    }
    return ok;
}

bool NuFileDeal::AddNumber(const std::string& number, const std::string& info) {
    std::string problem = pool::recordProblem(number, info);
    if (!problem.empty()) {
        showMessage(problem, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (!isOpen()) {
        return false;
    }
    ready_ = false;
    std::unique_ptr<RecordAppender> appender = startAppend();
    bool ok = appender != nullptr;
    if (ok && !appender->add(number, info)) {
        showMessage(pool::kTooManyMessage, MsgButtons::Ok, MsgIcon::Warning);
        ok = false;
    }
    ok = appender != nullptr && finishAppend(*appender) && ok;
    ready_ = true;
    return ok;
}

int NuFileDeal::AppendRange(std::int32_t min, std::int32_t max) {
    if (!isOpen()) {
        return 1;
    }
    ready_ = false;
    std::unique_ptr<RecordAppender> appender = startAppend();
    if (!appender) {
        ready_ = true;
        return 1;
    }
    std::uint64_t total = min > max ? 0 : std::uint64_t(std::int64_t{max} - min + 1);
    {
        Progress progress(progress_, total);
        char text[16];
        std::uint64_t done = 0;
        for (std::int64_t value = min; value <= max && appender->ok(); ++value) {
            auto end = std::to_chars(text, text + sizeof text, value).ptr;
            if (!appender->add(std::string_view(text, end - text), {})) {
                showMessage(pool::kTooManyMessage, MsgButtons::Ok, MsgIcon::Warning);
                break;
            }
            if ((++done & 0xFFFF) == 0) {
                progress.update(done);
            }
        }
    }
    finishAppend(*appender);
    ready_ = true;
    return 1;
}

ImportResult NuFileDeal::ImportTextFile(const std::string& path, const std::string& separator) {
    ImportResult result;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return result;  // no file at the path: nothing changes, no message
    }
    result.result = -1;
    if (!isOpen()) {
        return result;  // the failed Open has shown its message
    }
    int fd = S_ISREG(st.st_mode) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        std::string reason = S_ISREG(st.st_mode) ? std::strerror(errno) : "it is not a file";
        showMessage("The file \"" + path + "\" cannot be opened: " + reason + ".", MsgButtons::Ok,
                    MsgIcon::Error);
        return result;
    }
    ready_ = false;
    std::unique_ptr<RecordAppender> appender = startAppend();
    if (!appender) {
        ::close(fd);
        ready_ = true;
        return result;
    }
    auto addLine = [&](std::string_view line, bool overlong) {
        ++result.lines;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        SplitParts parts;
        if (!overlong) {
            parts = SplitLineParts(line, separator);
        }
        if (overlong || !pool::recordProblem(parts.number, parts.info).empty()) {
            ++result.skipped;
            if (result.skippedLines.size() < ImportResult::kMaxListed) {
                result.skippedLines.push_back(result.lines);
            }
            return true;
        }
        if (!appender->add(parts.number, parts.info)) {
            result.storeFull = true;
            return false;
        }
        ++result.imported;
        return true;
    };

    pool::Buffer block(pool::kAppendBuffer);
    std::string carry;  // the start of a line that continues in the next block
    bool overlong = false;
    bool going = true;
    std::uint64_t readTotal = 0;
    int readError = 0;
    {
        Progress progress(progress_, static_cast<std::uint64_t>(st.st_size));
        while (going && appender->ok()) {
            ssize_t got = ::read(fd, block.data(), block.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                readError = got < 0 ? errno : 0;
                break;
            }
            readTotal += static_cast<std::uint64_t>(got);
            std::string_view rest(reinterpret_cast<const char*>(block.data()),
                                  static_cast<std::size_t>(got));
            while (going) {
                std::size_t lf = rest.find('\n');
                if (lf == std::string_view::npos) {
                    break;
                }
                if (carry.empty() && !overlong) {
                    going = addLine(rest.substr(0, lf), false);
                } else {
                    if (!overlong) {
                        carry.append(rest.substr(0, lf));
                    }
                    going = addLine(carry, overlong || carry.size() > kMaxLine);
                    carry.clear();
                    overlong = false;
                }
                rest.remove_prefix(lf + 1);
            }
            if (going && !overlong) {
                carry.append(rest);
                if (carry.size() > kMaxLine) {
                    carry.clear();
                    carry.shrink_to_fit();
                    overlong = true;
                }
            }
            progress.update(readTotal);
        }
        if (going && (!carry.empty() || overlong)) {
            addLine(carry, overlong);  // a last line without a line break
        }
    }
    ::close(fd);
    finishAppend(*appender);
    ready_ = true;
    if (readError != 0) {
        showMessage(
            "The file \"" + path + "\" cannot be read to its end: " + std::strerror(readError),
            MsgButtons::Ok, MsgIcon::Error);
    }
    if (result.skipped > 0) {
        showMessage(skippedReport(result), MsgButtons::Ok, MsgIcon::Warning);
    }
    if (result.storeFull) {
        showMessage(pool::kTooManyMessage, MsgButtons::Ok, MsgIcon::Warning);
    }
    result.result = 1;
    return result;
}

}  // namespace tavo
