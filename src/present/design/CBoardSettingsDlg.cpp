/*
 * Runs the four board pages over one working record and moves the result into the level. The pages
 * save into a temporary record first, and only a complete success reaches working_ and then
 * level_.notify, so a rejected entry leaves both as they were. Mouse placing is bracketed by
 * SaveForDesign, which gives the level the current values, and ReloadFromLevel, which takes the
 * placed ones back. Cancel writes backup_ over the level's record, including anything handed over
 * for placing.
 */
#include "present/design/CBoardSettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "present/design/BoardPages.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"

namespace tavo::design {

CBoardSettingsDlg::CBoardSettingsDlg(GradeInfo& level, DesignScreen& screen, QWidget* parent)
    : QDialog(parent), level_(level), screen_(screen) {
    setWindowTitle("Bulletin board");
    setModal(false);
    // An empty title takes the level's name, in the level itself.
    if (level_.notify.title.empty()) {
        level_.notify.title = level_.base.name;
    }
    // Two pages are built on this object. Later saves assign into it rather than replace the
    // pointer, so a reference to it stays valid.
    working_ = std::make_unique<LotteryNotify>(level_.notify);

    auto* box = new QVBoxLayout(this);
    enable_ = withId(new QCheckBox("Enable bulletin board in this prize level.", this), 1112);
    box->addWidget(enable_);
    tabs_ = new QTabWidget(this);
    showPage_ = new CBoardShowPage(tabs_);
    shapePage_ = new CBoardShapePage(*working_, screen_.programDir(), tabs_);
    numbersPage_ = new CBoardNumbersPage(*working_, tabs_);
    positionPage_ = new CBoardPositionPage(tabs_);
    tabs_->addTab(showPage_, "How to show");
    tabs_->addTab(shapePage_, "Shape");
    tabs_->addTab(numbersPage_, "How to show winning numbers");
    tabs_->addTab(positionPage_, "Size and Position");
    box->addWidget(tabs_, 1);
    auto* buttons = new QDialogButtonBox(this);
    withId(buttons->addButton(QDialogButtonBox::Ok), 1);
    withId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    box->addWidget(buttons);

    showPage_->Start(*working_);
    shapePage_->Start();
    numbersPage_->Start();
    positionPage_->Start(*working_);
    tabs_->setCurrentIndex(0);
    enable_->setChecked(level_.notify.enabled != 0);
    // The check box is connected through clicked, which setChecked does not emit, so the pages get
    // their first state from this call.
    EnableToggled(enable_->isChecked());
    // Taken after the empty title was filled in, so Cancel keeps the level's name as title.
    backup_ = std::make_unique<LotteryNotify>(level_.notify);

    connect(enable_, &QCheckBox::clicked, this, &CBoardSettingsDlg::EnableToggled);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBoardSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBoardSettingsDlg::reject);
    connect(positionPage_->boardDesign(), &QPushButton::clicked, this, [this] {
        if (SaveForDesign()) {
            screen_.startBoardPlacing();
        }
    });
    connect(positionPage_->numbersDesign(), &QPushButton::clicked, this, [this] {
        if (SaveForDesign()) {
            screen_.startNumbersAreaPlacing();
        }
    });
    resize(560, 470);
}

CBoardSettingsDlg::~CBoardSettingsDlg() = default;

// Besides the tab widget, each page is switched on its own. Switching off does not discard page
// values: SavePages still reads them.
void CBoardSettingsDlg::EnableToggled(bool on) {
    tabs_->setCurrentIndex(0);
    tabs_->setEnabled(on);
    for (int i = 0; i < tabs_->count(); ++i) {
        tabs_->widget(i)->setEnabled(on);
    }
    showPage_->SetBoardEnabled(on);
}

// Stops at the first page that refuses, which can leave into partly filled; callers therefore pass
// a temporary record. The width test looks at working_, not at into: width 0 skips the position
// page, while width 400 saves it.
bool CBoardSettingsDlg::SavePages(LotteryNotify& into) const {
    if (!shapePage_->Save(into) || !numbersPage_->Save(into)) {
        return false;
    }
    // After a new shape picture the rectangles are zero: the next rebuild derives them from
    // the picture, so the page's old values must not come back.
    if (working_->boardRect.width() != 0 && !positionPage_->Save(into)) {
        return false;
    }
    return showPage_->Save(into);
}

bool CBoardSettingsDlg::SaveForDesign() {
    LotteryNotify edited = *working_;
    if (!SavePages(edited)) {
        return false;
    }
    *working_ = edited;
    level_.notify = *working_;
    // Must follow the assignment above, which brings along the enabled value of working_. The
    // check box is recorded in the level only, not in working_.
    level_.notify.enabled = enable_->isChecked() ? 1 : 0;
    return true;
}

// Only the position page is filled again; the other pages are not restarted, so entries in them
// are not reset here.
void CBoardSettingsDlg::ReloadFromLevel() {
    *working_ = level_.notify;
    positionPage_->Start(*working_);
}

void CBoardSettingsDlg::accept() {
    LotteryNotify edited = *working_;
    if (!SavePages(edited)) {
        return;  // the message has been shown; the dialog stays open
    }
    *working_ = edited;
    level_.notify = *working_;
    level_.notify.enabled = enable_->isChecked() ? 1 : 0;
    Close();
}

// The whole record goes back, so a board moved by mouse while the dialog was open returns to its
// place from when it opened.
void CBoardSettingsDlg::reject() {
    level_.notify = *backup_;
    Close();
}

// The flag makes a second OK, Cancel or Esc do nothing, so the draw screen is enabled and the
// message posted once.
void CBoardSettingsDlg::Close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    screen_.setDrawScreenEnabled(true);
    hide();
    postMessage(screen_.messageTarget(), UM_BOARD_SETTINGS_CLOSED);
}

}  // namespace tavo::design
