#pragma once
// The look and sound of a prize level: background, banner, rolling symbols with their window
// layout, masked digits, and the three sounds.

#include <string>
#include <tuple>
#include <vector>

#include "model/Archive.h"
#include "model/SUINT.h"
#include "model/WinTypes.h"

namespace tavo {

enum DisplayMode { kTile = 0, kCenter = 1, kStretch = 2 };

class LotteryBg {
public:
    static constexpr ClassId kClass = ClassId::LotteryBg;

    std::string file = "DefBg.swf";  // path rule
    int displayMode = kStretch;
    COLORREF color = RGB(196, 196, 196);

    // Whether showing `other` instead of this needs the background reloaded.
    bool Differs(const LotteryBg& other) const;
    void serialize(Archive& ar);
    friend bool operator==(const LotteryBg&, const LotteryBg&) = default;
};

class LotteryBanner {
public:
    static constexpr ClassId kClass = ClassId::LotteryBanner;

    std::string file = "DefBan.swf";  // path rule
    RECT rect{20, 20, 200, 100};
    int show = 0;

    void serialize(Archive& ar);
    friend bool operator==(const LotteryBanner&, const LotteryBanner&) = default;
};

class SerialPt {
public:
    static constexpr ClassId kClass = ClassId::SerialPt;

    std::int32_t x = 0;
    std::int32_t y = 0;

    // A point block: x then y.
    static constexpr auto kFields = std::tuple{&SerialPt::x, &SerialPt::y};

    void serialize(Archive& ar) { ar.ioFields(*this); }
    friend bool operator==(const SerialPt&, const SerialPt&) = default;
};

// A rectangle with an optional outline (the symbol window of one bit, or a board shape).
class SerialPtArray {
public:
    static constexpr ClassId kClass = ClassId::SerialPtArray;

    int count = 0;  // kept equal to points.size() by every producer
    RECT bounds;
    std::vector<SerialPt> points;

    void serialize(Archive& ar);
    friend bool operator==(const SerialPtArray&, const SerialPtArray&) = default;
};

// One number row of symbol windows; bits[b] is the window of bit b (bit 0 rightmost).
class SymBitDataArray {
public:
    static constexpr ClassId kClass = ClassId::SymBitDataArray;

    int count = 0;  // kept equal to bits.size() by every producer
    std::vector<SerialPtArray> bits;

    void serialize(Archive& ar);
    friend bool operator==(const SymBitDataArray&, const SymBitDataArray&) = default;
};

class LotterySym {
public:
    static constexpr ClassId kClass = ClassId::LotterySym;

    std::vector<std::string> bitFiles;  // entry b: movie of bit b, "" = `file`; stored as is
    int layoutValid = 0;
    std::vector<SymBitDataArray> rows;
    std::string file = "DefSym.swf";  // path rule

    void Reset();
    void Init(int rowCount, int bitCount);
    int RowCount() const { return int(rows.size()); }
    int BitCount() const { return rows.empty() ? 0 : rows[0].count; }
    // An entry that does not exist gives an empty rectangle and clears layoutValid.
    RECT GetBitRect(int row, int bit);
    // Ignored when the entry does not exist.
    void SetBitRect(int row, int bit, const RECT& rect);
    // The full path of the movie for a bit: its bitFiles entry when that names an existing
    // file, else `file`.
    std::string GetSymbolFile(int bit, const std::string& programDir) const;

    void serialize(Archive& ar);
    friend bool operator==(const LotterySym&, const LotterySym&) = default;
};

class LotteryMask {
public:
    static constexpr ClassId kClass = ClassId::LotteryMask;

    std::vector<SUINT> items;  // entry 0 = leftmost digit; value 1 = masked
    std::string maskText = "X";

    void RemoveAll() { items.clear(); }
    void AddMaskBit(std::uint32_t value) { items.push_back(SUINT{value, 1}); }

    void serialize(Archive& ar);
    friend bool operator==(const LotteryMask&, const LotteryMask&) = default;
};

class LottrySound {
public:
    static constexpr ClassId kClass = ClassId::LottrySound;

    std::string rollSound = "defBKSound.wav";  // path rule
    int rollLoop = 1;
    int stopLoop = 0;
    int boardLoop = 0;
    std::string stopSound = "defStopSound.wav";  // path rule
    std::string boardSound = "defBBSound.wav";   // path rule

    void serialize(Archive& ar);
    friend bool operator==(const LottrySound&, const LottrySound&) = default;
};

}  // namespace tavo
