#pragma once
// "Bulletin board": the level's board settings on four pages, on a working copy; OK writes
// it into the level, Cancel restores what the level had when the dialog opened. Modeless:
// closing posts UM_BOARD_SETTINGS_CLOSED. Its two "Visual design" buttons hand the pages'
// values to the level and start placing the board or its numbers area with the mouse.

#include <QDialog>
#include <memory>

#include "model/GradeInfo.h"

class QCheckBox;
class QTabWidget;

namespace tavo::design {

class CBoardNumbersPage;
class CBoardPositionPage;
class CBoardShapePage;
class CBoardShowPage;
class DesignScreen;

class CBoardSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CBoardSettingsDlg(GradeInfo& level, DesignScreen& screen, QWidget* parent);
    ~CBoardSettingsDlg() override;

    // Pages and working copy into the level, without closing (before placing).
    bool SaveForDesign();
    // Placing ended: the level's record comes back into the working copy and page 130.
    void ReloadFromLevel();

    const LotteryNotify& working() const { return *working_; }
    QTabWidget* tabs() const { return tabs_; }
    CBoardShowPage* showPage() const { return showPage_; }
    CBoardShapePage* shapePage() const { return shapePage_; }
    CBoardNumbersPage* numbersPage() const { return numbersPage_; }
    CBoardPositionPage* positionPage() const { return positionPage_; }

    void accept() override;
    void reject() override;

private:
    bool SavePages(LotteryNotify& into) const;
    void EnableToggled(bool on);
    void Close();

    GradeInfo& level_;
    DesignScreen& screen_;
    std::unique_ptr<LotteryNotify> working_;
    std::unique_ptr<LotteryNotify> backup_;
    QCheckBox* enable_;
    QTabWidget* tabs_;
    CBoardShowPage* showPage_;
    CBoardShapePage* shapePage_;
    CBoardNumbersPage* numbersPage_;
    CBoardPositionPage* positionPage_;
    bool closed_ = false;
};

}  // namespace tavo::design
