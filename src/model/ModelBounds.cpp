#include "model/ModelBounds.h"

#include <algorithm>

#include "model/GradeInfo.h"
#include "model/LotteryNotify.h"
#include "model/Presentation.h"
#include "model/TavoStatus.h"
#include "model/WinTypes.h"

namespace tavo {

namespace {

void clampTo(std::int32_t& value, std::int32_t low, std::int32_t high) {
    value = std::clamp(value, low, high);
}

void clampCoordinate(std::int32_t& value) {
    clampTo(value, -bounds::kMaxCoordinate, bounds::kMaxCoordinate);
}

}  // namespace

void Bound(RECT& rect) {
    clampCoordinate(rect.left);
    clampCoordinate(rect.top);
    clampCoordinate(rect.right);
    clampCoordinate(rect.bottom);
}

void Bound(LOGFONT& font) {
    clampTo(font.lfHeight, -bounds::kMaxFontSize, bounds::kMaxFontSize);
    clampTo(font.lfWidth, -bounds::kMaxFontSize, bounds::kMaxFontSize);
}

void Bound(SerialPtArray& outline) {
    // Every producer keeps the count equal to the points; the points are what is used.
    outline.count = int(outline.points.size());
    Bound(outline.bounds);
    for (SerialPt& p : outline.points) {
        clampCoordinate(p.x);
        clampCoordinate(p.y);
    }
}

void Bound(GradeBase& base) {
    // The level dialog keeps 1 <= onScreen <= quantity; more rows than winners never show.
    clampTo(base.onScreen, 1, std::clamp(base.quantity, 1, bounds::kMaxRowsOnScreen));
}

void Bound(LotteryBanner& banner) {
    Bound(banner.rect);
}

void Bound(LotterySym& symbol) {
    // A layout bigger than any level can show is never used: it is dropped and rebuilt.
    const bool oversized = symbol.rows.size() > std::size_t(bounds::kMaxRowsOnScreen) ||
                           symbol.bitFiles.size() > std::size_t(bounds::kMaxNumberLength) ||
                           std::any_of(symbol.rows.begin(), symbol.rows.end(), [](const auto& row) {
                               return row.bits.size() > std::size_t(bounds::kMaxNumberLength);
                           });
    if (oversized) {
        symbol.Reset();
        symbol.layoutValid = 0;
        return;
    }
    for (SymBitDataArray& row : symbol.rows) {
        row.count = int(row.bits.size());
        for (SerialPtArray& bit : row.bits) {
            Bound(bit);
        }
    }
}

void Bound(LotteryNotify& notify) {
    clampTo(notify.perLine, 1, bounds::kMaxPerLine);
    clampTo(notify.lineSpace, 0, bounds::kMaxLineSpace);
    clampTo(notify.scrollSpeed, 0, bounds::kMaxScrollSpeed);
    clampTo(notify.infoWidth, 0, 100);
    clampTo(notify.transparency, 0, 100);
    Bound(notify.numbersRect);
    Bound(notify.boardRect);
    Bound(notify.shape);
    Bound(notify.numberFont);
    Bound(notify.titleFont);
}

void Bound(GradeInfo& level) {
    Bound(level.base);
    Bound(level.banner);
    Bound(level.symbol);
    Bound(level.notify);
}

void Bound(LotteryNuBase& numbers) {
    // Cached statistics: a value out of range is as good as unknown and is rescanned.
    if (numbers.digitCount < 0 || numbers.digitCount > bounds::kMaxNumberLength) {
        numbers.digitCount = 0;
    }
    numbers.numberCount = std::max(numbers.numberCount, 0);
}

void BoundScheme(TavoStatus& status) {
    for (auto& level : status.levels) {
        Bound(*level);
    }
}

}  // namespace tavo
