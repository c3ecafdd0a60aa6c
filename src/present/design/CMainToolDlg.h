#pragma once
// "Main tool": the floating tool window of design mode. Its level selector chooses the
// level being edited; its buttons only report their command to the draw screen.

#include <QWidget>
#include <functional>

#include "platform/CommandIds.h"
#include "present/design/CImageToolBar.h"

namespace tavo {
class GradeInfo;
class TavoStatus;
}  // namespace tavo

namespace tavo::design {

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
