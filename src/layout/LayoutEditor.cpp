/*
 * Keeps the widgets being placed and the selection over them. A session starts with the first
 * added element, which creates the adjust tool and is selected. Selecting gives an element an
 * interactive frame and a ghost, and drags, resizes and arrangements move the frames first and
 * then fit the targets into them. Finish() announces the end while the elements still exist, then
 * clears the session.
 */
#include "layout/LayoutEditor.h"

#include "layout/CAdjustToolDlg.h"
#include "layout/CSelectFrame.h"
#include "layout/WidgetGeometry.h"

namespace tavo::layout {

LayoutEditor::LayoutEditor(QObject* parent) : QObject(parent) {}

LayoutEditor::~LayoutEditor() {
    // Frames and ghosts are deleted here because the elements hold them as something to be
    // released by deselectElement().
    for (auto& e : elements_) {
        deselectElement(*e);
    }
    delete adjustTool_;
}

void LayoutEditor::AddElement(QWidget* target) {
    elements_.push_back(std::make_unique<DesignElement>());
    elements_.back()->target = target;
    // The kind and both parents must be set before this point, as the tool and the first frame are
    // built from them.
    if (count() == 1) {
        createAdjustTool();
        SelectOnly(target);
    }
}

void LayoutEditor::createAdjustTool() {
    // Each editing session gets a fresh tool.
    if (adjustTool_) {
        // Deletion is deferred, so a tool that is still delivering its own signal can return
        // first.
        adjustTool_->deleteLater();
    }
    adjustTool_ = new CAdjustToolDlg(toolParent);
    connect(adjustTool_, &CAdjustToolDlg::commandTriggered, this, &LayoutEditor::runCommand);
    adjustTool_->setSymbolFileEnabled(kind == EditKind::Symbols);
    // Bottom left, away from the banner's and the Main tool's corner.
    adjustTool_->adjustSize();
    if (toolParent) {
        const QPoint corner(10, toolParent->height() - adjustTool_->height() - 40);
        adjustTool_->move(toolParent->mapToGlobal(corner));
    }
    adjustTool_->show();
}

void LayoutEditor::runCommand(int id) {
    switch (id) {
        case ID_ALIGN_LEFT:
            Arrange(Arrangement::AlignLeft);
            break;
        case ID_ALIGN_RIGHT:
            Arrange(Arrangement::AlignRight);
            break;
        case ID_ALIGN_TOP:
            Arrange(Arrangement::AlignTop);
            break;
        case ID_ALIGN_BOTTOM:
            Arrange(Arrangement::AlignBottom);
            break;
        case ID_SIZE_ALL:
            Arrange(Arrangement::SizeAll);
            break;
        case ID_SPACE_HORIZONTAL:
            Arrange(Arrangement::SpaceHorizontally);
            break;
        case ID_SPACE_VERTICAL:
            Arrange(Arrangement::SpaceVertically);
            break;
        case ID_CHOOSE_SYMBOL_FILE:
            emit chooseSymbolFileRequested();
            break;
        case ID_ADJUST_QUIT:
            Finish();
            break;
        default:
            break;
    }
}

// Positions are 1-based so that 0 can mean "not an element"; callers subtract 1 to index.
int LayoutEditor::positionOf(const QWidget* target) const {
    for (int i = 0; i < count(); ++i) {
        if (elements_[i]->target == target) {
            return i + 1;
        }
    }
    return 0;
}

// Frame and ghost exist exactly while selected is true, and the loops below use both without a
// null test. The ghost stays unshown until BeginDrag().
void LayoutEditor::selectElement(DesignElement& e) {
    e.selected = true;
    e.ghost = new CSelectFrame(frameParent, e.target, false, this);
    e.frame = new CSelectFrame(frameParent, e.target, true, this);
    e.frame->setGhost(e.ghost);
    e.frame->show();
    e.frame->raise();
}

void LayoutEditor::deselectElement(DesignElement& e) {
    e.selected = false;
    delete e.frame;
    delete e.ghost;
    e.frame = nullptr;
    e.ghost = nullptr;
}

void LayoutEditor::Select(QWidget* target) {
    const int p = positionOf(target);
    if (p == 0) {
        return;
    }
    DesignElement& e = *elements_[p - 1];
    activeIndex_ = p;
    // Selecting adds to the selection and never removes: an element that is already selected just
    // becomes the active one.
    if (!e.selected) {
        selectElement(e);
        SetActive(p);
        SetButtonStates();
    } else {
        SetActive(p);
    }
}

void LayoutEditor::SelectOnly(QWidget* target) {
    const int p = positionOf(target);
    if (p == 0) {
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (i != p - 1 && elements_[i]->selected) {
            deselectElement(*elements_[i]);
        }
    }
    DesignElement& e = *elements_[p - 1];
    if (!e.selected) {
        selectElement(e);
        activeIndex_ = p;
    } else {
        activeIndex_ = 0;
    }
    SetActive(activeIndex_);
    SetButtonStates();
}

void LayoutEditor::SetActive(int p) {
    // A position out of range leaves the frames' active marks as they are.
    if (p < 1 || p > count()) {
        return;
    }
    for (int i = 0; i < count(); ++i) {
        DesignElement& e = *elements_[i];
        if (e.selected) {
            e.frame->setActive(i == p - 1);
            e.ghost->setActive(i == p - 1);
        }
    }
}

int LayoutEditor::SelectedCount() const {
    int n = 0;
    for (const auto& e : elements_) {
        n += e->selected ? 1 : 0;
    }
    return n;
}

bool LayoutEditor::IsSelected(const QWidget* target) const {
    const int p = positionOf(target);
    return p > 0 && elements_[p - 1]->selected;
}

void LayoutEditor::SetButtonStates() {
    if (adjustTool_) {
        adjustTool_->setButtonStates(buttonStatesFor(SelectedCount()));
    }
}

void LayoutEditor::BeginDrag(Point p) {
    dragging_ = true;
    lastPoint_ = p;
    for (auto& e : elements_) {
        if (e->selected) {
            // The ghost takes the frame's present place and stays there while the frame moves
            // away.
            e->ghost->SetFrameRect(e->frame->frameRect());
            e->ghost->show();
            e->frame->raise();
            e->frame->setCursor(Qt::SizeAllCursor);
        }
    }
}

void LayoutEditor::Drag(Point p) {
    if (!dragging_) {
        return;
    }
    for (auto& e : elements_) {
        if (e->selected) {
            // Each step is relative to the previous point: x going 100, 104, 110 moves the frames
            // by 4 and then 6. The false leaves the targets where they are until EndDrag().
            e->frame->MoveBy(p.x - lastPoint_.x, p.y - lastPoint_.y, false);
        }
    }
    lastPoint_ = p;
}

void LayoutEditor::EndDrag(Point p) {
    if (dragging_) {
        for (auto& e : elements_) {
            if (e->selected) {
                // The frame's position from the last Drag() is what gets applied; p itself causes
                // no further movement. Without a running drag no target is touched.
                const Rect r = e->frame->frameRect();
                e->frame->ApplyToTarget(r);
                e->ghost->hide();
                e->ghost->SetFrameRect(r);
            }
        }
        lastPoint_ = p;
    }
    dragging_ = false;
}

void LayoutEditor::ResizeSelected(int dx, int dy, int zone, bool apply) {
    for (auto& e : elements_) {
        if (!e->selected) {
            continue;
        }
        e->frame->SetFrameRect(resizeByZone(e->frame->frameRect(), dx, dy, zone));
        if (apply) {
            // The frame may have refused a size below 16 pixels: the target follows what
            // the frame really is, so the two never disagree.
            e->frame->ApplyToTarget(e->frame->frameRect());
        }
    }
}

void LayoutEditor::Arrange(Arrangement what) {
    // Aligning and sizing need an active element as their reference; spacing works from the
    // selected frames alone.
    if (activeIndex_ < 1 && what != Arrangement::SpaceHorizontally &&
        what != Arrangement::SpaceVertically) {
        return;
    }
    std::vector<DesignElement*> selected;
    std::vector<Rect> frames;
    int active = -1;
    for (int i = 0; i < count(); ++i) {
        if (elements_[i]->selected) {
            // The active position is translated into an index of the selected list. With elements
            // 1, 3 and 4 selected and activeIndex_ 3, active becomes 1.
            if (i == activeIndex_ - 1) {
                active = static_cast<int>(selected.size());
            }
            selected.push_back(elements_[i].get());
            frames.push_back(elements_[i]->frame->frameRect());
        }
    }
    const std::vector<Rect> out = arrange(what, frames, active);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        CSelectFrame* f = selected[i]->frame;
        if (what == Arrangement::SizeAll) {
            f->SetFrameRect(out[i]);
        } else {
            // The other arrangements only shift a frame, by the difference between its new and old
            // corner.
            f->MoveBy(out[i].left - frames[i].left, out[i].top - frames[i].top, false);
        }
        f->ApplyToTarget(out[i]);
        selected[i]->ghost->SetFrameRect(f->frameRect());
    }
}

std::vector<Rect> LayoutEditor::targetRects() const {
    std::vector<Rect> out;
    for (const auto& e : elements_) {
        // A vanished target yields an empty rectangle instead of being skipped, so each index
        // still matches its element.
        out.push_back(e->target ? rectIn(frameParent, e->target) : Rect{});
    }
    return out;
}

void LayoutEditor::Finish() {
    // This must come first: the receiver reads targetRects(), which would be empty after the
    // clearing below.
    emit finishing(kind);
    for (auto& e : elements_) {
        if (e->selected) {
            deselectElement(*e);
        }
    }
    elements_.clear();
    activeIndex_ = -1;
    dragging_ = false;
    if (adjustTool_) {
        // The tool is only hidden, since its own quit command may be what is running this; the
        // next session replaces it.
        adjustTool_->hide();
    }
}

}  // namespace tavo::layout
