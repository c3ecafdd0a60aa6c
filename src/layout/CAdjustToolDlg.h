#pragma once
// "Adjust tool": the small tool window of the layout editor with the align, space evenly,
// size, symbol file and Quit buttons. It only reports which button was pressed.

#include <QMap>
#include <QWidget>

#include "layout/Arrange.h"

class QAction;
class QToolBar;

namespace tavo::layout {

class CAdjustToolDlg : public QWidget {
    Q_OBJECT
public:
    explicit CAdjustToolDlg(QWidget* owner);

    void setButtonStates(ButtonStates states);
    // "Choose a rolling symbol file." is only offered while symbols are edited.
    void setSymbolFileEnabled(bool enabled);
    QAction* action(int id) const { return actions_.value(id); }
    QToolBar* toolBar() const { return toolBar_; }

signals:
    void commandTriggered(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addButton(int id, const char* tip);

    QToolBar* toolBar_;
    QMap<int, QAction*> actions_;
};

}  // namespace tavo::layout
