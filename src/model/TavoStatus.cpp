#include "model/TavoStatus.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <unordered_set>

#include "model/FileIO.h"
#include "model/ModelBounds.h"
#include "model/Paths.h"
#include "platform/MessageService.h"

namespace tavo {

void LotteryNuBase::serialize(Archive& ar) {
    ar.io(digitCount);
    ar.io(numberCount);
    ar.io(reserved2);
    ar.io(reserved1);
    ar.io(charSet);
}

std::string TavoStatus::statusFilePath() const {
    return programDir + "/" + kStatusFileName;
}

std::string TavoStatus::schemeFilePath() const {
    return MakeFullPath(programDir, schemeName);
}

void TavoStatus::serializeStatusBody(Archive& ar) {
    ar.io(lastLevelIndex);
    ar.io(currentLevelIndex);
    numberBase.serialize(ar);
}

void TavoStatus::serializeSchemeBody(Archive& ar) {
    ar.ioObjects(levels);
    options.serialize(ar);
}

std::vector<std::uint8_t> TavoStatus::statusBytes() {
    Archive ar(programDir);
    serializeStatusBody(ar);
    return ar.takeBytes();
}

std::vector<std::uint8_t> TavoStatus::schemeBytes() {
    Archive ar(programDir);
    serializeSchemeBody(ar);
    return ar.takeBytes();
}

void TavoStatus::readStatusBytes(std::span<const std::uint8_t> bytes) {
    Archive ar(bytes, programDir);
    serializeStatusBody(ar);
    Bound(numberBase);
}

void TavoStatus::readSchemeBytes(std::span<const std::uint8_t> bytes) {
    Archive ar(bytes, programDir);
    serializeSchemeBody(ar);
    BoundScheme(*this);
}

namespace {

// Runs a read; a damaged file and one too big to hold in memory are the same to the operator.
template <class Fn>
bool readSucceeds(Fn&& read) {
    try {
        read();
        return true;
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    showMessage(kIncompatibleMessage);
    return false;
}

// A file larger than any the program writes is incompatible, refused before it is read.
bool readRefused(const FileRead& read) {
    if (read.result != ReadResult::TooLarge) {
        return false;
    }
    showMessage(kIncompatibleMessage);
    return true;
}

// Builds file bodies; one that cannot be built counts as a failed write.
template <class Build>
bool buildBodies(Build&& build) {
    try {
        build();
        return true;
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

bool writeOrComplain(const std::string& path, std::span<const std::uint8_t> bytes) {
    int error = 0;
    if (WriteFileAtomically(path, bytes, &error) == WriteResult::Ok) {
        return true;
    }
    showMessage(WriteErrorText(path, error));
    return false;
}

}  // namespace

TavoStatus::TavoStatus() = default;
TavoStatus::~TavoStatus() = default;

std::string TavoStatus::journalPath() const {
    return programDir + "/" + kJournalFileName;
}

bool TavoStatus::SaveStatus() {
    if (saveDisabled) {
        return false;
    }
    std::vector<std::uint8_t> status;
    std::vector<std::uint8_t> scheme;
    if (!buildBodies([&] {
            status = statusBytes();
            scheme = schemeBytes();
        })) {
        showMessage(WriteErrorText(statusFilePath(), 0));
        return false;
    }
    // The status first, the scheme next, the journal last: until the new scheme is in place
    // the old journal still extends the old one, and once it is, the new scheme holds every
    // journaled draw.
    if (!writeOrComplain(statusFilePath(), status) || !writeOrComplain(schemeFilePath(), scheme)) {
        return false;
    }
    if (const JournalError error = journal().Reset(JournalBase(scheme))) {
        showMessage(WriteErrorText(journalPath(), error));
        return false;
    }
    return true;
}

bool TavoStatus::SaveScheme(const std::string& name) {
    if (saveDisabled) {
        return false;
    }
    // The working scheme is rewritten only with the status and a fresh journal: a journal
    // left extending the old bytes would be ignored, and the draws in it lost.
    if (MakeFullPath(programDir, name) == schemeFilePath()) {
        return SaveStatus();
    }
    std::vector<std::uint8_t> scheme;
    if (!buildBodies([&] { scheme = schemeBytes(); })) {
        showMessage(WriteErrorText(MakeFullPath(programDir, name), 0));
        return false;
    }
    return writeOrComplain(MakeFullPath(programDir, name), scheme);
}

bool TavoStatus::RecordWinners(int level, std::span<const std::uint32_t> indices) {
    if (level < 0 || level >= int(levels.size())) {
        return false;
    }
    for (std::uint32_t index : indices) {
        levels[level]->taken.Add(index);
    }
    if (saveDisabled) {
        return false;
    }
    if (!journal_ || !journal_->isOpen()) {
        return SaveStatus();  // holds the new winners; opens the journal for the next draws
    }
    if (const JournalError error = journal_->Append(level, indices)) {
        showMessage(WriteErrorText(journalPath(), error));
        return false;
    }
    return true;
}

void TavoStatus::ResumeJournal() {
    if (resumableBase_) {
        journal().Resume(*resumableBase_);
    }
}

WinnerJournal& TavoStatus::journal() {
    if (!journal_) {
        journal_ = std::make_unique<WinnerJournal>(journalPath());
    }
    return *journal_;
}

bool TavoStatus::VoidWinner(int level, std::uint32_t index) {
    if (level < 0 || level >= int(levels.size()) || !levels[level]->taken.Void(index)) {
        return false;
    }
    return SaveStatus();
}

void TavoStatus::LoadStatus(const std::string& schemePath) {
    const std::string scheme = schemePath.empty() ? schemeFilePath() : schemePath;
    const std::string statusPath = statusFilePath();
    const FileRead bytes = ReadWholeFile(statusPath);
    if (readRefused(bytes) || (bytes && !readSucceeds([&] { readStatusBytes(*bytes); }))) {
        MoveAside(statusPath);
    }
    resumableBase_.reset();
    if (LoadScheme(scheme) && scheme == schemeFilePath()) {
        replayJournal(loadedSchemeBase_);
        resumableBase_ = loadedSchemeBase_;
    }
}

void TavoStatus::replayJournal(std::uint64_t schemeBase) {
    const std::vector<JournalDraw> draws = WinnerJournal::Read(journalPath(), schemeBase);
    if (draws.empty()) {
        return;
    }
    // One pass over the winners, not one per journaled draw: a long event's journal meets
    // a large scheme at a restart after a crash.
    std::unordered_set<std::uint32_t> taken;
    for (const auto& level : levels) {
        for (const SUINT& winner : level->taken.items) {
            taken.insert(winner.value);
        }
    }
    for (const JournalDraw& draw : draws) {
        // Replaying twice, or a draw the scheme already holds, changes nothing.
        if (draw.level >= 0 && draw.level < int(levels.size()) && taken.insert(draw.index).second) {
            levels[draw.level]->taken.Add(draw.index);
        }
    }
}

bool TavoStatus::LoadScheme(const std::string& path) {
    const FileRead bytes = ReadWholeFile(path);
    const bool refused = readRefused(bytes);
    if (!bytes && !refused) {
        appendDefaultLevel();
        return false;
    }
    const std::size_t before = levels.size();
    if (bytes) {
        loadedSchemeBase_ = JournalBase(*bytes);
    }
    if (refused || !readSucceeds([&] { readSchemeBytes(*bytes); })) {
        // A damaged working scheme makes way for the one the next save writes, kept as .bad
        // for inspection; a scheme the operator chose stays where it is.
        if (path == schemeFilePath()) {
            MoveAside(path);
        }
        levels.resize(before);
        appendDefaultLevel();
        return false;
    }
    if (levels.empty()) {
        appendDefaultLevel();
        return false;
    }
    lastLevelIndex = int(levels.size()) - 1;
    return true;
}

void TavoStatus::appendDefaultLevel() {
    levels.push_back(std::make_unique<GradeInfo>());
    lastLevelIndex = int(levels.size()) - 1;
}

void TavoStatus::DeleteSavedFiles() {
    saveDisabled = true;
    journal_.reset();
    ::unlink(journalPath().c_str());
    ::unlink(statusFilePath().c_str());
    ::unlink(schemeFilePath().c_str());
}

void TavoStatus::RemoveAllLevels() {
    levels.clear();
    lastLevelIndex = -1;
    currentLevelIndex = 0;
}

int TavoStatus::levelLimit() const {
    return std::clamp(lastLevelIndex + 1, 0, int(levels.size()));
}

int TavoStatus::FirstOpenLevel() const {
    for (int i = 1; i < levelLimit(); ++i) {
        if (!levels[i]->finished()) {
            return i;
        }
    }
    return 0;
}

GradeInfo* TavoStatus::SelectFirstOpenLevel() {
    SetCurrentLevel(FirstOpenLevel());
    return hasCurrentLevel() ? &currentLevel() : nullptr;
}

void TavoStatus::SetCurrentLevel(int index) {
    currentLevelIndex = levels.empty() ? 0 : std::clamp(index, 0, int(levels.size()) - 1);
    firstSlot = 0;
    takenMark = hasCurrentLevel() ? currentLevel().taken.count : 0;
}

bool TavoStatus::hasCurrentLevel() const {
    return !levels.empty();
}

// The settings window deletes levels in place: until the next level change picks one, the
// index may point past the list, and the last level stands in for it.
GradeInfo& TavoStatus::currentLevel() {
    return *levels.at(std::size_t(std::clamp(currentLevelIndex, 0, int(levels.size()) - 1)));
}

const GradeInfo& TavoStatus::currentLevel() const {
    return *levels.at(std::size_t(std::clamp(currentLevelIndex, 0, int(levels.size()) - 1)));
}

int TavoStatus::IndexOf(const GradeInfo* level) const {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].get() == level) {
            return int(i);
        }
    }
    return -1;
}

bool TavoStatus::IsTaken(std::uint32_t index) const {
    for (int i = 0; i < levelLimit(); ++i) {
        if (levels[i]->taken.Contains(index)) {
            return true;
        }
    }
    return false;
}

int TavoStatus::TotalTaken() const {
    int total = 0;
    for (int i = 0; i < levelLimit(); ++i) {
        total += levels[i]->taken.count;
    }
    return total;
}

void TavoStatus::ClearAllTaken() {
    for (int i = 0; i < levelLimit(); ++i) {
        levels[i]->taken.Clear();
    }
    takenMark = 0;
}

int TavoStatus::CurrentSlot() const {
    if (!hasCurrentLevel()) {
        return firstSlot;
    }
    return SlotAfter(currentLevel().taken.count);
}

int TavoStatus::SlotAfter(int levelWinners) const {
    if (!hasCurrentLevel()) {
        return firstSlot;
    }
    const int d = levelWinners - takenMark;
    const int m = currentLevel().base.onScreen;
    if (m <= 1) {  // a row count below 1 never comes from the dialog; treat it as one row
        return 0;
    }
    const int r = d % m;
    if (d > 0) {
        return r == 0 ? firstSlot + m - 1 : firstSlot + r - 1;
    }
    return firstSlot + r;
}

}  // namespace tavo
