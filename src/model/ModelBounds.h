#pragma once
// The ranges the program can use for the values it reads from status and scheme files. A
// file may be well formed and still hold a level with 100000 rows on screen or a line space
// of 2^31: each record's values are clamped into range right after reading, so nothing
// later sizes windows, loops or arithmetic by them. Files the program itself writes are
// always in range, so their bytes are unchanged by a load and a save.

#include <cstdint>

namespace tavo {

class GradeBase;
class GradeInfo;
class LotteryBanner;
class LotteryNotify;
class LotteryNuBase;
class LotterySym;
class SerialPtArray;
class TavoStatus;
struct LOGFONT;
struct RECT;

namespace bounds {

// Rows of rolling symbols a level may show at once.
inline constexpr int kMaxRowsOnScreen = 64;
// Longest number the store accepts and the draw screen lays out (bytes).
inline constexpr int kMaxNumberLength = 64;
// Screen coordinates: far beyond any screen, small enough that sums never overflow.
inline constexpr std::int32_t kMaxCoordinate = 1 << 20;
inline constexpr int kMaxPerLine = 100;
inline constexpr int kMaxLineSpace = 10000;
inline constexpr int kMaxScrollSpeed = 10000;
inline constexpr std::int32_t kMaxFontSize = 10000;

}  // namespace bounds

void Bound(RECT& rect);
void Bound(LOGFONT& font);
void Bound(SerialPtArray& outline);
void Bound(GradeBase& base);
void Bound(LotteryBanner& banner);
void Bound(LotterySym& symbol);
void Bound(LotteryNotify& notify);
void Bound(GradeInfo& level);
void Bound(LotteryNuBase& numbers);
// The levels and options of a scheme just read.
void BoundScheme(TavoStatus& status);

}  // namespace tavo
