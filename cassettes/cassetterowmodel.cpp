/*
 * Presents a vector of cassette pointers to Qt views as a flat table and turns each change of that
 * vector into the model signal a view needs. Deletion runs in two stages: emptyRow sets a row to
 * null while row numbers stay put, and removeEmptiedRows later closes the gaps; inserting and
 * sorting run that second stage first. Two marks carry knowledge between calls: sortedColumn lets
 * a repeated sort be skipped, and catalogueOrder decides whether newcomers go to their catalogue
 * places or to the end. Methods that may disturb an order must clear the matching mark.
 */
#include "cassettes/cassetterowmodel.h"

#include "cassettes/cassetterows.h"
#include "model/catalog.h"
#include "model/czechkey.h"
#include "platform/cp1250.h"
#include "settings/settings.h"

#include <algorithm>

CassetteRowModel::CassetteRowModel(QObject* parent) : QAbstractTableModel(parent) {}

int CassetteRowModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children, so the count is zero
    // there.
    return parent.isValid() ? 0 : int(cassettes.size());
}

int CassetteRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kCassetteColumnCount;
}

QVariant CassetteRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kCassetteColumnCount)
        return {};
    const auto column = CassetteColumn(index.column());
    if (role == Qt::TextAlignmentRole)
        return column == CassetteColumn::Free ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                              : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    // The whole label as a tooltip, for a label its column cuts short.
    if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && column == CassetteColumn::Label))
        return {};
    const CCassette* cassette = cassettes[size_t(index.row())];
    // A row between emptyRow and removeEmptiedRows still exists for the view; it draws blank
    // instead of following a null pointer.
    if (cassette == nullptr)
        return {};
    // Without settings the free time is shown in plain minutes.
    const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
    return fromCp1250(cassetteCellText(*cassette, column, hoursMinutes).c_str());
}

QVariant CassetteRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (section < 0 || section >= kCassetteColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return CassetteColumn(section) == CassetteColumn::Free
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (CassetteColumn(section)) {
    case CassetteColumn::Number:
        return QStringLiteral("Číslo");
    case CassetteColumn::Label:
        return QStringLiteral("Kazeta");
    case CassetteColumn::Free:
        return QStringLiteral("Volno");
    }
    return {};
}

Qt::ItemFlags CassetteRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CassetteRowModel::setRows(std::vector<CCassette*> rows, bool inCatalogueOrder) {
    beginResetModel();
    cassettes = std::move(rows);
    // The mark is cleared even if the rows arrive sorted, so the next sortByColumn really sorts
    // them.
    sortedColumn = -1;
    catalogueOrder = inCatalogueOrder;
    hasEmptiedRows = false;
    endResetModel();
}

// Tells the view nothing and keeps the row count, so row numbers a caller gathered beforehand
// still fit while it empties several rows.
void CassetteRowModel::emptyRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    cassettes[size_t(row)] = nullptr;
    hasEmptiedRows = true;
}

// The remaining rows keep their relative order, so sortedColumn and catalogueOrder both stay as
// they were.
void CassetteRowModel::removeEmptiedRows() {
    if (!hasEmptiedRows)
        return;
    hasEmptiedRows = false;
    // One removal for one block of rows keeps the view's selection and current row; scattered rows
    // leave in one reset, since a removal per block costs the view a pass over its rows each.
    int first = -1;
    int last = -1;
    size_t blocks = 0;
    for (size_t row = 0; row < cassettes.size(); ++row) {
        if (cassettes[row] != nullptr)
            continue;
        // A block starts at an empty row whose predecessor is filled: empty rows 2, 3 and 6 make
        // two blocks, with first 2 and last 6.
        if (row == 0 || cassettes[row - 1] != nullptr)
            ++blocks;
        first = first < 0 ? int(row) : first;
        last = int(row);
    }
    if (blocks == 1) {
        // With a single block every row from first to last is empty. Qt takes both ends as
        // inclusive, while erase wants one past the end, hence last + 1.
        beginRemoveRows(QModelIndex(), first, last);
        cassettes.erase(cassettes.begin() + first, cassettes.begin() + last + 1);
        endRemoveRows();
        return;
    }
    beginResetModel();
    cassettes.erase(std::remove(cassettes.begin(), cassettes.end(), nullptr), cassettes.end());
    endResetModel();
}

// Pointers are only compared with the set, not followed. Rows emptied by earlier calls leave along
// with these.
void CassetteRowModel::removeRowsOf(const std::unordered_set<const CCassette*>& doomed) {
    for (size_t row = 0; row < cassettes.size(); ++row)
        if (cassettes[row] != nullptr && doomed.count(cassettes[row]) != 0)
            emptyRow(int(row));
    removeEmptiedRows();
}

