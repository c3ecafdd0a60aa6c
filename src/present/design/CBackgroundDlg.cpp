/*
 * Edits a level's background file, display mode and colour in copy_, which the caller owns. Browse
 * and ChooseColor store their choice in copy_ at once, while typed file text and the checked mode
 * stay in the controls until ReadControls collects them. OK collects and closes without assigning
 * level_; Apply collects, assigns the whole copy to level_ and hands the screen both the new and
 * the earlier state.
 */
#include "present/design/CBackgroundDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "present/design/Choosers.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"

namespace tavo::design {

CBackgroundDlg::CBackgroundDlg(GradeInfo& copy, GradeInfo& level, DesignScreen& screen,
                               QWidget* parent)
    : QDialog(parent), copy_(copy), level_(level), screen_(screen) {
    setWindowTitle("Background picture");
    setMinimumWidth(460);
    auto* box = new QVBoxLayout(this);

    auto* fileGroup = new QGroupBox("Background picture file", this);
    auto* fileRow = new QHBoxLayout(fileGroup);
    file_ = textEdit(1029, fromBytes(copy_.background.file), fileGroup);
    auto* browse = withId(new QPushButton("Browse...", fileGroup), 1030);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    box->addWidget(fileGroup);

    auto* modeGroup = new QGroupBox("Picture display", this);
    auto* modeRow = new QHBoxLayout(modeGroup);
    const char* names[3] = {"Tile", "Center", "Stretch"};
    for (int i = 0; i < 3; ++i) {
        modes_[i] = withId(new QRadioButton(names[i], modeGroup), 1031 + i);
        modeRow->addWidget(modes_[i]);
    }
    // A stored mode outside 0..2 selects the nearest button instead of indexing past modes_: 7
    // checks Stretch and -1 checks Tile. The next ReadControls then stores that in-range value.
    modes_[std::clamp(copy_.background.displayMode, 0, 2)]->setChecked(true);
    box->addWidget(modeGroup);

    auto* colourGroup = new QGroupBox("Background color", this);
    auto* colourRow = new QHBoxLayout(colourGroup);
    swatch_ = withId(new ColorSwatch(colourGroup), 1034);
    swatch_->setColor(toQColor(copy_.background.color));
    colourRow->addWidget(swatch_);
    colourRow->addStretch();
    box->addWidget(colourGroup);

    auto* buttons = new QDialogButtonBox(this);
    withId(buttons->addButton(QDialogButtonBox::Ok), 1);
    withId(buttons->addButton(QDialogButtonBox::Cancel), 2);
    auto* apply = withId(buttons->addButton(QDialogButtonBox::Apply), 4);
    box->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &CBackgroundDlg::Browse);
    connect(swatch_, &ColorSwatch::clicked, this, &CBackgroundDlg::ChooseColor);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBackgroundDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBackgroundDlg::reject);
    connect(apply, &QPushButton::clicked, this, &CBackgroundDlg::Apply);
    connect(file_, &QLineEdit::textChanged, this, &CBackgroundDlg::UpdateEnabling);
    // The file text was set before textChanged was connected, so the first enabling has to be done
    // by hand.
    UpdateEnabling();
}

// Runs at every change of the file text. The last four characters are compared in lower case, so
// "Intro.SWF" counts as a movie too. Disabled radio buttons keep their check mark, so the mode is
// still there when another file is entered.
void CBackgroundDlg::UpdateEnabling() {
    // A movie fills the screen itself: modes and colour do not apply.
    const bool movie = file_->text().right(4).toLower() == ".swf";
    for (QRadioButton* r : modes_) {
        r->setEnabled(!movie);
    }
    swatch_->setEnabled(!movie);
}

void CBackgroundDlg::Browse() {
    const QString chosen = choosers().openFile(this, file_->text(), kFilter);
    if (chosen.isEmpty()) {
        return;
    }
    copy_.background.file = toBytes(chosen);
    // setText emits textChanged, which runs UpdateEnabling for the chosen file.
    file_->setText(chosen);
}

void CBackgroundDlg::ChooseColor() {
    const auto chosen = choosers().color(this, swatch_->color());
    if (chosen && *chosen != swatch_->color()) {
        copy_.background.color = toColorRef(*chosen);
        swatch_->setColor(*chosen);
    }
}

// The button index is the stored mode, so names, ids and modes_ must keep the same order. Colour
// is not read here because ChooseColor has already put it into copy_.
void CBackgroundDlg::ReadControls() {
    for (int i = 0; i < 3; ++i) {
        if (modes_[i]->isChecked()) {
            copy_.background.displayMode = i;
        }
    }
    copy_.background.file = toBytes(file_->text());
}

void CBackgroundDlg::accept() {
    ReadControls();
    QDialog::accept();
}

void CBackgroundDlg::Apply() {
    ReadControls();
    // level_ is a reference to the live level, so its old state must be copied before the
    // assignment; otherwise applyLevel would get two equal levels.
    const GradeInfo before = level_;
    level_ = copy_;
    screen_.applyLevel(level_, before);
}

}  // namespace tavo::design
