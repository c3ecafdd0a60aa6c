#pragma once
// One prize level: the draw settings, every presentation setting and the winners so far.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Archive.h"
#include "model/LotteryNotify.h"
#include "model/Presentation.h"
#include "model/SUINT.h"

namespace tavo {

class GradeBase {
public:
    static constexpr ClassId kClass = ClassId::GradeBase;

    int autoInterval = 800;  // ms
    int showTime = 500;      // ms
    int autoDraw = 0;
    int pauseAtEnd = 0;
    int onScreen = 1;  // number rows on the screen at once
    std::string name = "Default prize level";
    int quantity = 1;

    void serialize(Archive& ar);
    friend bool operator==(const GradeBase&, const GradeBase&) = default;
};

// The winners of one level: store indexes in drawing order.
class TakedNu {
public:
    static constexpr ClassId kClass = ClassId::TakedNu;

    // A winner's flag: 1 as drawn; a voided winner (absent, the prize drawn again) keeps its
    // place and stays taken, so it cannot win again, but no longer fills the level.
    static constexpr std::uint32_t kDrawnFlag = 1;
    static constexpr std::uint32_t kVoidedFlag = 2;
    static bool IsVoided(const SUINT& winner) { return winner.flag == kVoidedFlag; }

    int count = 0;  // always items.size(); a file where it differs is rejected
    std::vector<SUINT> items;

    bool Contains(std::uint32_t index) const;
    void Clear();
    void Add(std::uint32_t index);
    // Marks the winner voided; false when it is not a winner here or voided already.
    bool Void(std::uint32_t index);
    // The winners that fill the level: all but the voided ones.
    int Valid() const;

    void serialize(Archive& ar);
    friend bool operator==(const TakedNu&, const TakedNu&) = default;
};

enum StopStyle { kStopNumber = 0, kStopDigit = 1, kStopAll = 2 };

class LotteryTakeStyle {
public:
    static constexpr ClassId kClass = ClassId::LotteryTakeStyle;

    int stopStyle = kStopNumber;
    int digitOrder = 0;  // with kStopDigit: 0 right to left, 1 left to right

    void serialize(Archive& ar);
    friend bool operator==(const LotteryTakeStyle&, const LotteryTakeStyle&) = default;
};

class GradeInfo {
public:
    static constexpr ClassId kClass = ClassId::GradeInfo;

    LottrySound sound;
    TakedNu taken;
    GradeBase base;
    LotteryBg background;
    LotteryBanner banner;
    LotteryTakeStyle takeStyle;
    LotterySym symbol;
    LotteryMask mask;
    LotteryNotify notify;

    GradeInfo() = default;
    // A copy made for editing carries everything, the sounds too.
    GradeInfo(const GradeInfo&) = default;
    // Handing an edited copy back replaces every setting and the winners but keeps this
    // level's own sounds (they are edited in place elsewhere).
    GradeInfo& operator=(const GradeInfo& other);

    bool finished() const { return taken.Valid() >= base.quantity; }

    void serialize(Archive& ar);
    friend bool operator==(const GradeInfo&, const GradeInfo&) = default;
};

}  // namespace tavo
