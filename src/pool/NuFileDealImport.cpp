// Appends: AddNumber, AppendRange and ImportTextFile. Records are gathered in one buffer
// and written to the end of data.dat a buffer at a time, their entries to the end of
// index.dat when it ends where data.dat does; otherwise the index is rebuilt afterwards.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "model/ModelBounds.h"
#include "pool/ImportText.h"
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
            ok_ = data_.writeAt(position_, records_.data(), recordsUsed_) ||
                  fail(StoreProblem::DataFile, data_);
            position_ += ok_ ? recordsUsed_ : 0;
        }
        if (ok_ && entriesUsed_ > 0) {
            ok_ = index_->writeAt(indexPosition_, entries_.data(), entriesUsed_) ||
                  fail(StoreProblem::IndexFile, *index_);
            indexPosition_ += ok_ ? entriesUsed_ : 0;
        }
        recordsUsed_ = 0;
        entriesUsed_ = 0;
        return ok_;
    }

    // Flushes both files to disk; false after the first failure.
    bool sync() {
        ok_ = flush() && (data_.sync() || fail(StoreProblem::DataFile, data_)) &&
              (index_ == nullptr || index_->sync() || fail(StoreProblem::IndexFile, *index_));
        return ok_;
    }

    // The file that failed first and its error.
    StoreProblem failedFile() const { return failedFile_; }
    int failedError() const { return failedError_; }

    bool ok() const { return ok_; }
    bool extendsIndex() const { return index_ != nullptr; }
    std::uint64_t position() const { return position_; }

private:
    bool fail(StoreProblem which, const pool::StoreFile& file) {
        failedFile_ = which;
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
    StoreProblem failedFile_ = StoreProblem::DataFile;
    int failedError_ = 0;
};

namespace {

std::string skippedReport(const ImportResult& result) {
    std::string text =
        std::to_string(result.skipped) + (result.skipped == 1 ? " line was" : " lines were") +
        " not imported: a number longer than " + std::to_string(bounds::kMaxNumberLength) +
        " bytes, information longer than 65535 bytes, a number holding the "
        "bytes FD BA or information holding FE DB cannot be stored. Line";
    text += result.skippedLines.size() == 1 ? " " : "s ";
    for (std::size_t k = 0; k < result.skippedLines.size(); ++k) {
        text += (k == 0 ? "" : ", ") + std::to_string(result.skippedLines[k]);
    }
    text += result.skipped > result.skippedLines.size() ? " and more." : ".";
    return text;
}

// Reads a file to import block by block as UTF-8 text, whatever encoding its mark announces.
// The check pass only looks at the bytes; the import pass, over a file found to be text,
// takes UTF-8 bytes as they are and converts only UTF-16.
class TextBlocks {
public:
    enum class Pass { Check, Import };

    TextBlocks(int fd, Pass pass) : fd_(fd), pass_(pass), block_(pool::kAppendBuffer) {}

    // The next block's text, valid until the next call; false at the end, after a read
    // error (error()) or at bytes that are not text (notText()).
    bool next(std::string_view& text) {
        for (;;) {
            const ssize_t got = ::read(fd_, block_.data(), block_.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                error_ = got < 0 ? errno : 0;
                return false;
            }
            read_ += std::uint64_t(got);
            std::string_view bytes(reinterpret_cast<const char*>(block_.data()), std::size_t(got));
            if (!decoder_) {
                const TextEncoding encoding = DetectEncoding(bytes);
                decoder_.emplace(encoding);
                bytes.remove_prefix(std::min(bytes.size(), MarkLength(encoding)));
            }
            if (pass_ == Pass::Import && decoder_->utf8()) {
                text = bytes;
                return true;
            }
            decoded_.clear();
            const bool ok = decoder_->decode(bytes, pass_ == Pass::Check ? nullptr : &decoded_);
            text = decoded_;
            return ok;
        }
    }

    bool notText() const { return decoder_ && !decoder_->finish() && error_ == 0; }
    std::uint64_t badOffset() const { return decoder_ ? decoder_->badOffset() : 0; }
    int error() const { return error_; }
    std::uint64_t bytesRead() const { return read_; }

private:
    int fd_;
    Pass pass_;
    pool::Buffer block_;
    std::optional<TextDecoder> decoder_;
    std::string decoded_;
    std::uint64_t read_ = 0;
    int error_ = 0;
};

std::string notTextMessage(const std::string& path, std::uint64_t offset) {
    return "The file \"" + path + "\" is not text this program can read (byte " +
           std::to_string(offset + 1) +
           " is not UTF-8, or not UTF-16 after its byte order mark). Nothing was imported: "
           "save the file as UTF-8 or UTF-16 text and import it again.";
}

}  // namespace

// Reads the whole file once before anything is appended, so that a file that is not text
// is refused whole rather than imported up to its first bad byte.
bool NuFileDeal::importableText(int fd, const std::string& path, Progress& progress) {
    TextBlocks blocks(fd, TextBlocks::Pass::Check);
    std::string_view text;
    while (blocks.next(text)) {
        progress.update(blocks.bytesRead());
    }
    if (blocks.error() == 0 && blocks.notText()) {
        report(StoreProblem::ImportText, 0, notTextMessage(path, blocks.badOffset()));
        return false;
    }
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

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
        report(appender.failedFile(), appender.failedError());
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
        report(StoreProblem::Refused, 0, problem);
        return false;
    }
    if (!isOpen()) {
        return false;
    }
    ready_ = false;
    std::unique_ptr<RecordAppender> appender = startAppend();
    bool ok = appender != nullptr;
    if (ok && !appender->add(number, info)) {
        report(StoreProblem::TooMany);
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
                report(StoreProblem::TooMany);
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
        report(StoreProblem::ImportFile, 0,
               "The file \"" + path + "\" cannot be opened: " + reason + ".");
        return result;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The text check, then the import; ended before a re-index reports its own progress.
    std::optional<Progress> progress(std::in_place, progress_, 2 * size);
    if (!importableText(fd, path, *progress)) {
        ::close(fd);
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

    TextBlocks blocks(fd, TextBlocks::Pass::Import);
    std::string_view text;
    std::string carry;  // the start of a line that continues in the next block
    bool overlong = false;
    bool going = true;
    while (going && appender->ok() && blocks.next(text)) {
        std::string_view rest = text;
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
        progress->update(size + blocks.bytesRead());
    }
    if (going && (!carry.empty() || overlong)) {
        addLine(carry, overlong);  // a last line without a line break
    }
    const int readError = blocks.error();
    progress.reset();
    ::close(fd);
    finishAppend(*appender);
    ready_ = true;
    if (readError != 0) {
        report(StoreProblem::ImportFile, 0,
               "The file \"" + path + "\" cannot be read to its end: " + std::strerror(readError));
    }
    if (result.skipped > 0) {
        report(StoreProblem::LinesSkipped, 0, skippedReport(result));
    }
    if (result.storeFull) {
        report(StoreProblem::TooMany);
    }
    result.result = 1;
    return result;
}

}  // namespace tavo
