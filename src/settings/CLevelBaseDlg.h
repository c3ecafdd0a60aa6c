#pragma once
// "The base settings of this prize level": name, quantities, stop style, pause and automatic
// draw of one level copy. Keeps 1 <= onScreen <= quantity and offers each stop style only where
// it applies: one digit at a time for a single number on the screen, all at once for several.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavo {

class GradeInfo;

class CLevelBaseDlg : public QDialog {
    Q_OBJECT
public:
    static const char* const kOnScreenMessage;

    // level: the copy to edit; defaultLevel: the name and quantity boxes are disabled.
    CLevelBaseDlg(GradeInfo& level, bool defaultLevel, QWidget* parent);

    void accept() override;

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* quantityEdit() const { return quantity_; }
    QLineEdit* onScreenEdit() const { return onScreen_; }
    QRadioButton* stopAllRadio() const { return stopAll_; }
    QRadioButton* stopOneRadio() const { return stopOne_; }
    QCheckBox* digitBox() const { return digit_; }
    QRadioButton* rightToLeftRadio() const { return rightToLeft_; }
    QRadioButton* leftToRightRadio() const { return leftToRight_; }
    QCheckBox* pauseBox() const { return pause_; }
    QCheckBox* autoDrawBox() const { return autoDraw_; }
    QLineEdit* intervalEdit() const { return interval_; }
    QLineEdit* showTimeEdit() const { return showTime_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void applyOnScreenStates(int onScreen, bool textChanged);
    void followDigitBox();
    void followAutoDraw();
    void checkOnScreen(bool textChanged);
    bool currentNumbers(long long& quantity, long long& onScreen) const;
    void showOnScreenMessage();

    GradeInfo& level_;
    QLineEdit* name_;
    QLineEdit* quantity_;
    QLineEdit* onScreen_;
    QRadioButton* stopAll_;
    QRadioButton* stopOne_;
    QCheckBox* digit_;
    QRadioButton* rightToLeft_;
    QRadioButton* leftToRight_;
    QCheckBox* pause_;
    QCheckBox* autoDraw_;
    QLineEdit* interval_;
    QLineEdit* showTime_;
    QPushButton* cancel_;
    bool messageShown_ = false;
};

}  // namespace tavo
