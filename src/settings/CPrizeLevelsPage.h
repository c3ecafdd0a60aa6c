#pragma once
// The prize levels page: the levels as cards in drawing order (the default prize level last),
// adding, deleting and moving levels, a level's base settings and the way into design mode.
// Every change goes straight into the draw status's level list.

#include <QWidget>
#include <functional>

class QMenu;
class QPushButton;

namespace tavo {

class TavoStatus;
class CLevelList;

class CPrizeLevelsPage : public QWidget {
    Q_OBJECT
public:
    static const char* const kWinnersQuestion;

    // enterDesignMode may be null: the design mode buttons are then disabled.
    CPrizeLevelsPage(TavoStatus& status, std::function<bool(int)> enterDesignMode, QWidget* parent);

    // Builds the cards anew (at opening and after a scheme was loaded).
    void fillList();

    void onAdd();
    void onDelete();
    void onBaseSettings(int card);
    void onDesignMode();
    // Move Up / Move Down on a card, as the "ItemSet" menu does.
    void moveCard(int card, bool up);
    // The "ItemSet" menu for a card, entries enabled by the move rules. Owned by the caller.
    QMenu* itemSetMenu(int card);

    CLevelList* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* designButton() const { return design_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool clearWinnersFirst();
    void onCardCommand(int card, int command);
    void onContextMenu(int card, QPoint globalPos);
    void followSelection(int card);

    TavoStatus& status_;
    std::function<bool(int)> enterDesignMode_;
    CLevelList* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* design_;
};

}  // namespace tavo