void CassetteRowModel::insertCassetteRows(const std::vector<CCassette*>& newcomers, const CCatalog& catalog) {
    // Empty rows would falsify the count compared with the catalogue below, and the row numbers
    // too.
    removeEmptiedRows();
    if (newcomers.empty())
        return;
    sortedColumn = -1;
    // Each newcomer with the row it goes to, ascending.
    std::vector<std::pair<int, CCassette*>> placed;
    // A catalogue index equals a row number only if old rows and newcomers together make up the
    // whole catalogue. With 5 rows and 2 newcomers, a catalogue of 7 gives places; one of 8 sends
    // them to the end and drops catalogueOrder until setRows sets it again.
    if (catalogueOrder && cassettes.size() + newcomers.size() == size_t(catalog.cassettes.itemCount)) {
        const std::unordered_set<const CCassette*> coming(newcomers.begin(), newcomers.end());
        int index = 0;
        // The index counts old cassettes and newcomers alike, so each recorded row is the final
        // one, after all insertions.
        for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode, ++index)
            if (coming.count(node->item) != 0)
                placed.emplace_back(index, node->item);
    } else {
        catalogueOrder = false;
        int row = rowCount();
        for (CCassette* cassette : newcomers)
            placed.emplace_back(row++, cassette);
    }
    // One insertion for each block of rows; many blocks in one reset.
    size_t blocks = 0;
    // Final rows 3, 4 and 7 count as two blocks.
    for (size_t i = 0; i < placed.size(); ++i)
        if (i == 0 || placed[i].first != placed[i - 1].first + 1)
            ++blocks;
    constexpr size_t kMaxBlocks = 32;
    if (blocks > kMaxBlocks) {
        beginResetModel();
        std::vector<CCassette*> merged;
        merged.reserve(cassettes.size() + placed.size());
        size_t old = 0;
        // Old rows fill the gap before each newcomer's final row. Old rows A B C with X for row 1
        // and Y for row 3 give A X B Y, and the insert after the loop adds C.
        for (const auto& [row, cassette] : placed) {
            while (merged.size() < size_t(row) && old < cassettes.size())
                merged.push_back(cassettes[old++]);
            merged.push_back(cassette);
        }
        merged.insert(merged.end(), cassettes.begin() + long(old), cassettes.end());
        cassettes = std::move(merged);
        endResetModel();
        return;
    }
    size_t i = 0;
    while (i < placed.size()) {
        size_t end = i + 1;
        while (end < placed.size() && placed[end].first == placed[end - 1].first + 1)
            ++end;
        // Blocks go in from the top down, so those above are already in place and the final row
        // number is right at this moment. The minimum keeps the position within the present rows.
        const int first = std::min(placed[i].first, rowCount());
        std::vector<CCassette*> block;
        for (size_t k = i; k < end; ++k)
            block.push_back(placed[k].second);
        beginInsertRows(QModelIndex(), first, first + int(block.size()) - 1);
        cassettes.insert(cassettes.begin() + first, block.begin(), block.end());
        endInsertRows();
        i = end;
    }
}

void CassetteRowModel::rowChanged(int row) {
    if (row < 0 || row >= rowCount())
        return;
    // The change may have touched the sort key, so a repeated sort by the same column must not be
    // skipped. catalogueOrder stays, since the row has not moved.
    sortedColumn = -1;
    Q_EMIT dataChanged(index(row, 0), index(row, kCassetteColumnCount - 1));
}

void CassetteRowModel::sortByColumn(CassetteColumn column) {
    // The sort keys are read through the cassette pointers, so no null row may remain.
    removeEmptiedRows();
    if (sortedColumn == int(column))
        return;
    sortedColumn = int(column);
    catalogueOrder = false;
    // Must come before the persistent indexes are read below, because views react to it by saving
    // their own state as persistent indexes.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> order = sortedOrder(cassettes, column, czechOrder);
    std::vector<CCassette*> sorted(cassettes.size());
    std::vector<int> newRow(cassettes.size());
    // order leads from new row to old, newRow from old to new. For order {2, 0, 1}, old row 2
    // comes first and newRow becomes {1, 2, 0}.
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

// Czech order applies to the label alone; there each label is replaced by its rank, and the sort
// compares numbers. No row may be null.
std::vector<int> CassetteRowModel::sortedOrder(const std::vector<CCassette*>& rows, CassetteColumn column,
                                               bool czech) {
    if (!czech || column != CassetteColumn::Label)
        return sortedCassetteOrder(rows, column);
    std::vector<const char*> labels;
    labels.reserve(rows.size());
    for (const CCassette* cassette : rows)
        labels.push_back(cassette->label.data());
    return sortedOrderByRank(czechRanks(labels));
}

void CassetteRowModel::setCzechOrder(bool czech) {
    if (czech == czechOrder)
        return;
    czechOrder = czech;
    if (sortedColumn == int(CassetteColumn::Label)) {
        // Without clearing the mark, sortByColumn would take the rows as sorted already and return
        // at once. Rows sorted by another column are left alone; the new order counts at their
        // next label sort.
        sortedColumn = -1;
        sortByColumn(CassetteColumn::Label);
    }
}

// Null means either a row out of range or one already emptied, so callers must check the result.
CCassette* CassetteRowModel::cassetteAt(int row) const {
    if (row < 0 || row >= rowCount())
        return nullptr;
    return cassettes[size_t(row)];
}

int CassetteRowModel::findRow(const CCassette* cassette) const {
    // Emptied rows hold null, so a search for null would otherwise find one of them.
    if (cassette == nullptr)
        return -1;
    const auto it = std::find(cassettes.begin(), cassettes.end(), cassette);
    return it == cassettes.end() ? -1 : int(it - cassettes.begin());
}
