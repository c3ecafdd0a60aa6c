/*
 * Supplies the default font for the board's numbers and title, and passes the board settings
 * through an Archive. The order of calls is the record layout and differs from the declaration
 * order, so it must not follow changes in the header.
 */
#include "model/LotteryNotify.h"

namespace tavo {

LOGFONT DefaultBoardFont() {
    LOGFONT f;
    f.lfHeight = 44;
    f.lfWeight = 700;
    f.setFaceName("Arial");
    return f;
}

void LotteryNotify::serialize(Archive& ar) {
    ar.io(reserved);
    ar.io(displayMode);
    ar.io(transparency);
    ar.io(perLine);
    ar.io(numbersRect);
    ar.io(boardRect);
    ar.io(color);
    ar.io(numberColor);
    ar.ioPath(bgFile);
    ar.ioPath(shapeFile);
    ar.io(title);
    ar.io(enabled);
    ar.io(showInfo);
    ar.io(showAll);
    ar.io(showMode);
    ar.ioFont(numberFont);
    ar.io(infoWidth);
    ar.io(fillZero);
    ar.io(showTitle);
    ar.io(titleScroll);
    ar.io(lineSpace);
    ar.io(scrollSpeed);
    ar.io(numberAlign);
    ar.io(infoAlign);
    ar.ioFont(titleFont);
    ar.io(titleColor);
    shape.serialize(ar);
}

}  // namespace tavo
