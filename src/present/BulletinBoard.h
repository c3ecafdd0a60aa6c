#pragma once
// The bulletin board: a shaped child of the draw screen that lists the current level's
// winners over its own background picture, scrolls when the list is taller than its numbers
// area, and opens and closes with a 100 ms animation from its centre. Its look comes from the
// level's LotteryNotify, the winners from the level's TakedNu and the number store.
//
// Mouse and keys go nowhere: the draw screen's input layer lies above the board.

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <string>
#include <unordered_map>

#include "model/WinTypes.h"
#include "pool/NuRecord.h"
#include "present/BoardLayout.h"
#include "present/PictureFile.h"

class QTimer;
class QVariantAnimation;

namespace tavo {

class GradeInfo;
class NuFileDeal;
class TavoStatus;

class BulletinBoard : public QWidget {
    Q_OBJECT
public:
    // Created hidden with an empty rectangle. The program directory resolves the level's
    // picture names; by default it is the current directory.
    BulletinBoard(QWidget* drawScreen, NuFileDeal& store);
    ~BulletinBoard() override;

    // The level whose winners the board lists (a reference into the status's level list).
    // The first level given runs the board's creation (shape, background, rectangle); later
    // ones take effect with the next Rebuild.
    void SetLevel(GradeInfo* level);
    GradeInfo* Level() const { return level_; }
    // Source of numberBase.digitCount for zero fill and masks (0 without a status).
    void SetStatus(const TavoStatus* status) { status_ = status; }
    // The draw controller's flag: no draw since the program started ("always" boards that
    // list the current group show nothing until then).
    void SetNoDrawYet(bool noDrawYet);
    void SetProgramDirectory(const std::string& dir) { programDir_ = dir; }

    // Re-derives size, position, shape, background and transparency from the current level.
    void Rebuild();
    // Restarts the listing at the top; the scroll timer runs when the list is taller than
    // the numbers area (never when the board shows on stopped screens, showMode 0).
    void RestartScroll();
    // Design mode resized the board frame (draw-screen coordinates): false when width and
    // height are unchanged; otherwise the rectangle is stored and the board rebuilt. Also
    // reached by posting or sending a TavoEvent WM_BOARD_RESIZE with a BoardRect.
    bool Resize(const RECT& rect);
    // Stores the numbers area (board client coordinates) into the current level.
    void SetNumbersRect(int left, int top, int right, int bottom);

    // show() grows the board from its centre in 100 ms; hide() shrinks it and hides it at
    // the end of the animation. IsShown() tells which of the two was asked for last.
    bool IsShown() const { return shown_; }
    // Animation on or off (off: show and hide take effect at once).
    void SetAnimated(bool animated) { animated_ = animated; }

    // What the board has derived, for the draw screen, design mode and tests.
    const board::Scroll& ScrollState() const { return scroll_; }
    const QImage& BackBuffer() const { return backBuffer_; }
    const QRegion& ShapeRegion() const { return shapeRegion_; }
    // The numbers area as painted: numbersRect, below a fixed title.
    QRect WorkingNumbersRect() const;
    // How many winners the board lists now.
    int ListedCount() const;

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Create();
    void PlaceByShape(const QSize& shapeSize);  // the size rule: centred, numbers area inset
    static RECT NumbersAreaWithin(int w, int h);
    void BuildShape(const PictureFile& shapePicture, int w, int h);
    void RenderBackground(const QSize& size);
    void ApplyTransparency();
    void ApplyMask(double openFraction);
    void StartAnimation(bool opening);
    void StopAnimation();
    void PaintListing(QPainter& painter, const QRect& area);
    QSize ScreenSize() const;
    std::string FullPath(const std::string& name) const;
    int DigitCount() const;

    // The number and information of a winner: from the store when no other thread is
    // rewriting it, else as last read.
    NuRecord WinnerRecord(std::uint32_t index);

    NuFileDeal& store_;
    std::unordered_map<std::uint32_t, NuRecord> shownRecords_;
    GradeInfo* level_ = nullptr;
    const TavoStatus* status_ = nullptr;
    std::string programDir_;
    bool created_ = false;
    bool noDrawYet_ = true;

    PictureFile background_;
    QImage backBuffer_;
    QImage textBuffer_;
    QRegion shapeRegion_;  // empty: rectangular
    board::Scroll scroll_;
    int scrollTimer_ = 0;

    bool shown_ = false;
    bool animated_ = true;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace tavo
