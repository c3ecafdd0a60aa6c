/*
 * Edits the program options and the accelerators of the draw commands. Choices of key or modifier
 * pass through SetCommandKey, which checks them and writes them to status_.options at once; the
 * check boxes, mouse mode and start character stay in the widgets until ApplyOptions copies them.
 * ShowOptions works the other way and refills the widgets from the status. modifier_ is the
 * modifier of the command on show, and the three radio buttons only mirror it.
 */
#include "settings/COtherOptionsPage.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "model/Paths.h"
#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "settings/AccelKeys.h"
#include "settings/DialogUnits.h"
#include "settings/PageStyle.h"

namespace tavo {

const char* const COtherOptionsPage::kKeyUsedMessage =
    "This key was used! Please choose another one!";

namespace {

QGroupBox* group(QWidget* parent, const char* title, QRect rect) {
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(rect);
    return box;
}

// Geometry given in page dialog units, placed inside a group box.
QRect inGroup(const QGroupBox* box, int x, int y, int w, int h) {
    // The box must have its geometry by now, since its corner is subtracted. A control at (14, 24)
    // in a box at (7, 8) ends up about 7 units right of and 16 units below the box's corner.
    return duRect(x, y, w, h).translated(-box->geometry().topLeft());
}

}  // namespace

// An empty readChars is replaced by readSymbolChars, so readChars_ can be called untested.
// keysChanged_ may stay empty and is tested before each call.
COtherOptionsPage::COtherOptionsPage(TavoStatus& status, std::function<void()> keysChanged,
                                     QWidget* parent, SymbolCharsReader readChars)
    : QWidget(parent),
      status_(status),
      keysChanged_(std::move(keysChanged)),
      readChars_(readChars ? std::move(readChars) : SymbolCharsReader(readSymbolChars)) {
    paintPageWhite(this);

    QGroupBox* start = group(this, "When start the program", duRect(7, 8, 276, 40));
    startStop_ = new QCheckBox("Stop all symbols on the screen to", start);
    startStop_->setGeometry(inGroup(start, 14, 24, 152, 12));
    startChar_ = new QComboBox(start);
    startChar_->setGeometry(inGroup(start, 168, 23, 36, 14));
    (new QLabel(" when start up.", start))->setGeometry(inGroup(start, 206, 25, 68, 10));

    QGroupBox* buttons = group(this, "Buttons", duRect(7, 62, 276, 40));
    showButtons_ = new QCheckBox("Show buttons on screen.", buttons);
    showButtons_->setGeometry(inGroup(buttons, 17, 82, 200, 12));

    QGroupBox* controls = group(this, "Controls", duRect(7, 112, 276, 88));
    mouseControl_ = new QCheckBox("Activate the mouse control.", controls);
    mouseControl_->setGeometry(inGroup(controls, 14, 128, 200, 12));
    const char* modeTexts[] = {"Only use the mouse to draw numbers.",
                               "Only use the mouse to restart symbols.", "The all."};
    const int modeY[] = {144, 160, 176};
    mouseModeGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        mouseModes_[i] = new QRadioButton(modeTexts[i], controls);
        mouseModes_[i]->setGeometry(inGroup(controls, 30, modeY[i], 240, 12));
        // The ids 0 to 2 are the values of options.mouseMode, which lets ApplyOptions store
        // checkedId() directly.
        mouseModeGroup_->addButton(mouseModes_[i], i);
    }

