#pragma once
// The other options page: the start-up stop character, the on-screen buttons, mouse control and
// the keys of the five draw screen commands. Keys go into the options the moment they are
// chosen; everything else waits for ApplyOptions, which only the Close button calls.

#include <QWidget>
#include <functional>

#include "settings/SymbolChars.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace tavo {

class TavoStatus;

class COtherOptionsPage : public QWidget {
    Q_OBJECT
public:
    static const char* const kKeyUsedMessage;

    // keysChanged (may be null) runs after every accepted key change; readChars reads the
    // character list of the default level's symbol movie (null: the movie player).
    COtherOptionsPage(TavoStatus& status, std::function<void()> keysChanged, QWidget* parent,
                      SymbolCharsReader readChars = {});

    bool changed() const { return changed_; }
    // Shows the options of the draw status, as at opening (again after a scheme was loaded).
    void ShowOptions();
    void ApplyOptions();

    void ShowCommandKey();
    void SetCommandKey();

    QCheckBox* startStopBox() const { return startStop_; }
    QComboBox* startCharList() const { return startChar_; }
    QCheckBox* showButtonsBox() const { return showButtons_; }
    QCheckBox* mouseControlBox() const { return mouseControl_; }
    QRadioButton* mouseModeRadio(int mode) const { return mouseModes_[mode]; }
    QComboBox* commandList() const { return commands_; }
    QRadioButton* modifierRadio(int modifier) const { return modifiers_[modifier]; }
    QComboBox* keyList() const { return keys_; }
    int modifier() const { return modifier_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCharacters();
    void onModifierClicked(int modifier);
    void showModifier();
    void setModifiersEnabled(bool enabled);
    int command() const;

    TavoStatus& status_;
    std::function<void()> keysChanged_;
    SymbolCharsReader readChars_;
    QCheckBox* startStop_;
    QComboBox* startChar_;
    QCheckBox* showButtons_;
    QCheckBox* mouseControl_;
    QRadioButton* mouseModes_[3];
    QButtonGroup* mouseModeGroup_;
    QComboBox* commands_;
    QRadioButton* modifiers_[3];
    QComboBox* keys_;
    int modifier_ = -1;
    bool changed_ = false;
};

}  // namespace tavo
