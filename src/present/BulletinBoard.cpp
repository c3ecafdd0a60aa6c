/*
 * Keeps the rendered background in backBuffer_ and paints the winners over it from the level's
 * current data. The first SetLevel runs Create; after that Rebuild derives rectangle, outline,
 * background, opacity and mask again, and both write rectangles and picture paths back into the
 * level's notify. RestartScroll measures the list and starts the timer whose ticks repaint the
 * numbers area. Showing and hiding pass through setVisible, which opens or closes the mask by an
 * animation. The painting code and the scroll measurement share WorkingNumbersRect and
 * ListedCount, so they must keep agreeing on area and count.
 */
#include "present/BulletinBoard.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QVariantAnimation>

#include "model/GradeInfo.h"
#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "platform/Messages.h"
#include "pool/NuFileDeal.h"
#include "present/FontConvert.h"
#include "present/ScreenFit.h"
#include "present/ShapeOutline.h"

namespace tavo {

namespace {

// Fill of the scratch bitmap when the shape picture is missing: the whole board is opaque.
const QColor kShapeFill(102, 204, 255);
constexpr int kAnimationMs = 100;
constexpr int kScrollPeriodMs = 100;
// Margins of the numbers area inside a new board.
constexpr int kCreateMargin = 20;
// This wider margin goes with boards measured from the shape picture; the 20 pixels above go with
// boards that Create measures from the background picture.
constexpr int kRebuildMargin = 60;

// RECT excludes its right and bottom edges while a QRect built from two points includes them,
// hence the -1: left 10 and right 30 become columns 10 to 29, width 20.
QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT ToRECT(int left, int top, int width, int height) {
    RECT r;
    r.left = left;
    r.top = top;
    r.right = left + width;
    r.bottom = top + height;
    return r;
}

// Swaps crossed edges, so a rectangle with a negative width or height becomes a positive one over
// the same span.
RECT Normalized(RECT r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

QRegion RegionOf(const std::vector<OutlinePoint>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const OutlinePoint& p : points) {
        polygon << QPoint(p.x, p.y);
    }
    return QRegion(polygon, Qt::OddEvenFill);
}

int FontHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

// One string with its cell's top at y; the x anchors its left edge, centre or right edge.
void DrawTextLine(QPainter& painter, int x, int y, const std::string& text, int align,
                  const QFont& font, const QColor& color) {
    const QString s = QString::fromLocal8Bit(text.c_str());
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(s);
    int left = x;
    // Any align value other than centre or right keeps x as the left edge.
    if (align == kAlignCenter) {
        left = x - width / 2;
    } else if (align == kAlignRight) {
        left = x - width;
    }
    painter.setFont(font);
    painter.setPen(color);
    // drawText takes the baseline, not the top of the cell, so the ascent is added to y.
    painter.drawText(QPoint(left, y + metrics.ascent()), s);
}

}  // namespace

BulletinBoard::BulletinBoard(QWidget* drawScreen, NuFileDeal& store)
    : QWidget(drawScreen), store_(store), programDir_(QDir::currentPath().toLocal8Bit().data()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not erase the background of such a widget, so paintEvent has to cover the whole
    // board on each path.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // The base class call skips the override below, so no animation starts and shown_ stays false.
    QWidget::setVisible(false);
}

BulletinBoard::~BulletinBoard() = default;

void BulletinBoard::SetLevel(GradeInfo* level) {
    level_ = level;
    // Create runs once per board. A later level only replaces the pointer, and the cached
    // background and outline stay those of the earlier level until Rebuild.
    if (level_ && !created_) {
        Create();
    }
}

void BulletinBoard::SetNoDrawYet(bool noDrawYet) {
    // The flag feeds ListedCount, so a change can alter the list and needs a repaint; an equal
    // value costs nothing.
    if (noDrawYet_ != noDrawYet) {
        noDrawYet_ = noDrawYet;
        update();
    }
}

std::string BulletinBoard::FullPath(const std::string& name) const {
    // Names without a directory are kept in the record as full paths.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || IsAbsolutePath(name)) {
        return name;
    }
    // The status's program directory wins when it is set; programDir_ is the fallback, also while
    // no status has been given.
    const std::string& dir =
        status_ && !status_->programDir.empty() ? status_->programDir : programDir_;
    return MakeFullPath(dir, name);
}

