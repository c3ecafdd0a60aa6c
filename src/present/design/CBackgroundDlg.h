#pragma once
// "Background picture": the level's background file, display mode and colour, on a copy of
// the level. Apply shows the copy at once and writes it into the level.

#include <QDialog>

#include "model/GradeInfo.h"

class QLineEdit;
class QRadioButton;

namespace tavo::design {

class ColorSwatch;
class DesignScreen;

class CBackgroundDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter =
        "All support types|*.swf;*.bmp;*.jpg;*.jpeg;*.png;*.gif|*.swf|*.swf|*.jpg,*.jpeg|"
        "*.jpg;*.jpeg|*.bmp|*.bmp|*.png|*.png|*.gif|*.gif|All files|*.*|";

    CBackgroundDlg(GradeInfo& copy, GradeInfo& level, DesignScreen& screen, QWidget* parent);

    void accept() override;
    void Apply();
    void Browse();
    void ChooseColor();

private:
    void ReadControls();
    void UpdateEnabling();

    GradeInfo& copy_;
    GradeInfo& level_;
    DesignScreen& screen_;
    QLineEdit* file_;
    QRadioButton* modes_[3];
    ColorSwatch* swatch_;
};

}  // namespace tavo::design
