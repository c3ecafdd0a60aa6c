/*
 * Computes what the board shows from plain numbers and strings. ListedCount picks how many winners
 * to list, ListingCells turns that count into positions, columns and tops, ColumnAt and AlignX
 * give the horizontal places, and ContentHeight gives the height from which Scroll decides whether
 * the list must move. Heights, tops and the scroll position are worked out in 64 bits and clamped
 * on the way back to int. Scroll alone keeps state: Restart must follow a change of content or
 * area size, as Tick uses the heights stored there.
 */
#include "present/BoardLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavo::board {

namespace {

// Heights of a listing of 100000 winners in a large font pass the int range; they are held
// to half of it, so that the scroll position below the content never overflows either.
constexpr std::int64_t kMaxHeight = std::numeric_limits<int>::max() / 2;

int saturated(std::int64_t height) {
    return static_cast<int>(std::clamp<std::int64_t>(height, -kMaxHeight, kMaxHeight));
}

}  // namespace

int EffectivePerLine(int perLine) {
    return std::max(perLine, 1);
}

int VisibleCount(int showMode, bool showAll, int onScreen, int quantity, int taken) {
    const int q = std::max(onScreen, 1);
    switch (showMode) {
        case 0:
            // A complete level shows its last batch: quantity 23 with q 10 gives 3, quantity 20
            // gives a full 10. Before that q is returned even if fewer are taken; ListingCells
            // leaves out positions that do not exist.
            if (taken >= quantity) {
                int rest = quantity % q;
                return rest == 0 ? q : rest;
            }
            return q;
        case 1:
            return taken;
        case 2: {
            if (showAll) {
                return taken;
            }
            if (q == 1) {
                return 1;
            }
            // Only the latest batch is listed: 23 taken with q 10 gives 3, 20 gives 10, and 0
            // gives 0.
            int rest = taken % q;
            return rest == 0 && taken >= 1 ? q : rest;
        }
        default:
            return 0;
    }
}

int ListedCount(int showMode, bool showAll, int onScreen, int quantity, int taken, bool noDrawYet) {
    if (showMode == 2 && !showAll && noDrawYet) {
        return 0;
    }
    return VisibleCount(showMode, showAll, onScreen, quantity, taken);
}

int LineCount(int n, int perLine) {
    const int per = EffectivePerLine(perLine);
    return n <= 0 ? 0 : n / per + (n % per != 0 ? 1 : 0);
}

int ContentHeight(int n, int perLine, const Heights& h, bool showTitle, bool titleScroll) {
    const std::int64_t lines = LineCount(n, perLine);
    // A title that scrolls along adds its height and one more gap: 3 lines of 40 with space 10 and
    // title 60 give 210, without it 140.
    if (showTitle && titleScroll) {
        return saturated(lines * (std::int64_t{h.lineSpace} + h.number) + h.title);
    }
    return saturated(std::int64_t{h.lineSpace} * (lines - 1) + std::int64_t{h.number} * lines);
}

Column ColumnAt(int column, int areaWidth, int perLine, bool showInfo, int infoWidth) {
    const int cellWidth = areaWidth / EffectivePerLine(perLine);
    Column c;
    c.left = column * cellWidth;
    c.right = (column + 1) * cellWidth;
    c.split = showInfo ? static_cast<int>(c.left + (1.0 - infoWidth * 0.01) * cellWidth) : c.right;
    return c;
}

int AlignX(int left, int right, int align) {
    switch (align) {
        case 1:
            return left + (right - left) / 2;
        case 2:
            return right;
        default:
            return left;
    }
}

std::vector<Cell> ListingCells(int n, int taken, int perLine, int titleOffset, int lineHeight) {
    const int per = EffectivePerLine(perLine);
    const int lines = LineCount(n, per);
    std::vector<int> nextTop(per, titleOffset);
    std::vector<Cell> cells;
    for (int r = 0; r < lines; ++r) {
        for (int c = 0; c < per; ++c) {
            const std::int64_t p = std::int64_t{taken} - n + std::int64_t{r} * per + c;
            if (p < 0 || p >= taken) {
                break;  // the rest of this row is abandoned; the next row is still tried
            }
            cells.push_back({static_cast<int>(p), c, nextTop[c]});
            // Tops grow only for drawn cells, so skipped rows leave no gap: n 4, taken 2 and 2 per
            // line put positions 0 and 1 at titleOffset.
            nextTop[c] = saturated(std::int64_t{nextTop[c]} + lineHeight);
        }
    }
    return cells;
}

std::string FillZero(const std::string& number, int digitCount) {
    const int missing = digitCount - static_cast<int>(number.size());
    return missing > 0 ? std::string(missing, '0') + number : number;
}

std::string MaskNumber(const std::string& text, const std::vector<int>& maskValues,
                       const std::string& maskText, int digitCount, bool fillZero) {
    // One mask entry per digit is required, which keeps maskValues[i] in range below, where k is
    // at most digitCount.
    if (static_cast<int>(maskValues.size()) != digitCount || maskText.empty()) {
        return text;
    }
    int k = fillZero ? digitCount : std::min(digitCount, static_cast<int>(text.size()));
    k = std::min(k, static_cast<int>(text.size()));
    std::string out;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (i < k && maskValues[i] == 1) {
            out += maskText;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string NumberText(const std::string& number, const std::vector<int>& maskValues,
                       const std::string& maskText, int digitCount, bool fillZero) {
    // Filled first, so masks count from the padded left end: "42" with 4 digits becomes "0042",
    // and masks 1,1,0,0 with "*" give "**42".
    const std::string text = fillZero ? FillZero(number, digitCount) : number;
    return MaskNumber(text, maskValues, maskText, digitCount, fillZero);
}

bool Scroll::Restart(bool scrolling, int contentHeight, int visibleHeight) {
    Stop();
    if (!scrolling) {
        return false;
    }
    contentHeight_ = contentHeight;
    visibleHeight_ = visibleHeight;
    running_ = visibleHeight < contentHeight;
    return running_;
}

void Scroll::Stop() {
    if (running_) {
        running_ = false;
        pauseTicks_ = 0;
        scrollY_ = 0;
    }
}

bool Scroll::Tick(int scrollSpeed) {
    if (!running_) {
        return false;
    }
    // Nine ticks pass without movement and the tenth moves.
    if (++pauseTicks_ < kPauseTicks) {
        return false;
    }
    pauseTicks_ = kPauseTicks;  // stays past the pause; the pause happens once per restart
    // Wraps once the bottom edge has passed the top: content 300 re-enters when scrollY_ is below
    // -300, at visibleHeight_ less this tick's step.
    if (std::int64_t{contentHeight_} + scrollY_ < 0) {
        scrollY_ = visibleHeight_;
    }
    scrollY_ = saturated(std::int64_t{scrollY_} - scrollSpeed);
    return true;
}

}  // namespace tavo::board
