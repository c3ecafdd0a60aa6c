#pragma once
// The transparent stand-in for the bulletin board's numbers area while it is placed with
// the mouse: moving or resizing it writes the area back into the board's level.

#include <QWidget>

namespace tavo {
class BulletinBoard;
}

namespace tavo::layout {

class CNumbersAreaDlg : public QWidget {
    Q_OBJECT
public:
    CNumbersAreaDlg(QWidget* drawScreen, BulletinBoard* board);

protected:
    void paintEvent(QPaintEvent*) override {}
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StoreArea(bool invalidateScreen);

    QWidget* drawScreen_;
    BulletinBoard* board_;
};

}  // namespace tavo::layout
