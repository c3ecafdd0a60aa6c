/*
 * Edits which digit positions are masked and the text that stands for them. The strip shows one
 * box per position and the dialog reads those boxes back on OK, while Cancel leaves the level
 * unchanged by this dialog. The text is kept apart from the boxes: an empty mask text means the
 * option is off, so no separate flag is stored. Controls are placed by hand in resizeEvent.
 */
#include "present/design/CMaskDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "present/design/CSymbolStrip.h"
#include "present/design/DesignScreen.h"
#include "present/design/DialogParts.h"

namespace tavo::design {

CMaskDlg::CMaskDlg(TavoStatus& status, GradeInfo& level, const QString& symbolFile, QWidget* parent)
    : QDialog(parent), status_(status), level_(level) {
    setWindowTitle("Set the mask bit");
    // The dialog is still hidden, so Qt delivers the resize event when it is shown, by which time
    // the strip and buttons used in resizeEvent exist.
    resize(640, 420);
    auto* note = new QLabel(
        "The symbols list below represent the number bits on the screen. If you check the "
        "\"mask\" under a symbol on, this bit will be masked when a winning number is pulled "
        "out.",
        this);
    note->setWordWrap(true);
    note->setGeometry(10, 8, 620, 56);
    strip_ = new CSymbolStrip(StripMode::Mask, symbolFile, this, &status_, &level_);

    useText_ = withId(new QCheckBox("On the bulletin board, use", this), 1041);
    text_ = textEdit(1054, QString(), this);
    after_ = new QLabel("to represent the mask bit.", this);
    auto* ok = withId(new QPushButton("OK", this), 1);
    auto* cancel = withId(new QPushButton("Cancel", this), 2);
    ok->setDefault(true);
    // clicked, not toggled: setChecked below must not run UseTextToggled, which would replace the
    // stored text with "X".
    connect(useText_, &QCheckBox::clicked, this, &CMaskDlg::UseTextToggled);
    connect(ok, &QPushButton::clicked, this, &CMaskDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CMaskDlg::reject);

    const bool hasText = !level_.mask.maskText.empty();
    useText_->setChecked(hasText);
    text_->setText(hasText ? fromBytes(level_.mask.maskText) : QString());
    text_->setEnabled(hasText);
}

// The strip takes what is left between the note and 85 pixels at the bottom. At 640 by 420 it is
// 620 by 265 from y 70, the text row is at 345 and the buttons are at 382.
void CMaskDlg::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    strip_->setGeometry(10, 70, w - 20, h - 70 - 85);
    const int row = h - 75;
    // As wide as their texts in the font in use, so no label is cut.
    const int boxWidth = useText_->sizeHint().width();
    useText_->setGeometry(10, row, boxWidth, 24);
    text_->setGeometry(15 + boxWidth, row, 60, 24);
    after_->setGeometry(82 + boxWidth, row, after_->sizeHint().width(), 24);
    // Found by object name, so this depends on withId naming the buttons after their ids 1 and 2.
    findChild<QPushButton*>("1")->setGeometry(w - 190, h - 38, 85, 28);
    findChild<QPushButton*>("2")->setGeometry(w - 95, h - 38, 85, 28);
}

// Ticking starts with "X" and unticking clears the field; either way the previous text is
// overwritten.
void CMaskDlg::UseTextToggled(bool on) {
    text_->setText(on ? "X" : "");
    text_->setEnabled(on);
}

void CMaskDlg::accept() {
    // Without its boxes (the symbol movie could not be read) the strip knows nothing of the
    // masks: keep them rather than clearing every position.
    const int digits = status_.numberBase.digitCount;
    if (strip_->cellCount() == digits) {
        // The bits are added in position order, so the list must be emptied first. With four
        // digits and positions 1 and 3 checked it becomes 0, 1, 0, 1.
        level_.mask.RemoveAll();
        for (int i = 0; i < digits; ++i) {
            level_.mask.AddMaskBit(strip_->isMaskChecked(i) ? 1 : 0);
        }
    }
    // Stored even if the strip had no boxes. An unticked option has left the field empty, which
    // reads as off at the next opening.
    level_.mask.maskText = toBytes(text_->text());
    QDialog::accept();
}

}  // namespace tavo::design
