#pragma once
// The numbers list as a virtual table over the store: it knows only the row count and reads a
// row from the store when the view asks for it. Nothing is held but the last row read, so that
// the two columns of a row cost one store read.

#include <QAbstractTableModel>
#include <cstdint>

#include "pool/NuRecord.h"

namespace tavo {

class NuFileDeal;

class NumberListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NumberListModel(NuFileDeal& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the store's count anew (after rows were added, deleted or imported).
    void resetCount();
    // Forget the row read last and repaint (after a row was modified).
    void refreshRows();
    // While a store operation runs on another thread the list reads nothing and shows blank
    // rows.
    void setBusy(bool busy);

    // Number column text: every tab shown as four blanks.
    static QString numberText(const std::string& number);

private:
    const NuRecord& row(int index) const;

    NuFileDeal& store_;
    int count_ = 0;
    bool busy_ = false;
    mutable int cachedRow_ = -1;
    mutable NuRecord cached_;
};

}  // namespace tavo
