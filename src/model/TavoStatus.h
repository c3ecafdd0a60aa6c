#pragma once
// The draw status: the level list with its winners, the global options, the cached number
// statistics and the current level. Saved as TavoStatus.dat (current level, statistics)
// and a scheme file (levels, options).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/GradeInfo.h"
#include "model/OtherOption.h"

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
    GradeInfo* currentLevel = nullptr;  // points into levels
    int firstSlot = 0;
    int takenMark = 0;
    std::string programDir;
    std::vector<std::unique_ptr<GradeInfo>> levels;  // 0 the default prize level
    LotteryNuBase numberBase;
    OtherOption options;
    int lastLevelIndex = -1;
    int currentLevelIndex = 0;

    TavoStatus() = default;
    TavoStatus(const TavoStatus&) = delete;
    TavoStatus& operator=(const TavoStatus&) = delete;

    bool SaveStatus();
    bool SaveScheme(const std::string& name);
    void LoadStatus(const std::string& schemePath = {});
    bool LoadScheme(const std::string& path);
    void DeleteSavedFiles();
    void RemoveAllLevels();
    GradeInfo* SelectFirstOpenLevel();
    bool IsTaken(std::uint32_t index) const;
    int TotalTaken() const;
    void ClearAllTaken();
    int CurrentSlot() const;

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
};

}  // namespace tavo