    QGroupBox* accel = group(this, "Accelerators", duRect(7, 208, 276, 66));
    commands_ = new QComboBox(accel);
    commands_->setGeometry(inGroup(accel, 14, 238, 150, 14));
    for (const std::string& text : accelCommandTexts()) {
        commands_->addItem(QString::fromStdString(text));
    }
    const char* modifierTexts[] = {"Ctrl", "Shift", "Alt"};
    const int modifierY[] = {224, 238, 252};
    for (int i = 0; i < 3; ++i) {
        modifiers_[i] = new QRadioButton(modifierTexts[i], accel);
        // Radio buttons with the same parent exclude each other by default, and a checked one
        // could then not be cleared by a click. showModifier keeps at most one checked instead.
        modifiers_[i]->setAutoExclusive(false);
        modifiers_[i]->setGeometry(inGroup(accel, 173, modifierY[i], 36, 12));
        // clicked comes from the user only; setChecked in showModifier would emit toggled and lead
        // back here.
        connect(modifiers_[i], &QRadioButton::clicked, this, [this, i] { onModifierClicked(i); });
    }
    (new QLabel("+", accel))->setGeometry(inGroup(accel, 212, 240, 8, 10));
    keys_ = new QComboBox(accel);
    keys_->setGeometry(inGroup(accel, 223, 238, 52, 14));
    // Both lists are worked with the mouse only.
    for (QComboBox* list : {commands_, keys_}) {
        // eventFilter compares against both lists and their views, so the filters go on only after
        // commands_ and keys_ exist.
        list->installEventFilter(this);
        list->view()->installEventFilter(this);
    }

    connect(mouseControl_, &QCheckBox::toggled, this, [this](bool on) {
        for (QRadioButton* radio : mouseModes_) {
            radio->setEnabled(on);
        }
    });
    connect(startStop_, &QCheckBox::toggled, startChar_, &QComboBox::setEnabled);
    // activated is emitted for the user's choices, not for setCurrentIndex or refilling, so
    // showing a command never stores a key.
    connect(commands_, &QComboBox::activated, this, &COtherOptionsPage::ShowCommandKey);
    connect(keys_, &QComboBox::activated, this, &COtherOptionsPage::SetCommandKey);

    ShowOptions();
}

void COtherOptionsPage::ShowOptions() {
    // The values, then the keys of the first command, then the character list.
    const OtherOption& options = status_.options;
    startStop_->setChecked(options.startStop != 0);
    showButtons_->setChecked(options.showButtons != 0);
    mouseControl_->setChecked(options.mouseControl != 0);
    // Not exclusive meanwhile, so that a mode out of range leaves none checked.
    mouseModeGroup_->setExclusive(false);
    for (int i = 0; i < 3; ++i) {
        mouseModes_[i]->setChecked(options.mouseMode == i);
        // Set directly as well, because toggled is not emitted when the box already had this
        // state.
        mouseModes_[i]->setEnabled(mouseControl_->isChecked());
    }
    mouseModeGroup_->setExclusive(true);
    startChar_->setEnabled(startStop_->isChecked());
    // This does not emit activated, so the keys have to be shown by an explicit call.
    commands_->setCurrentIndex(0);
    ShowCommandKey();
    // The edits above reach the options on Close even when the movie cannot be read; only
    // the start-up character then stays as it was.
    changed_ = true;
    fillCharacters();
}

