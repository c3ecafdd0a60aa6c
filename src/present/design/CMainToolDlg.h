#pragma once
// "Main tool": the floating tool window of design mode. Its level selector chooses the
// level being edited; its buttons only report their command to the draw screen.

#include <QWidget>
#include <functional>

#include "present/design/CImageToolBar.h"

namespace tavo {
class GradeInfo;
class TavoStatus;
}  // namespace tavo

namespace tavo::design {

// Command ids of the Main tool's buttons.
enum MainToolCommand : int {
    ID_LEVEL_SELECTOR = 32778,
    ID_SYMBOL_SETTINGS = 32779,
    ID_BOARD_OPTIONS = 32787,
    ID_SOUND_OPTIONS = 32789,
    ID_MASK_OPTIONS = 32792,
    ID_BASE_SETTINGS = 32794,
    ID_BACKGROUND_OPTIONS = 32795,
    ID_DESIGN_QUIT = 32800,
    ID_BANNER_OPTIONS = 32807,
};

class CMainToolDlg : public QWidget {
    Q_OBJECT
public:
    // selectLevel(level): makes the chosen level current for the draw screen and applies it.
    CMainToolDlg(TavoStatus& status, QWidget* owner, std::function<void(GradeInfo&)> selectLevel);

    GradeInfo* level() const { return level_; }
    CLevelToolBar* toolBar() const { return toolBar_; }
    QComboBox* selector() const { return toolBar_->selector(); }

    void SelectEntry(int entry);
    // While presentation dialogs are open the selector and "Rolling symbol settings" rest.
    void setLevelSelectionEnabled(bool enabled);

signals:
    void commandTriggered(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillSelector();

    TavoStatus& status_;
    std::function<void(GradeInfo&)> selectLevel_;
    GradeInfo* level_ = nullptr;
    CLevelToolBar* toolBar_;
};

}  // namespace tavo::design
