/*
 * Edits the base settings of one prize level through a reference to the caller's object. fill()
 * copies the level into the widgets, the widgets hold all changes while the dialog is open, and
 * accept() writes them back only after every check has passed, so Cancel leaves the level as it
 * was. Meanwhile the on-screen count steers the stop options: each edit of that box, and its loss
 * of focus, goes through checkOnScreen to applyOnScreenStates.
 */
#include "settings/CLevelBaseDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "model/GradeInfo.h"
#include "platform/MessageService.h"
#include "settings/CContinuousDlg.h"
#include "settings/DialogUnits.h"
#include "settings/LevelRules.h"
#include "settings/PageStyle.h"

namespace tavo {

const char* const CLevelBaseDlg::kOnScreenMessage =
    "The quantity of winning numbers on the screen once time should not be ZERO or bigger than "
    "the quantity of winning numbers in this prize level.";

namespace {

// The validator limits typing to ten digits, with a leading minus unless unsignedOnly is set. It
// still lets through an empty box, a lone "-" in the signed form and 9999999999, which is why
// accept() checks each value again with readIntBox.
QLineEdit* numberBox(QWidget* parent, QRect rect, int value, bool unsignedOnly) {
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setGeometry(rect);
    const char* pattern = unsignedOnly ? "[0-9]{0,10}" : "-?[0-9]{0,10}";
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    return box;
}

QLabel* label(QWidget* parent, const char* text, QRect rect) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(rect);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// level is kept by reference and must outlive the dialog.
CLevelBaseDlg::CLevelBaseDlg(GradeInfo& level, bool defaultLevel, QWidget* parent)
    : QDialog(parent), level_(level) {
    setWindowTitle("The base settings of this prize level");
    useDialogFont(this);
    setFixedSize(duX(263), duY(252));

    label(this, "Prize level name:", duRect(7, 9, 80, 10));
    name_ = new QLineEdit(this);
    name_->setGeometry(duRect(90, 7, 166, 13));
    label(this, "The quantity of the winning numbers in this prize level:", duRect(7, 21, 200, 19));
    quantity_ = numberBox(this, duRect(210, 24, 46, 13), level.base.quantity, true);
    label(this, "The quantity of numbers on the screen:", duRect(7, 43, 200, 10));
    onScreen_ = numberBox(this, duRect(210, 41, 46, 13), level.base.onScreen, true);
    // The disabled boxes are still read by accept(), so a default level gets back the name and
    // quantity shown here.
    name_->setEnabled(!defaultLevel);
    quantity_->setEnabled(!defaultLevel);

    auto* stopGroup = new QGroupBox(this);
    stopGroup->setGeometry(duRect(7, 58, 249, 74));
    stopAll_ = new QRadioButton("Stop all numbers on the screen once time.", stopGroup);
    stopAll_->setGeometry(duRect(6, 6, 236, 11));
    stopOne_ = new QRadioButton("Stop one number on the screen once time.", stopGroup);
    stopOne_->setGeometry(duRect(6, 20, 236, 11));
    // All four radio buttons share stopGroup as parent and would otherwise exclude one another.
    // The two button groups split them, so picking a digit order does not uncheck the stop style.
    auto* stops = new QButtonGroup(this);
    stops->addButton(stopAll_);
    stops->addButton(stopOne_);
    digit_ = new QCheckBox("Stop a bit of a number once time.", stopGroup);
    digit_->setGeometry(duRect(18, 34, 220, 11));
    rightToLeft_ = new QRadioButton("From right to left.", stopGroup);
    rightToLeft_->setGeometry(duRect(30, 48, 100, 11));
    leftToRight_ = new QRadioButton("From left to right.", stopGroup);
    leftToRight_->setGeometry(duRect(30, 60, 100, 11));
    auto* orders = new QButtonGroup(this);
    orders->addButton(rightToLeft_);
    orders->addButton(leftToRight_);

    // The check box has no caption of its own because it cannot wrap text; the label beside it
    // can.
    pause_ = new QCheckBox(stopGroup->parentWidget());
    pause_->setGeometry(duRect(7, 137, 14, 11));
    label(this,
          "The prize draw will be paused when this prize level is finished. Restart tavo to "
          "enter the next prize level.",
          duRect(22, 136, 234, 20));

    autoDraw_ = new QCheckBox("Enable Auto Draw", this);
    autoDraw_->setGeometry(duRect(7, 162, 150, 11));
    label(this, "The interval time(ms):", duRect(18, 180, 170, 10));
    interval_ = numberBox(this, duRect(190, 178, 66, 13), level.base.autoInterval, false);
    label(this, "The showing time of winning numbers(ms): ", duRect(18, 197, 170, 10));
    showTime_ = numberBox(this, duRect(190, 195, 66, 13), level.base.showTime, false);

    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(duRect(70, 228, 50, 14));
    ok->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setGeometry(duRect(140, 228, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CLevelBaseDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Filled before the signals are connected, so loading the level does not run the handlers;
    // fill() sets the enabled states itself.
    fill();
    connect(digit_, &QCheckBox::toggled, this, &CLevelBaseDlg::followDigitBox);
    connect(autoDraw_, &QCheckBox::toggled, this, &CLevelBaseDlg::followAutoDraw);
    connect(onScreen_, &QLineEdit::textEdited, this, [this] { checkOnScreen(true); });
    // QLineEdit has no signal for every loss of focus, so eventFilter watches for it.
    onScreen_->installEventFilter(this);
}

void CLevelBaseDlg::fill() {
    name_->setText(QString::fromLocal8Bit(level_.base.name.c_str()));
    const StopControls stop = stopControlsOf(level_.takeStyle.stopStyle);
    (stop.allAtOnce ? stopAll_ : stopOne_)->setChecked(true);
    digit_->setChecked(stop.digitByDigit);
    (level_.takeStyle.digitOrder == 1 ? leftToRight_ : rightToLeft_)->setChecked(true);
    pause_->setChecked(level_.base.pauseAtEnd != 0);
    autoDraw_->setChecked(level_.base.autoDraw != 0);

    // One number on the screen rules out "stop all" and allows digit-by-digit stopping; any other
    // count does the reverse. The digit order is offered only when the digit box is also checked.
    const bool single = level_.base.onScreen == 1;
    stopAll_->setEnabled(!single);
    stopOne_->setEnabled(true);
    digit_->setEnabled(single);
    rightToLeft_->setEnabled(single && digit_->isChecked());
    leftToRight_->setEnabled(single && digit_->isChecked());
    followAutoDraw();
}

void CLevelBaseDlg::followDigitBox() {
    const bool on = digit_->isEnabled() && digit_->isChecked();
    rightToLeft_->setEnabled(on);
    leftToRight_->setEnabled(on);
}

void CLevelBaseDlg::followAutoDraw() {
    interval_->setEnabled(autoDraw_->isChecked());
    showTime_->setEnabled(autoDraw_->isChecked());
}

// textChanged tells an edit from a mere loss of focus. Changing the count from 1 to 5 unchecks the
// digit box, while just leaving a box that holds 5 only disables it.
void CLevelBaseDlg::applyOnScreenStates(int onScreen, bool textChanged) {
    if (onScreen == 1) {
        // Selected before stopAll_ is disabled, so the choice does not stay on a button the user
        // can no longer reach.
        stopOne_->setChecked(true);
        stopAll_->setEnabled(false);
        stopOne_->setEnabled(true);
        digit_->setEnabled(true);
        // Called directly because enabling the digit box does not emit toggled.
        followDigitBox();
        return;
    }
    stopAll_->setEnabled(true);
    stopOne_->setEnabled(true);
    if (textChanged) {
        digit_->setChecked(false);
    }
    digit_->setEnabled(false);
    rightToLeft_->setEnabled(false);
    leftToRight_->setEnabled(false);
}

// Both values are written even on failure, when a box without a number yields 0, so callers must
// test the result first.
bool CLevelBaseDlg::currentNumbers(long long& quantity, long long& onScreen) const {
    bool okQuantity = false;
    bool okOnScreen = false;
    quantity = quantity_->text().toLongLong(&okQuantity);
    onScreen = onScreen_->text().toLongLong(&okOnScreen);
    return okQuantity && okOnScreen;
}

// Selecting the text lets the next key press replace the refused number.
void CLevelBaseDlg::showOnScreenMessage() {
    showMessage(kOnScreenMessage, MsgButtons::Ok, MsgIcon::Warning);
    onScreen_->setFocus();
    onScreen_->selectAll();
}

// Runs on each text change of the on-screen box and when it loses the focus. A box that holds
// no number yet is left alone here; OK refuses it.
void CLevelBaseDlg::checkOnScreen(bool textChanged) {
    long long quantity = 0;
    long long onScreen = 0;
    if (!currentNumbers(quantity, onScreen)) {
        return;
    }
    // Clicking Cancel moves the focus there first, so leaving the dialog that way brings no
    // warning. The warning comes once per dialog; after that a bad count passes on to the option
    // states, and accept() is what refuses it.
    if (!onScreenFits(onScreen, quantity) && QApplication::focusWidget() != cancel_ &&
        !messageShown_) {
        // Set before the message opens: the message box can take the focus from the edit box,
        // which would run this check again and stack a second message.
        messageShown_ = true;
        showOnScreenMessage();
        return;
    }
    applyOnScreenStates(static_cast<int>(onScreen), textChanged);
}

bool CLevelBaseDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == onScreen_ && event->type() == QEvent::FocusOut) {
        checkOnScreen(false);
    }
    // The event is only observed; passing it on lets the edit box handle its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// Each box is read into a local first, so a refusal at any point leaves the level unchanged. The
// two time boxes must hold valid numbers even while automatic drawing is off, and negative times
// are accepted.
void CLevelBaseDlg::accept() {
    std::int64_t quantity = 0;
    std::int64_t onScreen = 0;
    std::int64_t interval = level_.base.autoInterval;
    std::int64_t showTime = level_.base.showTime;
    if (!readIntBox(quantity_, "The quantity of the winning numbers", 0, INT32_MAX, quantity) ||
        !readIntBox(onScreen_, "The quantity of numbers on the screen", 0, INT32_MAX, onScreen) ||
        !readIntBox(interval_, "The interval time(ms)", INT32_MIN, INT32_MAX, interval) ||
        !readIntBox(showTime_, "The showing time of winning numbers(ms)", INT32_MIN, INT32_MAX,
                    showTime)) {
        return;
    }
    // readIntBox looks at one box at a time; this compares the two. A quantity of 3 with 5 on the
    // screen is refused, and so is 0 on the screen.
    if (!onScreenFits(onScreen, quantity)) {
        showOnScreenMessage();
        return;
    }
    GradeBase& base = level_.base;
    base.name = name_->text().toLocal8Bit().toStdString();
    base.quantity = static_cast<int>(quantity);
    base.onScreen = static_cast<int>(onScreen);
    base.pauseAtEnd = pause_->isChecked() ? 1 : 0;
    base.autoDraw = autoDraw_->isChecked() ? 1 : 0;
    base.autoInterval = static_cast<int>(interval);
    base.showTime = static_cast<int>(showTime);
    // Packs the two controls into the single stopStyle value that fill() took apart with
    // stopControlsOf.
    level_.takeStyle.stopStyle = stopStyleOf({stopAll_->isChecked(), digit_->isChecked()});
    level_.takeStyle.digitOrder = leftToRight_->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace tavo
