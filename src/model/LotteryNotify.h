#pragma once
// Bulletin board settings of one prize level. Fonts are kept as LOGFONT data; the board
// widget turns them into QFont.

#include <string>

#include "model/Archive.h"
#include "model/Presentation.h"
#include "model/WinTypes.h"

namespace tavo {

// Arial, height 44, weight 700, everything else 0.
LOGFONT DefaultBoardFont();

enum Align { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

class LotteryNotify {
public:
    static constexpr ClassId kClass = ClassId::LotteryNotify;

    int fillZero = 1;
    int infoWidth = 50;  // percent of the line
    int enabled = 0;
    int showInfo = 0;
    int showMode = 0;  // 0 screen stopped, 1 level complete, 2 always
    int showAll = 0;
    LOGFONT numberFont = DefaultBoardFont();
    SerialPtArray shape;  // cached outline of the shape picture
    std::string title;
    RECT numbersRect;  // relative to the board's client area
    int perLine = 1;
    COLORREF numberColor = RGB(255, 0, 0);
    RECT boardRect;
    std::string shapeFile = "DefBBSkin.bmp";  // path rule
    std::string bgFile = "DefBBBg.jpg";       // path rule
    int displayMode = kStretch;
    COLORREF color = RGB(196, 196, 196);
    int transparency = 0;  // percent, 0 opaque
    int reserved = 1;
    int showTitle = 1;
    int titleScroll = 0;
    int lineSpace = 5;
    int scrollSpeed = 20;  // pixels per 100 ms
    int numberAlign = kAlignCenter;
    int infoAlign = kAlignCenter;
    COLORREF titleColor = RGB(255, 0, 0);
    LOGFONT titleFont = DefaultBoardFont();

    void serialize(Archive& ar);
    friend bool operator==(const LotteryNotify&, const LotteryNotify&) = default;
};

}  // namespace tavo
