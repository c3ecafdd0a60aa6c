#include "model/TavoStatus.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "model/FileIO.h"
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
}

void TavoStatus::readSchemeBytes(std::span<const std::uint8_t> bytes) {
    Archive ar(bytes, programDir);
    serializeSchemeBody(ar);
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

// Builds a file body and writes it; a body that cannot be built counts as a failed write.
template <class Build>
WriteResult writeBody(const std::string& path, Build&& build) {
    try {
        return WriteFileAtomically(path, build());
    } catch (const ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    return WriteResult::WriteFailed;
}

}  // namespace

bool TavoStatus::SaveStatus() {
    if (saveDisabled) {
        return false;
    }
    switch (writeBody(statusFilePath(), [this] { return statusBytes(); })) {
        case WriteResult::WriteFailed:
            showMessage(kWriteErrorMessage);
            return false;
        case WriteResult::CannotCreate:  // like a status file that cannot be opened: no message
        case WriteResult::Ok:
            break;
    }
    SaveScheme(schemeName);
    return true;
}

bool TavoStatus::SaveScheme(const std::string& name) {
    if (saveDisabled) {
        return false;
    }
    switch (writeBody(MakeFullPath(programDir, name), [this] { return schemeBytes(); })) {
        case WriteResult::Ok:
            return true;
        case WriteResult::CannotCreate:
            return false;
        case WriteResult::WriteFailed:
            showMessage(kWriteErrorMessage);
            return false;
    }
    return false;
}

void TavoStatus::LoadStatus(const std::string& schemePath) {
    const std::string scheme = schemePath.empty() ? schemeFilePath() : schemePath;
    const std::string statusPath = statusFilePath();
    if (auto bytes = ReadWholeFile(statusPath)) {
        if (!readSucceeds([&] { readStatusBytes(*bytes); })) {
            MoveAside(statusPath);
        }
    }
    LoadScheme(scheme);
}

bool TavoStatus::LoadScheme(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        appendDefaultLevel();
        return false;
    }
    const std::size_t before = levels.size();
    if (!readSucceeds([&] { readSchemeBytes(*bytes); })) {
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
    ::unlink(statusFilePath().c_str());
    ::unlink(schemeFilePath().c_str());
}

void TavoStatus::RemoveAllLevels() {
    currentLevel = nullptr;
    levels.clear();
    lastLevelIndex = -1;
    currentLevelIndex = 0;
}

int TavoStatus::levelLimit() const {
    return std::clamp(lastLevelIndex + 1, 0, int(levels.size()));
}

GradeInfo* TavoStatus::SelectFirstOpenLevel() {
    currentLevelIndex = 0;
    for (int i = 1; i < levelLimit(); ++i) {
        if (!levels[i]->finished()) {
            currentLevelIndex = i;
            break;
        }
    }
    currentLevel = levels.empty() ? nullptr : levels[currentLevelIndex].get();
    return currentLevel;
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
    if (currentLevelIndex < 0 || currentLevelIndex >= int(levels.size())) {
        return firstSlot;
    }
    const GradeInfo& level = *levels[currentLevelIndex];
    const int d = level.taken.count - takenMark;
    const int m = level.base.onScreen;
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