void COtherOptionsPage::fillCharacters() {
    startChar_->clear();
    // The conditional makes a temporary string, and the reference keeps it alive to the end of the
    // method.
    const std::string& file =
        status_.levels.empty() ? std::string() : status_.levels[0]->symbol.file;
    // Without a result the list stays empty, and its index of -1 tells ApplyOptions to keep the
    // stored character.
    const std::optional<std::string> chars = readChars_(ResolveFilePath(status_.programDir, file));
    if (!chars) {
        showMessage("Incompatible symbol file!", MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    for (char c : *chars) {
        // The character itself travels as item data, so ApplyOptions needs no conversion back from
        // the shown text.
        startChar_->addItem(QString::fromLocal8Bit(&c, 1), QVariant(static_cast<int>(c)));
        // If no character matches, the combo box stays on its first item; if several do, the last
        // one is selected.
        if (c == status_.options.startChar) {
            startChar_->setCurrentIndex(startChar_->count() - 1);
        }
    }
}

int COtherOptionsPage::command() const {
    return commands_->currentIndex();
}

void COtherOptionsPage::setModifiersEnabled(bool enabled) {
    for (QRadioButton* radio : modifiers_) {
        radio->setEnabled(enabled);
    }
}

void COtherOptionsPage::showModifier() {
    for (int i = 0; i < 3; ++i) {
        // A modifier_ outside 0 to 2 clears all three.
        modifiers_[i]->setChecked(modifier_ == i);
    }
}

// Loads the key list and modifier of the chosen command from the stored entry. The index in
// commands_ is also the index in options.accel, so both must keep the same order.
void COtherOptionsPage::ShowCommandKey() {
    const int item = command();
    if (item < 0) {
        return;
    }
    keys_->clear();
    for (const KeyItem& key : keyItemsFor(item)) {
        keys_->addItem(QString::fromStdString(key.text), QVariant(key.key));
    }
    const ACCEL& entry = status_.options.accel[item];
    modifier_ = modifierOf(entry.fVirt);
    setModifiersEnabled(keyTakesModifier(entry.key));
    const int shown = keys_->findData(QVariant(entry.key));
    // A stored key missing from the list leaves the first item showing; the entry itself is not
    // changed.
    if (shown >= 0) {
        keys_->setCurrentIndex(shown);
    }
    showModifier();
}

// Stores the key and modifier on show for the current command. The widgets are brought up to date
// before the check, so after a refusal they show the refused choice while the stored entry keeps
// the old one.
void COtherOptionsPage::SetCommandKey() {
    const int item = command();
    if (item < 0 || keys_->currentIndex() < 0) {
        return;
    }
    const auto key = static_cast<std::uint16_t>(keys_->currentData().toUInt());
    // A key that takes no modifier drops the one chosen before, so it is not stored with the key.
    if (!keyTakesModifier(key)) {
        modifier_ = ModNone;
    }
    setModifiersEnabled(keyTakesModifier(key));
    showModifier();

    // Only keys are collected, not modifiers: a key used with Ctrl by one command is refused with
    // Alt for another. The positions match the commands, which lets the check leave out the
    // command's own entry.
    std::vector<std::uint16_t> used;
    for (const ACCEL& entry : status_.options.accel) {
        used.push_back(entry.key);
    }
    if (keyUsedElsewhere(used, item, key) >= 0) {
        showMessage(kKeyUsedMessage, MsgButtons::Ok, MsgIcon::Warning);
        keys_->showPopup();
        return;
    }
    ACCEL& entry = status_.options.accel[item];
    entry.key = key;
    entry.fVirt = fVirtFor(modifier_);
    if (keysChanged_) {
        keysChanged_();
    }
}

void COtherOptionsPage::onModifierClicked(int modifier) {
    // A click on the active modifier switches it off: with modifier_ at 1, clicking 1 gives
    // ModNone, and clicking 2 gives 2.
    modifier_ = modifier_ == modifier ? ModNone : modifier;
    showModifier();
    SetCommandKey();
}

bool COtherOptionsPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool key =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    // An open popup receives keys in its view, so the views are tested too. Returning true
    // swallows the event, while mouse events pass on.
    if (key && (watched == commands_ || watched == keys_ || watched == commands_->view() ||
                watched == keys_->view())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void COtherOptionsPage::ApplyOptions() {
    OtherOption& options = status_.options;
    options.mouseControl = mouseControl_->isChecked() ? 1 : 0;
    options.showButtons = showButtons_->isChecked() ? 1 : 0;
    options.startStop = startStop_->isChecked() ? 1 : 0;
    // No button is checked when the loaded mode was out of range, and that mode is then kept.
    if (mouseModeGroup_->checkedId() >= 0) {
        options.mouseMode = mouseModeGroup_->checkedId();
    }
    if (startChar_->currentIndex() >= 0) {
        options.startChar = static_cast<char>(startChar_->currentData().toInt());
    }
}

}  // namespace tavo
