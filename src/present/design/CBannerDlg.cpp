/*
 * Edits a level's banner through a private copy and a set of fields. Save is the one route from
 * the fields into the level: Apply, VisualDesign and accept go through it, and it changes nothing
 * if a number is rejected. Apply and VisualDesign also pass the screen a snapshot taken before
 * saving. Mouse placing comes back through SetPlacedRect, which fills the fields only, so a later
 * Save is needed to store them from here. Both ways out end in Close, which hides the dialog and
 * posts the result.
 */
#include "present/design/CBannerDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "present/design/Choosers.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"

namespace tavo::design {

CBannerDlg::CBannerDlg(GradeInfo& level, DesignScreen& screen, QWidget* parent)
    : QDialog(parent), level_(level), screen_(screen), copy_(level.banner) {
    setWindowTitle("Banner");
    setMinimumWidth(420);
    setModal(false);
    // The copy takes the file name in its displayed form, and Save writes the field's text back,
    // so the level receives this form even if the user leaves the field alone.
    copy_.file = toBytes(shownFileName(screen_.programDir(), copy_.file));
    auto* box = new QVBoxLayout(this);

    auto* fileGroup = new QGroupBox("The banner file(*.swf)", this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    file_ = textEdit(1029, fromBytes(copy_.file), fileGroup);
    browse_ = withId(new QPushButton("Browse...", fileGroup), 1030);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    box->addWidget(fileGroup);

    auto* placeGroup = new QGroupBox("Position and Size", this);
    auto* form = new QFormLayout(placeGroup);
    const RECT& r = copy_.rect;
    // The record holds edges but the user edits a size, so right and bottom are turned into width
    // and height here and back again in Save.
    const int values[4] = {r.left, r.top, r.width(), r.height()};
    const int ids[4] = {1051, 1059, 1064, 1069};
    const char* labels[4] = {"The x:", "The y:", "The width:", "The height:"};
    for (int i = 0; i < 4; ++i) {
        fields_[i] = digitsEdit(ids[i], values[i], placeGroup);
        form->addRow(labels[i], fields_[i]);
    }
    visual_ = withId(new QPushButton("Visual design", placeGroup), 1093);
    form->addRow(visual_);
    box->addWidget(placeGroup);

    auto* optionGroup = new QGroupBox("Options", this);
    auto* optionRow = new QHBoxLayout(optionGroup);
    show_ = withId(new QCheckBox("Show banner in this prize level.", optionGroup), 1133);
    optionRow->addWidget(show_);
    box->addWidget(optionGroup);

    auto* buttons = new QDialogButtonBox(this);
    withId(buttons->addButton(QDialogButtonBox::Ok), 1);
    withId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    auto* apply = withId(buttons->addButton(QDialogButtonBox::Apply), 4);
    box->addWidget(buttons);

    connect(browse_, &QPushButton::clicked, this, &CBannerDlg::Browse);
    connect(visual_, &QPushButton::clicked, this, &CBannerDlg::VisualDesign);
    connect(show_, &QCheckBox::toggled, this, &CBannerDlg::ShowToggled);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBannerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBannerDlg::reject);
    connect(apply, &QPushButton::clicked, this, &CBannerDlg::Apply);

    show_->setChecked(copy_.show != 0);
    // setChecked emits toggled only on a change. A new check box is already unchecked, so with
    // show at 0 no signal comes and the fields would stay enabled without this call.
    ShowToggled(copy_.show != 0);
}

void CBannerDlg::ShowToggled(bool on) {
    file_->setEnabled(on);
    browse_->setEnabled(on);
    for (QLineEdit* f : fields_) {
        f->setEnabled(on);
    }
    visual_->setEnabled(on);
}

void CBannerDlg::Browse() {
    const QString chosen = choosers().openFile(this, fromBytes(copy_.file), kFilter);
    if (!chosen.isEmpty()) {
        copy_.file = toBytes(chosen);
        file_->setText(chosen);
    }
}

// Reads all four numbers before touching copy_ or level_, so a rejected field returns false with
// both unchanged.
bool CBannerDlg::Save() {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = readInt(fields_[i], 0, kMaxScreenCoordinate);
        if (!n) {
            return false;
        }
        v[i] = *n;
    }
    copy_.file = toBytes(file_->text());
    // Position and size become edges: x 100, y 50, width 300 and height 80 give left 100, top 50,
    // right 400 and bottom 130.
    copy_.rect = RECT{v[0], v[1], v[0] + v[2], v[1] + v[3]};
    copy_.show = show_->isChecked() ? 1 : 0;
    level_.banner = copy_;
    return true;
}

void CBannerDlg::Apply() {
    // Must be taken before Save, which overwrites level_.banner.
    const GradeInfo snapshot = level_;
    if (Save()) {
        screen_.applyLevel(level_, snapshot);
    }
}

// Placing starts from the level, not from the fields, so they are saved and applied first; an
// invalid number stops before placing begins.
void CBannerDlg::VisualDesign() {
    const GradeInfo snapshot = level_;
    if (!Save()) {
        return;
    }
    screen_.applyLevel(level_, snapshot);
    screen_.startBannerPlacing();
}

// Writes the placed values as text in the order of fields_. The check box follows the level, and
// if that changes it, ShowToggled enables or disables the fields as well.
void CBannerDlg::SetPlacedRect(int x, int y, int width, int height) {
    const int v[4] = {x, y, width, height};
    for (int i = 0; i < 4; ++i) {
        fields_[i]->setText(QString::number(v[i]));
    }
    show_->setChecked(level_.banner.show != 0);
}

// closed_ is never reset, so one dialog object posts at most one closing message, whichever of OK,
// Cancel or Esc comes first.
void CBannerDlg::Close(int result) {
    if (closed_) {
        return;
    }
    closed_ = true;
    hide();
    postMessage(screen_.messageTarget(), UM_BANNER_SETTINGS_CLOSED, result);
}

void CBannerDlg::accept() {
    if (Save()) {
        Close(1);
    }
}

// Esc and the window's close button also arrive here through QDialog. Nothing is rolled back: what
// Apply or VisualDesign wrote stays in the level.
void CBannerDlg::reject() {
    Close(0);
}

}  // namespace tavo::design
