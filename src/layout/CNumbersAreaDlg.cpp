/*
 * Writes this widget's rectangle, as seen from the bulletin board, into the board after each move
 * or resize and repaints the board at once. Both event handlers share StoreArea.
 */
#include "layout/CNumbersAreaDlg.h"

#include <QMoveEvent>

#include "layout/LayoutStore.h"
#include "layout/WidgetGeometry.h"
#include "present/BulletinBoard.h"

namespace tavo::layout {

CNumbersAreaDlg::CNumbersAreaDlg(QWidget* drawScreen, BulletinBoard* board)
    : QWidget(drawScreen), drawScreen_(drawScreen), board_(board) {
    setObjectName("numbersArea");
}

void CNumbersAreaDlg::StoreArea(bool invalidateScreen) {
    // Geometry set while the widget is hidden must not overwrite the board's stored area.
    if (!board_ || !isVisible()) {
        return;
    }
    const Rect onBoard = rectIn(board_, this);
    board_->SetNumbersRect(onBoard.left, onBoard.top, onBoard.right, onBoard.bottom);
    board_->repaint();
    // Only a move also refreshes the draw screen under the widget.
    if (invalidateScreen) {
        drawScreen_->update(toQRect(rectIn(drawScreen_, this)));
    }
}

void CNumbersAreaDlg::moveEvent(QMoveEvent*) {
    StoreArea(true);
}

void CNumbersAreaDlg::resizeEvent(QResizeEvent*) {
    StoreArea(false);
}

}  // namespace tavo::layout
