#pragma once
// The bulletin board's arithmetic, free of widgets: how many winners it lists, where each
// one goes, the number text with zero fill and masks, the content height and the scrolling.

#include <string>
#include <vector>

namespace tavo::board {

// The settings page lets numbers-per-line be typed as 0 or less; the board lists one per
// line then instead of dividing by it.
int EffectivePerLine(int perLine);

// How many of the level's latest winners the board lists (showMode 0 = on screen, 1 = whole
// level when complete, 2 = always, with showAll = every winner).
int VisibleCount(int showMode, bool showAll, int onScreen, int quantity, int taken);

// VisibleCount, except that showMode 2 without showAll lists nothing before the first draw
// since the program started.
int ListedCount(int showMode, bool showAll, int onScreen, int quantity, int taken, bool noDrawYet);

int LineCount(int n, int perLine);

struct Heights {
    int number = 0;     // number font height
    int title = 0;      // title font height
    int lineSpace = 0;  // pixels between lines
};

// Height of n listed winners, with the scrolling title when it scrolls with them.
int ContentHeight(int n, int perLine, const Heights& heights, bool showTitle, bool titleScroll);

// The horizontal extent of one column and, with information shown, its two parts.
struct Column {
    int left = 0;
    int right = 0;
    int split = 0;  // number part [left, split), information part [split, right)
};
Column ColumnAt(int column, int areaWidth, int perLine, bool showInfo, int infoWidth);

// Where the text of an alignment (0 left, 1 centre, 2 right) anchors in [left, right).
int AlignX(int left, int right, int align);

// One drawn cell of the listing: the winner's position in the level's draw order, its column
// and the top of its line relative to the scroll position.
struct Cell {
    int position = 0;
    int column = 0;
    int top = 0;
    bool operator==(const Cell&) const = default;
};

// The cells for n listed winners out of taken, lines starting at titleOffset and each column
// growing by lineHeight (number font height + line space) per drawn cell.
std::vector<Cell> ListingCells(int n, int taken, int perLine, int titleOffset, int lineHeight);

// Leading zeros up to digitCount.
std::string FillZero(const std::string& number, int digitCount);

// The number text as the board shows it: masked positions (counted from the left) replaced
// by maskText. Masks apply only when there is one entry per digit and maskText is not empty.
std::string MaskNumber(const std::string& text, const std::vector<int>& maskValues,
                       const std::string& maskText, int digitCount, bool fillZero);

// The number text with zero fill and masks.
std::string NumberText(const std::string& number, const std::vector<int>& maskValues,
                       const std::string& maskText, int digitCount, bool fillZero);

// The scroll position of the listing: after a restart it waits ten ticks at the top, then
// moves up by the speed every tick and re-enters from the bottom once the list has left.
class Scroll {
public:
    // Returns whether the 100 ms timer must run (the content is taller than the area).
    bool Restart(bool scrolling, int contentHeight, int visibleHeight);
    void Stop();
    // One timer tick; returns whether the position changed.
    bool Tick(int scrollSpeed);

    bool running() const { return running_; }
    int scrollY() const { return scrollY_; }
    int contentHeight() const { return contentHeight_; }
    int visibleHeight() const { return visibleHeight_; }
    int pauseTicks() const { return pauseTicks_; }

    static constexpr int kPauseTicks = 10;

private:
    bool running_ = false;
    int scrollY_ = 0;
    int pauseTicks_ = 0;
    int contentHeight_ = 0;
    int visibleHeight_ = 0;
};

}  // namespace tavo::board
