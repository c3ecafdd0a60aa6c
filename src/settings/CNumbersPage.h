#pragma once
// The numbers page: every number of the store with its additional information, read-only until
// "Edit" (which first clears the winners, after the caution), then Add, Modi, double-click
// modify, Delete and Import.

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace tavo {

class TavoStatus;
class NuFileDeal;
class NumberListModel;

class CNumbersPage : public QWidget {
    Q_OBJECT
public:
    CNumbersPage(TavoStatus& status, NuFileDeal& store, QWidget* parent);

    bool changed() const { return changed_; }
    bool editMode() const { return editMode_; }
    const std::string& programDir() const;

    // After rows were added, deleted, replaced or appended: the number count (and the default
    // prize level's quantity with it), list size, count text and the changed mark.
    void storeChanged();
    // Runs a long store operation behind the wait window, the list blank meanwhile; the
    // store reports its progress to the window's bar.
    void runLong(const std::function<void()>& work);
    // A scheme was loaded: edit mode ends when it brought winners back.
    void schemeLoaded();

    QTableView* list() const { return list_; }
    NumberListModel* model() const { return model_; }
    QLabel* countText() const { return count_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* modiButton() const { return modi_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* editButton() const { return edit_; }

private:
    void onEdit();
    void setEditMode(bool on);
    void onAdd();
    void onModi();
    void onDoubleClick(const QModelIndex& index);
    void onDelete();
    void onImport();
    void modify(int row, const QString& title);
    void renewCountText();

    TavoStatus& status_;
    NuFileDeal& store_;
    NumberListModel* model_;
    QTableView* list_;
    QLabel* count_;
    QPushButton* add_;
    QPushButton* modi_;
    QPushButton* delete_;
    QPushButton* import_;
    QPushButton* edit_;
    bool editMode_ = false;
    bool changed_ = false;
};

}  // namespace tavo
