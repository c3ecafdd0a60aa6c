/*
 * Shows a symbol movie as a row of live movie controls, child widgets that are moved by hand as
 * the scroll bar changes. The first resize creates the cells through Build; later ones only place
 * them again, and Load swaps the movie by destroying and rebuilding them. Build checks the movie's
 * variables, resets the scroll state, creates the controls and then calls PlaceCells. PlaceCells,
 * ScrollTo and paintEvent all work from scrollOffset_, which keeps the painted frames in line with
 * the controls inside them.
 */
#include "present/design/CSymbolStrip.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>

#include "layout/WidgetGeometry.h"
#include "model/TavoStatus.h"
#include "movie/CShockwaveFlash.h"
#include "platform/MessageService.h"
#include "present/design/DesignScreen.h"
#include "present/design/SymbolMovieInfo.h"

namespace tavo::design {

using layout::toQRect;

CSymbolStrip::CSymbolStrip(StripMode mode, const QString& file, QWidget* parent,
                           const TavoStatus* status, const GradeInfo* level)
    : QWidget(parent),
      mode_(mode),
      file_(file),
      status_(status),
      level_(level),
      scrollBar_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName("symbolStrip");
    // paintEvent fills the whole strip white, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(0);  // clicks in the trough do not move the strip
    connect(scrollBar_, &QScrollBar::valueChanged, this, &CSymbolStrip::ScrollTo);
}

CSymbolStrip::~CSymbolStrip() = default;

int CSymbolStrip::clientHeight() const {
    return height() - scrollBar_->sizeHint().height();
}

void CSymbolStrip::resizeEvent(QResizeEvent*) {
    const int bar = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, height() - bar, width(), bar);
    // The cells are built once the strip has its size, as a window gets it at creation;
    // a later size (the dialog laid out again) moves them, so no check box is cut off.
    if (!built_) {
        // Set even if Build then refuses the file, so the failure is reported once and not again
        // at each resize. A later Load still builds, because it tests this flag.
        built_ = true;
        Build(true);
    } else {
        PlaceCells();
    }
}

void CSymbolStrip::PlaceCells() {
    const int h = clientHeight();
    const Size box = stripMovieBox(movieWidth_, movieHeight_, h);
    for (int i = 0; i < cellCount(); ++i) {
        const QRect place = toQRect(stripMovieRect(i, box, h));
        // stripMovieRect answers for offset 0; adding scrollOffset_ keeps a scrolled strip in
        // place when it is resized.
        cells_[i]->setGeometry(place.translated(scrollOffset_, 0));
        // In symbol mode maskBoxes_ is empty, so this branch is never taken.
        if (i < static_cast<int>(maskBoxes_.size())) {
            maskBoxes_[i]->setGeometry(
                toQRect(stripMaskBoxRect(layout::toRect(place), h)).translated(scrollOffset_, 0));
        }
    }
}

void CSymbolStrip::DestroyCells() {
    for (auto* c : cells_) {
        delete c;
    }
    for (auto* b : maskBoxes_) {
        delete b;
    }
    // The vectors hold plain pointers, so they must be emptied before a resize or scroll walks
    // them again.
    cells_.clear();
    maskBoxes_.clear();
}

