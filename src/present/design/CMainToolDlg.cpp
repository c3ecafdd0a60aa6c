/*
 * Shows the design tool bar in a small window on top and turns its selector into a choice of
 * level. The selector lists the levels in an order of its own, and SelectEntry maps an entry back
 * to a level, remembers it and passes it to the selectLevel_ callback. Button commands are passed
 * on unchanged as a signal. Closing is only a request, posted to the owner.
 */
#include "present/design/CMainToolDlg.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "model/TavoStatus.h"
#include "platform/Messages.h"
#include "present/design/DesignScreen.h"
#include "present/design/LevelEntries.h"

namespace tavo::design {

CMainToolDlg::CMainToolDlg(TavoStatus& status, QWidget* owner,
                           std::function<void(GradeInfo&)> selectLevel)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      status_(status),
      selectLevel_(std::move(selectLevel)),
      toolBar_(new CLevelToolBar(this)) {
    setObjectName("mainTool");
    setWindowTitle("Main tool");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(40, 40));
    toolBar_->addSeparator();
    toolBar_->addButton(ID_BASE_SETTINGS, "Base settings");
    toolBar_->addButton(ID_BACKGROUND_OPTIONS, "Background picture options");
    toolBar_->addButton(ID_ROLLING_SYMBOL_SETTINGS, "Rolling symbol settings");
    toolBar_->addSeparator();
    toolBar_->addButton(ID_BANNER_OPTIONS, "Banner options");
    toolBar_->addButton(ID_BOARD_OPTIONS, "Bulletin board options");
    toolBar_->addButton(ID_SOUND_OPTIONS, "Sound options");
    toolBar_->addButton(ID_MASK_OPTIONS, "Symbol bit mask options");
    toolBar_->addButton(ID_LEAVE_DESIGN_MODE, "Quit");
    // selector() is null until this call, so it must come before the connection and fillSelector.
    // It also has to precede SetImageLists: tile 0 belongs to the selector's place and tile 1 to
    // "Base settings".
    toolBar_->AddLevelSelector(ID_LEVEL_SELECTOR, 150, 100);
    // A tool without pictures still carries its commands.
    toolBar_->SetImageLists(40, ":/tavo/art/MainTool.bmp", ":/tavo/art/MainTool.bmp",
                            ":/tavo/art/MainToolGrey.bmp");
    connect(toolBar_, &CImageToolBar::commandTriggered, this, &CMainToolDlg::commandTriggered);
    // Only a confirmed choice selects, not every highlighted entry.
    connect(selector(), &QComboBox::activated, this, &CMainToolDlg::SelectEntry);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 0, 0);
    box->addWidget(toolBar_);
    box->setSizeConstraint(QLayout::SetFixedSize);
    fillSelector();
}

// Level 0 goes last: with lastLevelIndex 3 and four levels, entries 0 to 2 are levels 1 to 3 and
// entry 3 is level 0. SelectEntry relies on levelIndexOfEntry to undo exactly this order, so the
// two must change together. The loop also stops at the end of levels if lastLevelIndex is larger.
void CMainToolDlg::fillSelector() {
    QComboBox* list = selector();
    for (int i = 1; i <= status_.lastLevelIndex && i < int(status_.levels.size()); ++i) {
        list->addItem(fromBytes(status_.levels[i]->base.name));
    }
    if (!status_.levels.empty()) {
        list->addItem(fromBytes(status_.levels[0]->base.name));
    }
    // A combo box selects its first item by itself when filled. Clearing that matches level_,
    // which is null until the user chooses.
    list->setCurrentIndex(-1);
}

void CMainToolDlg::SelectEntry(int entry) {
    const int index = levelIndexOfEntry(entry, status_.lastLevelIndex);
    if (index < 0 || index >= int(status_.levels.size())) {
        return;
    }
    // Set before the callback, so level() already returns the new level while selectLevel_ runs.
    level_ = status_.levels[index].get();
    selectLevel_(*level_);
    // Brings the list in line when the call came from code rather than the user. setCurrentIndex
    // does not emit activated, so this does not lead back here.
    selector()->setCurrentIndex(entry);
}

void CMainToolDlg::setLevelSelectionEnabled(bool enabled) {
    selector()->setEnabled(enabled);
    toolBar_->enableButton(ID_ROLLING_SYMBOL_SETTINGS, enabled);
}

void CMainToolDlg::closeEvent(QCloseEvent* event) {
    // The draw screen destroys the tool when it leaves design mode.
    event->ignore();
    // The event is already ignored, so without an owner a close request has no effect at all.
    if (parentWidget()) {
        postMessage(parentWidget(), UM_DESIGN_CLOSED);
    }
}

}  // namespace tavo::design
