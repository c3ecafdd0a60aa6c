#pragma once
// The draw status: the level list with its winners, the global options, the cached number
// statistics and the current level. Saved as TavoStatus.dat (current level, statistics)
// and a scheme file (levels, options).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/GradeInfo.h"
#include "model/OtherOption.h"
#include "model/WinnerJournal.h"

namespace tavo {

inline constexpr const char* kStatusFileName = "TavoStatus.dat";
inline constexpr const char* kWorkingSchemeName = "default.TavoScheme";
inline constexpr const char* kIncompatibleMessage = "The system detect a incompatible data file!";
inline constexpr const char* kWriteErrorMessage = "Write Error!";

// Statistics of the number store, cached so that start-up needs no scan.
class LotteryNuBase {
public:
    static constexpr ClassId kClass = ClassId::LotteryNuBase;

    std::string charSet;  // distinct characters of the numbers, in order of first occurrence
    int reserved1 = 0;    // kept as read
    int reserved2 = 0;    // kept as read
    int numberCount = 0;
    int digitCount = 0;  // length of the longest number

    void serialize(Archive& ar);
    friend bool operator==(const LotteryNuBase&, const LotteryNuBase&) = default;
};

class TavoStatus {
public:
    static constexpr ClassId kClass = ClassId::TavoStatus;

    std::string schemeName = kWorkingSchemeName;
    bool saveDisabled = false;
    int firstSlot = 0;
    int takenMark = 0;
    std::string programDir;
    std::vector<std::unique_ptr<GradeInfo>> levels;  // 0 the default prize level
    LotteryNuBase numberBase;
    OtherOption options;
    int lastLevelIndex = -1;
    int currentLevelIndex = 0;

    TavoStatus();
    ~TavoStatus();
    TavoStatus(const TavoStatus&) = delete;
    TavoStatus& operator=(const TavoStatus&) = delete;

    // Writes the status and the scheme whole and synced to disk, and starts an empty draw
    // journal beside them. Every change to the winners other than a draw is saved with it
    // before it is shown; a failure says "Write Error!" with its cause and returns false.
    bool SaveStatus();
    bool SaveScheme(const std::string& name);
    // Reads the status and the scheme, then the draws journaled since they were written.
    void LoadStatus(const std::string& schemePath = {});
    bool LoadScheme(const std::string& path);
    void DeleteSavedFiles();
    void RemoveAllLevels();

    // New winners of a level, on disk before this returns true: appended to the draw
    // journal, or with a full save when no journal is open. A failure is shown and the
    // winners stay recorded in memory.
    bool RecordWinners(int level, std::span<const std::uint32_t> indices);
    // The program (never a reader such as tavo-tool) calls this after LoadStatus, holding the
    // folder's lock: draws go on into the journal that was replayed, so the first draw after
    // a start needs no full save.
    void ResumeJournal();
    // Voids a winner of a level (absent: the prize is drawn again) and saves at once; false
    // when it is not a winner there, voided already, or the save failed (shown).
    bool VoidWinner(int level, std::uint32_t index);

    // The current level is the one index currentLevelIndex; these read it (the last level
    // while the index points past a list the settings window has shortened).
    bool hasCurrentLevel() const;
    GradeInfo& currentLevel();
    const GradeInfo& currentLevel() const;
    // Makes a level current: its rows fill from the first again (firstSlot 0) and only
    // winners drawn from now on move the slot (takenMark). The index is clamped to the list.
    void SetCurrentLevel(int index);
    // The first level of 1..lastLevelIndex still open, else 0.
    int FirstOpenLevel() const;
    GradeInfo* SelectFirstOpenLevel();
    // The position of a level in `levels`, -1 when it is not listed.
    int IndexOf(const GradeInfo* level) const;
    bool IsTaken(std::uint32_t index) const;
    int TotalTaken() const;
    void ClearAllTaken();
    int CurrentSlot() const;
    // The row of the current level that its winner number `levelWinners` stops on.
    int SlotAfter(int levelWinners) const;

    // Every winner of levels 0..lastLevelIndex: fn(level index, store index).
    template <class Fn>
    void forEachTaken(Fn&& fn) const {
        for (int i = 0; i < levelLimit(); ++i) {
            for (const SUINT& s : levels[i]->taken.items) {
                fn(i, s.value);
            }
        }
    }

    std::string statusFilePath() const;  // programDir + "/TavoStatus.dat"
    std::string schemeFilePath() const;  // MakeFullPath of schemeName

    // The two file bodies. The readers throw ArchiveError; fields read before a failure
    // keep their new values, levels read are appended to `levels`.
    void serializeStatusBody(Archive& ar);
    void serializeSchemeBody(Archive& ar);
    std::vector<std::uint8_t> statusBytes();
    std::vector<std::uint8_t> schemeBytes();
    void readStatusBytes(std::span<const std::uint8_t> bytes);
    void readSchemeBytes(std::span<const std::uint8_t> bytes);

private:
    // Levels 0..lastLevelIndex that exist.
    int levelLimit() const;
    void appendDefaultLevel();
    void replayJournal(std::uint64_t schemeBase);
    std::string journalPath() const;
    WinnerJournal& journal();

    std::unique_ptr<WinnerJournal> journal_;
    std::uint64_t loadedSchemeBase_ = 0;  // hash of the scheme bytes LoadScheme last read
    // Set when LoadStatus read the working scheme whole: the journal beside it may go on.
    std::optional<std::uint64_t> resumableBase_;
};

}  // namespace tavo