void CSymbolStrip::Build(bool reportFailures) {
    SymbolMovieInfo info;
    const SymbolRead read = readSymbolMovie(file_, info);
    if (read != SymbolRead::Ok) {
        if (reportFailures) {
            showMessage(read == SymbolRead::Missing ? "file not exist!"
                                                    : "Incompatible symbol file!");
        }
        return;
    }
    if (mode_ == StripMode::Symbol) {
        symbolsBits_ = info.symbolsBits;
    }
    // The count leaves out the two leading cells of symbol mode: ten characters in SymbolsBits
    // give count 10 but n 12. Mask mode without a status gives no cells.
    const int count = mode_ == StripMode::Symbol ? static_cast<int>(symbolsBits_.size())
                                                 : (status_ ? status_->numberBase.digitCount : 0);
    const int n = stripCellCount(mode_, count);
    // New cells start unscrolled.
    scrollOffset_ = 0;
    position_ = 1;
    const ScrollRange range = stripScrollRange(count);
    // Blocked so that clamping the old value to the new range does not run ScrollTo in the middle
    // of the reset.
    scrollBar_->blockSignals(true);
    // A short strip yields a maximum below the minimum, for example 95 * (2 - 2) = 0 for count 2;
    // it is raised to 1 and the bar is disabled.
    scrollBar_->setRange(range.min, std::max(range.min, range.max));
    scrollBar_->setValue(1);
    scrollBar_->setEnabled(range.scrolls());
    scrollBar_->blockSignals(false);

    movieWidth_ = info.cx;
    movieHeight_ = info.cy;
    // The level's masks are used only when there is exactly one per cell; otherwise all boxes
    // start unchecked.
    const bool useMasks =
        mode_ == StripMode::Mask && level_ && static_cast<int>(level_->mask.items.size()) == n;
    for (int i = 0; i < n; ++i) {
        auto* m = new movie::CShockwaveFlash(this);
        m->setBGColor("");
        m->setMovie(file_);
        m->setScaleMode(2);
        // In symbol mode the cell index is also the frame number, so the captions must follow the
        // frame order. In mask mode frame 0 is unmasked and frame 1 masked.
        m->GotoFrame(mode_ == StripMode::Symbol ? i : 0);
        // Qt leaves a child hidden when it is added to a parent already on screen, so it is shown
        // explicitly.
        m->show();
        cells_.push_back(m);
        if (mode_ == StripMode::Mask) {
            auto* b = new QCheckBox("Mask", this);
            // The box is checked before the signal is connected, so the masked frame has to be
            // selected directly here.
            if (useMasks && level_->mask.items[i].value == 1) {
                b->setChecked(true);
                m->GotoFrame(1);
            }
            // With the movie control as context, Qt drops the connection when that control is
            // deleted, so the lambda cannot use a dead pointer.
            connect(b, &QCheckBox::toggled, m, [m](bool on) { m->GotoFrame(on ? 1 : 0); });
            b->show();
            maskBoxes_.push_back(b);
        }
    }
    PlaceCells();
    // The bar was created in the constructor, so newer cells would otherwise lie on top of it.
    scrollBar_->raise();
    update();
}

bool CSymbolStrip::Load(const QString& file) {
    SymbolMovieInfo info;
    const SymbolRead read = readSymbolMovie(file, info);
    if (read != SymbolRead::Ok) {
        showMessage(read == SymbolRead::Missing ? "file not exist!" : "Error symbol file!");
        return false;
    }
    file_ = file;
    // Before the strip has its size the first resize builds the cells.
    if (built_) {
        DestroyCells();
        // The file was already checked above, so Build reads it again without a second message.
        Build(false);
    }
    return true;
}

bool CSymbolStrip::isMaskChecked(int i) const {
    return i >= 0 && i < static_cast<int>(maskBoxes_.size()) && maskBoxes_[i]->isChecked();
}

void CSymbolStrip::ScrollTo(int position) {
    // Old minus new: going from 1 to 11 gives -10, which moves the cells 10 pixels left.
    // scrollOffset_ stays equal to 1 - position_.
    const int d = position_ - position;
    position_ = position;
    if (d == 0) {
        return;
    }
    scrollOffset_ += d;
    for (QWidget* w : cells_) {
        w->move(w->pos() + QPoint(d, 0));
    }
    for (QWidget* w : maskBoxes_) {
        w->move(w->pos() + QPoint(d, 0));
    }
    update();
}

void CSymbolStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont font("Times New Roman");
    font.setPixelSize(26);
    font.setWeight(QFont::ExtraBold);
    p.setFont(font);
    for (int i = 0; i < cellCount(); ++i) {
        const layout::Rect frame = stripFrameRect(i, scrollOffset_, 0, clientHeight());
        p.setPen(Qt::black);
        // Qt draws a one-pixel outline just past the given width and height, hence one less on
        // each.
        p.drawRect(toQRect(frame).adjusted(0, 0, -1, -1));
        if (mode_ == StripMode::Symbol) {
            p.setPen(QColor(0, 0, 255));
            p.drawText(toQRect(stripCaptionRect(frame)), Qt::AlignHCenter | Qt::AlignTop,
                       fromBytes(stripCaption(i, symbolsBits_)));
        }
    }
}

}  // namespace tavo::design
