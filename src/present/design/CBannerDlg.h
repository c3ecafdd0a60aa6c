#pragma once
// "Banner": the level's banner movie, its place on the screen and whether it shows. Modeless;
// Apply and "Visual design" write into the level at once; closing posts
// UM_BANNER_SETTINGS_CLOSED (1 after OK, 0 otherwise).

#include <QDialog>

#include "model/GradeInfo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavo::design {

class DesignScreen;

class CBannerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter = "swf Files (*.swf)|*.swf|All Files (*.*)|*.*||";

    CBannerDlg(GradeInfo& level, DesignScreen& screen, QWidget* parent);

    bool Save();
    void Apply();
    void VisualDesign();
    void Browse();
    // Banner placing ended: the window's place goes into the fields.
    void SetPlacedRect(int x, int y, int width, int height);

    void accept() override;
    void reject() override;

private:
    void ShowToggled(bool on);
    void Close(int result);

    GradeInfo& level_;
    DesignScreen& screen_;
    LotteryBanner copy_;
    QLineEdit* file_;
    QPushButton* browse_;
    QLineEdit* fields_[4];  // x, y, width, height
    QPushButton* visual_;
    QCheckBox* show_;
    bool closed_ = false;
};

}  // namespace tavo::design