QSize BulletinBoard::ScreenSize() const {
    // The draw screen covers the primary screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}

int BulletinBoard::DigitCount() const {
    return status_ ? status_->numberBase.digitCount : 0;
}

void BulletinBoard::Create() {
    created_ = true;
    LotteryNotify& n = level_->notify;
    // An outline already stored in the level is turned into a region directly, without loading or
    // tracing the shape picture.
    if (n.shape.points.empty()) {
        n.shapeFile = FullPath(n.shapeFile);
        PictureFile shapePicture;
        if (shapePicture.Load(ResolveExistingPath(n.shapeFile))) {
            // BuildShape, reached through Rebuild, overwrites the bounds with the board rectangle,
            // so the level's own value is kept aside and put back. The path had to be completed
            // first because Rebuild uses shapeFile as it stands.
            const RECT bounds = n.shape.bounds;
            Rebuild();  // size rule and trace, as a rebuild does
            n.shape.bounds = bounds;
            return;
        }
    } else {
        std::vector<OutlinePoint> points;
        for (const SerialPt& p : n.shape.points) {
            points.push_back({p.x, p.y});
        }
        shapeRegion_ = RegionOf(points);
    }
    // Reached with a stored outline or when the shape picture did not load. In the second case
    // shapeRegion_ stays empty and the board is a plain rectangle.
    n.bgFile = FullPath(n.bgFile);
    background_.Load(ResolveExistingPath(n.bgFile));
    // A board without a size takes that of the background picture, centred: an 800 x 600 picture
    // on a 1920 x 1080 screen gives left 560 and top 240, with a numbers area of 760 x 560.
    if (n.boardRect.width() == 0 || n.boardRect.height() == 0) {
        const QSize pic = background_.GetSize();
        const QSize screen = ScreenSize();
        n.boardRect = ToRECT(screen.width() / 2 - pic.width() / 2,
                             screen.height() / 2 - pic.height() / 2, pic.width(), pic.height());
        n.numbersRect = ToRECT(kCreateMargin, kCreateMargin, pic.width() - 2 * kCreateMargin,
                               pic.height() - 2 * kCreateMargin);
    }
    RenderBackground(QSize(n.boardRect.width(), n.boardRect.height()));
    setGeometry(ToQRect(n.boardRect));
    n.boardRect = Normalized(n.boardRect);
    ApplyMask(1.0);
    ApplyTransparency();
}

void BulletinBoard::Rebuild() {
    if (!level_) {
        return;
    }
    created_ = true;
    LotteryNotify& n = level_->notify;
    PictureFile shapePicture;
    // When the picture cannot be loaded, the outline and rectangle from before are kept and only
    // the background, opacity and mask are renewed.
    if (shapePicture.Load(ResolveExistingPath(n.shapeFile))) {
        // A board the operator has placed (design mode, the position page) keeps its
        // rectangle and numbers area; only an unplaced board is sized and centred, so a
        // placement is not undone by the next rebuild. Choosing a new shape picture clears
        // both rectangles and so brings the size rule back.
        if (n.boardRect.width() <= 0 || n.boardRect.height() <= 0) {
            PlaceByShape(shapePicture.GetSize());
        } else if (n.numbersRect.width() <= 0 || n.numbersRect.height() <= 0) {
            n.numbersRect = NumbersAreaWithin(n.boardRect.width(), n.boardRect.height());
        }
        setGeometry(ToQRect(n.boardRect));
        BuildShape(shapePicture, n.boardRect.width(), n.boardRect.height());
    }
    n.bgFile = FullPath(n.bgFile);
    background_.Load(ResolveExistingPath(n.bgFile));
    RenderBackground(QSize(n.boardRect.width(), n.boardRect.height()));
    setGeometry(ToQRect(n.boardRect));
    ApplyTransparency();
    // ApplyMask reads the widget's width and height, so it follows setGeometry. During an
    // animation it takes the current fraction, which keeps a rebuild from making a half-open board
    // jump to full size.
    ApplyMask(animation_ ? animation_->currentValue().toDouble() : 1.0);
    update();
}

// Fits the board to the screen while keeping the picture's proportions. A picture narrower in
// proportion than the screen gets 3/4 of the screen height, another one 3/5 of its width. On 1920
// x 1080, a 400 x 400 picture gives 810 x 810 at (555, 135), and a 400 x 100 picture gives 1152 x
// 288 at (384, 396).
void BulletinBoard::PlaceByShape(const QSize& pic) {
    LotteryNotify& n = level_->notify;
    const QSize screen = ScreenSize();
    const int sw = screen.width();
    const int sh = screen.height();
    int w = 0;
    int h = 0;
    if (static_cast<double>(pic.width()) / pic.height() < static_cast<double>(sw) / sh) {
        h = 3 * sh / 4;
        w = static_cast<int>(h * (static_cast<double>(pic.width()) / pic.height()));
    } else {
        w = 3 * sw / 5;
        h = static_cast<int>(w * (static_cast<double>(pic.height()) / pic.width()));
    }
    n.boardRect = ToRECT(sw / 2 - w / 2, sh / 2 - h / 2, w, h);
    n.numbersRect = NumbersAreaWithin(w, h);
}

// Boards under 120 pixels make the inset size negative, which Normalized turns round: width 100
// gives left 60 and right 40, stored as 40 to 60.
RECT BulletinBoard::NumbersAreaWithin(int w, int h) {
    return Normalized(
        ToRECT(kRebuildMargin, kRebuildMargin, w - 2 * kRebuildMargin, h - 2 * kRebuildMargin));
}

void BulletinBoard::BuildShape(const PictureFile& shapePicture, int w, int h) {
    LotteryNotify& n = level_->notify;
    // At least one pixel each way, because an image of zero size has no pixels to paint or trace.
    QImage scratch(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    {
        QPainter p(&scratch);
        shapePicture.Draw(p, 0, 0, w, h, kStretch, kShapeFill);
    }
    std::vector<OutlinePoint> points;
    // The painter's block has ended, so drawing is complete before the pixels are read. RGB32 uses
    // four bytes a pixel; dividing the line length by 4 gives the row step in pixels.
    const PixelView view{reinterpret_cast<const std::uint32_t*>(scratch.constBits()),
                         scratch.width(), scratch.height(),
                         static_cast<int>(scratch.bytesPerLine() / 4)};
    TraceShapeOutline(view, points);
    // The traced points replace the stored ones, in board coordinates. Keep count equal to the
    // number of points when changing this.
    n.shape.points.clear();
    for (const OutlinePoint& p : points) {
        SerialPt pt;
        pt.x = p.x;
        pt.y = p.y;
        n.shape.points.push_back(pt);
    }
    n.shape.count = static_cast<int>(n.shape.points.size());
    n.shape.bounds = n.boardRect;
    // An empty region is the sign for a rectangular board that ApplyMask tests for.
    shapeRegion_ = points.empty() ? QRegion() : RegionOf(points);
}

void BulletinBoard::RenderBackground(const QSize& size) {
    const LotteryNotify& n = level_->notify;
    // The minimum of 1 x 1 keeps the buffer from being null, which paintEvent would take as no
    // background at all. New image memory is uninitialised, so it is filled before the picture is
    // drawn.
    backBuffer_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
    QPainter p(&backBuffer_);
    background_.Draw(p, 0, 0, size.width(), size.height(), n.displayMode, ColorFromRef(n.color));
}

void BulletinBoard::ApplyTransparency() {
    // Transparency counts in percent: 0 gives alpha 255 and removes the effect, 20 gives 204 and
    // an opacity of 0.8. Values above 100 give a negative alpha, raised to 0 below.
    const int alpha = static_cast<int>(255.0 - (level_->notify.transparency * 255) * 0.01);
    if (alpha >= 255) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max(alpha, 0) / 255.0);
}

// The shape, seen through a centred rectangle of the given fraction of the board's size.
void BulletinBoard::ApplyMask(double openFraction) {
    const QRegion shape = shapeRegion_.isEmpty() ? QRegion(rect()) : shapeRegion_;
    if (openFraction >= 1.0) {
        if (shapeRegion_.isEmpty()) {
            clearMask();
        } else {
            setMask(shapeRegion_);
        }
        return;
    }
    const int w = static_cast<int>(width() * openFraction);
    const int h = static_cast<int>(height() * openFraction);
    // At 0.5 a 400 x 300 board is open over 200 x 150 pixels from (100, 75). At 0 the rectangle is
    // still one pixel in size.
    QRegion open(QRect((width() - w) / 2, (height() - h) / 2, std::max(w, 1), std::max(h, 1)));
    setMask(shape.intersected(open));
}

// Qt's show() and hide() arrive here too. shown_ records the request at once, while the widget
// itself stays visible until a closing animation ends.
void BulletinBoard::setVisible(bool visible) {
    const bool wasShown = shown_;
    shown_ = visible;
    // With animation off, or a hide while nothing is on screen, the request takes effect at once.
    // A running animation is dropped first so that its end cannot change the result.
    if (!animated_ || (!visible && !isVisible())) {
        StopAnimation();
        ApplyMask(1.0);
        QWidget::setVisible(visible);
        return;
    }
    if (visible) {
        if (wasShown && !animation_) {
            QWidget::setVisible(true);  // already open
            return;
        }
        // Closing the mask before the widget appears avoids a first frame at full size. If an
        // animation is running, its present mask is kept and the movement continues from there.
        if (!animation_) {
            ApplyMask(0.0);
        }
        QWidget::setVisible(true);
        StartAnimation(true);
    } else if (wasShown) {
        StartAnimation(false);  // hidden when the animation ends
    }
}

void BulletinBoard::StopAnimation() {
    if (animation_) {
        // Disconnected before deletion, so the finished handler of an abandoned closing cannot
        // hide a board that is opening again.
        animation_->disconnect(this);
        delete animation_;
        animation_ = nullptr;
    }
}

void BulletinBoard::StartAnimation(bool opening) {
    // Read before StopAnimation clears the pointer. Reversing a closing at 0.25 starts there and
    // lasts 75 ms, so the speed stays the same.
    const double from = animation_ ? animation_->currentValue().toDouble() : (opening ? 0.0 : 1.0);
    StopAnimation();
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(from);
    animation_->setEndValue(opening ? 1.0 : 0.0);
    animation_->setDuration(
        static_cast<int>(kAnimationMs * std::abs((opening ? 1.0 : 0.0) - from)));
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { ApplyMask(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this, opening] {
        // The handler runs inside the animation's own signal, so deletion waits for the event
        // loop. Clearing the pointer tells setVisible that the board is at rest.
        animation_->deleteLater();
        animation_ = nullptr;
        ApplyMask(1.0);
        if (!opening) {
            QWidget::setVisible(false);
        }
    });
    animation_->start();
}

QRect BulletinBoard::WorkingNumbersRect() const {
    if (!level_) {
        return {};
    }
    const LotteryNotify& n = level_->notify;
    QRect area = ToQRect(Normalized(n.numbersRect));
    // A fixed title takes its height and one line space off the top while the bottom stays: top
    // 20, title height 30 and spacing 5 give top 55. A scrolling title is part of the list
    // instead.
    if (n.showTitle && !n.titleScroll) {
        area.setTop(area.top() + FontHeight(FontFromLogFont(n.titleFont)) + n.lineSpace);
    }
    return area;
}

int BulletinBoard::ListedCount() const {
    if (!level_) {
        return 0;
    }
    const LotteryNotify& n = level_->notify;
    return board::ListedCount(n.showMode, n.showAll != 0, level_->base.onScreen,
                              level_->base.quantity, level_->taken.count, noDrawYet_);
}

void BulletinBoard::RestartScroll() {
    // The old timer goes first, so repeated calls never leave two running. It is started again
    // only if Restart reports that scrolling is needed.
    if (scrollTimer_) {
        killTimer(scrollTimer_);
        scrollTimer_ = 0;
    }
    scroll_.Stop();
    if (!level_) {
        update();
        return;
    }
    const LotteryNotify& n = level_->notify;
    const board::Heights heights{FontHeight(FontFromLogFont(n.numberFont)),
                                 FontHeight(FontFromLogFont(n.titleFont)), n.lineSpace};
    // The heights come from the same fonts and line space that PaintListing uses; a change to the
    // row layout there must be matched here.
    const int content = board::ContentHeight(ListedCount(), n.perLine, heights, n.showTitle != 0,
                                             n.titleScroll != 0);
    if (scroll_.Restart(n.showMode != 0, content, WorkingNumbersRect().height())) {
        scrollTimer_ = startTimer(kScrollPeriodMs);
    }
    repaint();
}

void BulletinBoard::timerEvent(QTimerEvent* event) {
    if (event->timerId() != scrollTimer_ || !level_) {
        QWidget::timerEvent(event);
        return;
    }
    if (scroll_.Tick(level_->notify.scrollSpeed)) {
        // Only the numbers area moves, so the rest of the board is not repainted.
        update(WorkingNumbersRect());
    }
}

bool BulletinBoard::Resize(const RECT& rect) {
    if (!level_) {
        return false;
    }
    LotteryNotify& n = level_->notify;
    // Only the size counts: a rectangle that has merely moved returns false and is not stored.
    if (rect.width() == n.boardRect.width() && rect.height() == n.boardRect.height()) {
        return false;
    }
    // The numbers area keeps its place and share of the board, so names stay inside it.
    n.numbersRect = ScaleInside(n.numbersRect, {n.boardRect.width(), n.boardRect.height()},
                                {rect.width(), rect.height()});
    // Replaced after the scaling above, which needs the old size, and before Rebuild, which reads
    // the new one.
    n.boardRect = rect;
    n.shape.bounds = rect;
    Rebuild();
    return true;
}

void BulletinBoard::SetNumbersRect(int left, int top, int right, int bottom) {
    if (level_) {
        // Only stores the edges. The next paint uses them, but the scroll range is not measured
        // again until RestartScroll.
        level_->notify.numbersRect = RECT{left, top, right, bottom};
    }
}

bool BulletinBoard::event(QEvent* event) {
    if (TavoEvent::codeOf(event) == WM_BOARD_RESIZE) {
        const auto* message = static_cast<const TavoEvent*>(event);
        if (const auto* rect = message->message().as<BoardRect>()) {
            Resize(RECT{rect->left, rect->top, rect->right, rect->bottom});
        }
        // The message counts as handled even when it carries no BoardRect.
        return true;
    }
    return QWidget::event(event);
}

void BulletinBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (backBuffer_.isNull() || !level_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, backBuffer_);
    const LotteryNotify& n = level_->notify;
    const QRect numbers = ToQRect(Normalized(n.numbersRect));
    if (n.showTitle && !n.titleScroll) {
        DrawTextLine(painter, numbers.left() + numbers.width() / 2, numbers.top(), n.title,
                     kAlignCenter, FontFromLogFont(n.titleFont), ColorFromRef(n.titleColor));
    }
    const QRect area = WorkingNumbersRect();
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }
    if (textBuffer_.size() != area.size()) {
        textBuffer_ = QImage(area.size(), QImage::Format_RGB32);
    }
    {
        QPainter text(&textBuffer_);
        // The matching piece of background is copied in first, which wipes the previous rows.
        // Drawing into a buffer of the area's size also cuts off rows that reach past its edges.
        text.drawImage(QPoint(0, 0), backBuffer_, area);
        PaintListing(text, QRect(QPoint(0, 0), area.size()));
    }
    painter.drawImage(area.topLeft(), textBuffer_);
}

