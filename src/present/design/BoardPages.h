#pragma once
// The four pages of the "Bulletin board" dialog. Each shows its fields of the dialog's
// working copy and writes them back; Save returns false (after the operator's message)
// when a value cannot be read.

#include <QWidget>
#include <string>

#include "model/LotteryNotify.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavo::design {

class ColorSwatch;

// Page 131 "How to show".
class CBoardShowPage : public QWidget {
    Q_OBJECT
public:
    explicit CBoardShowPage(QWidget* parent);
    void Start(const LotteryNotify& n);
    bool Save(LotteryNotify& n) const;
    // The enable box of the dialog: the mode group follows it.
    void SetBoardEnabled(bool on);

private:
    void UpdateShowAll();

    QGroupBox* group_;
    QRadioButton* modes_[3];
    QCheckBox* showAll_;
    bool boardEnabled_ = true;
};

// Page 128 "Shape".
class CBoardShapePage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kShapeFilter =
        "*.bmp(Recommended)|*.bmp|*.jpg,*.jpeg|*.jpg;*.jpeg|*.png|*.png|*.gif|*.gif|"
        "All image files|*.bmp;*.jpg;*.jpeg;*.png;*.gif|All Files|*.*|";
    static constexpr const char* kPictureFilter =
        "All image files|*.bmp;*.jpg;*.jpeg;*.png;*.gif|*.jpg,*.jpeg|*.jpg;*.jpeg|*.bmp|*.bmp|"
        "*.png|*.png|*.gif|*.gif|All Files|*.*|";

    CBoardShapePage(LotteryNotify& working, std::string programDir, QWidget* parent);
    void Start();
    bool Save(LotteryNotify& n) const;
    void BrowseShape();
    void BrowsePicture();
    void ChooseColor();

private:
    LotteryNotify& working_;
    std::string programDir_;
    QLineEdit* shape_;
    QLineEdit* picture_;
    QRadioButton* modes_[3];
    ColorSwatch* swatch_;
};

// Page 129 "How to show winning numbers".
class CBoardNumbersPage : public QWidget {
    Q_OBJECT
public:
    CBoardNumbersPage(LotteryNotify& working, QWidget* parent);
    void Start();
    bool Save(LotteryNotify& n) const;
    void ChooseTitleFont();
    void ChooseNumberFont();

private:
    void UpdateEnabling();

    LotteryNotify& working_;
    QLineEdit* title_;
    QCheckBox* showTitle_;
    QCheckBox* titleScroll_;
    QLineEdit* perLine_;
    QLineEdit* lineSpace_;
    QLineEdit* scrollSpeed_;
    QCheckBox* showInfo_;
    QLineEdit* infoWidth_;
    QLabel* infoLabels_[2];
    QCheckBox* fillZero_;
    QRadioButton* numberAlign_[3];
    QRadioButton* infoAlign_[3];
};

// Page 130 "Size and Position".
class CBoardPositionPage : public QWidget {
    Q_OBJECT
public:
    explicit CBoardPositionPage(QWidget* parent);
    void Start(const LotteryNotify& n);
    bool Save(LotteryNotify& n) const;
    QPushButton* boardDesign() const { return boardDesign_; }
    QPushButton* numbersDesign() const { return numbersDesign_; }

private:
    QLineEdit* board_[4];
    QLineEdit* numbers_[4];
    QPushButton* boardDesign_;
    QPushButton* numbersDesign_;
};

}  // namespace tavo::design
