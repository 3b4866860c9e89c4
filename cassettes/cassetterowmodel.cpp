#include "cassettes/cassetterowmodel.h"

#include "cassettes/cassetterows.h"
#include "platform/cp1250.h"
#include "settings/settings.h"

#include <algorithm>

CassetteRowModel::CassetteRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int CassetteRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cassettes.size());
}

int CassetteRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kCassetteColumnCount;
}

QVariant CassetteRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kCassetteColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == kCassetteColumnFree ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                     : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    const CCassette* cassette = cassettes[size_t(index.row())];
    if (cassette == nullptr)
        return {};
    const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
    return fromCp1250(cassetteCellText(*cassette, index.column(), hoursMinutes).c_str());
}

QVariant CassetteRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return section == kCassetteColumnFree ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                              : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kCassetteColumnNumber:
        return QStringLiteral("Číslo");
    case kCassetteColumnLabel:
        return QStringLiteral("Kazeta");
    case kCassetteColumnFree:
        return QStringLiteral("Volno");
    default:
        return {};
    }
}

Qt::ItemFlags CassetteRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CassetteRowModel::setRows(std::vector<CCassette*> rows) {
    beginResetModel();
    cassettes = std::move(rows);
    endResetModel();
}

void CassetteRowModel::appendRow(CCassette* cassette) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    cassettes.push_back(cassette);
    endInsertRows();
}

void CassetteRowModel::removeRowAt(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    cassettes.erase(cassettes.begin() + row);
    endRemoveRows();
}

void CassetteRowModel::rowChanged(int row) {
    if (row < 0 || row >= rowCount())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, kCassetteColumnCount - 1));
}

void CassetteRowModel::sortByColumn(int column) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> order = sortedCassetteOrder(cassettes, column);
    std::vector<CCassette*> sorted(cassettes.size());
    std::vector<int> newRow(cassettes.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = cassettes[size_t(order[i])];
        newRow[size_t(order[i])] = int(i);
    }
    // Selection and current row follow their cassettes.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(old.isValid() ? index(newRow[size_t(old.row())], old.column()) : QModelIndex());
    cassettes = std::move(sorted);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

CCassette* CassetteRowModel::cassetteAt(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    return cassettes[size_t(row)];
}

int CassetteRowModel::findRow(const CCassette* cassette) const {
    if (cassette == nullptr)
        return -1;
    const auto it = std::find(cassettes.begin(), cassettes.end(), cassette);
    return it == cassettes.end() ? -1 : int(it - cassettes.begin());
}