void BulletinBoard::PaintListing(QPainter& painter, const QRect& area) {
    const LotteryNotify& n = level_->notify;
    const QFont numberFont = FontFromLogFont(n.numberFont);
    const QColor numberColor = ColorFromRef(n.numberColor);
    const int scrollY = scroll_.scrollY();
    int titleOffset = 0;
    if (n.showTitle && n.titleScroll) {
        const QFont titleFont = FontFromLogFont(n.titleFont);
        DrawTextLine(painter, area.width() / 2, scrollY, n.title, kAlignCenter, titleFont,
                     ColorFromRef(n.titleColor));
        // Rows start below the scrolling title; without one the offset stays 0.
        titleOffset = FontHeight(titleFont) + n.lineSpace;
    }
    const int lineHeight = FontHeight(numberFont) + n.lineSpace;
    const TakedNu& taken = level_->taken;
    std::vector<int> mask;
    for (const SUINT& item : level_->mask.items) {
        mask.push_back(static_cast<int>(item.value));
    }
    const int digits = DigitCount();
    for (const board::Cell& cell :
         board::ListingCells(ListedCount(), taken.count, n.perLine, titleOffset, lineHeight)) {
        const int top = scrollY + cell.top;
        // Partly visible rows are drawn. With a line height of 25, a top of -24 still shows and
        // -25 does not. The last test guards the index when the count exceeds the stored winners.
        if (top >= area.height() || top + lineHeight <= 0 ||
            cell.position >= static_cast<int>(taken.items.size())) {
            continue;  // out of view: not read from the store
        }
        const SUINT& winner = taken.items[cell.position];
        const NuRecord record = WinnerRecord(winner.value);
        // A fresh copy for each cell, so that one voided winner's strike-out does not carry over
        // to the next.
        QFont font = numberFont;
        font.setStrikeOut(TakedNu::IsVoided(winner));  // absent: the prize is drawn again
        const board::Column column =
            board::ColumnAt(cell.column, area.width(), n.perLine, n.showInfo != 0, n.infoWidth);
        const std::string text =
            board::NumberText(record.number, mask, level_->mask.maskText, digits, n.fillZero != 0);
        DrawTextLine(painter, board::AlignX(column.left, column.split, n.numberAlign), top, text,
                     n.numberAlign, font, numberColor);
        if (n.showInfo) {
            DrawTextLine(painter, board::AlignX(column.split, column.right, n.infoAlign), top,
                         record.info, n.infoAlign, font, numberColor);
        }
    }
}

NuRecord BulletinBoard::WinnerRecord(std::uint32_t index) {
    // Painting must not wait for a thread that holds the store, so the lock is only tried. On
    // failure the last record read for this index is used, or an empty one if it was never read.
    std::unique_lock lock(store_.accessLock(), std::try_to_lock);
    if (lock.owns_lock()) {
        shownRecords_[index] = store_.GetNumber(index);
    }
    const auto it = shownRecords_.find(index);
    return it != shownRecords_.end() ? it->second : NuRecord{};
}

}  // namespace tavo
