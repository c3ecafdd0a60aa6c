/*
 * Serves a two-column table from the store by row number. The row count is a snapshot, so
 * resetCount must follow a change in the number of records. Cell texts pass through a one-record
 * cache that resetCount, refreshRows and setBusy drop.
 */
#include "settings/NumberListModel.h"

#include <algorithm>
#include <limits>

#include "pool/NuFileDeal.h"

namespace tavo {

NumberListModel::NumberListModel(NuFileDeal& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {
    // Qt counts rows in int, so a larger store count is cut to 2147483647 instead of turning
    // negative.
    count_ = static_cast<int>(
        std::min<std::uint64_t>(store_.GetCount(), std::numeric_limits<int>::max()));
}

int NumberListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : count_;
}

int NumberListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

const NuRecord& NumberListModel::row(int index) const {
    if (index != cachedRow_) {
        cached_ = store_.GetNumber(static_cast<std::uint32_t>(index));
        cachedRow_ = index;
    }
    return cached_;
}

QString NumberListModel::numberText(const std::string& number) {
    return QString::fromLocal8Bit(number.data(), static_cast<qsizetype>(number.size()))
        .replace('\t', "    ");
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const {
    // The busy test comes before row(), which would read the store.
    if (role != Qt::DisplayRole || busy_ || !index.isValid() || index.row() >= count_) {
        return {};
    }
    const NuRecord& record = row(index.row());
    if (index.column() == 0) {
        return numberText(record.number);
    }
    return QString::fromLocal8Bit(record.info.data(), static_cast<qsizetype>(record.info.size()));
}

QVariant NumberListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? QString("Number") : QString("Additional information");
}

void NumberListModel::resetCount() {
    beginResetModel();
    count_ = static_cast<int>(
        std::min<std::uint64_t>(store_.GetCount(), std::numeric_limits<int>::max()));
    // After a deletion the same row number can mean another record.
    cachedRow_ = -1;
    endResetModel();
}

void NumberListModel::refreshRows() {
    cachedRow_ = -1;
    // An empty list would give row -1 as the last index.
    if (count_ > 0) {
        emit dataChanged(index(0, 0), index(count_ - 1, 1), {Qt::DisplayRole});
    }
}

void NumberListModel::setBusy(bool busy) {
    busy_ = busy;
    // Repaints after the flag changes, to blank the rows or read them afresh.
    refreshRows();
}

}  // namespace tavo
