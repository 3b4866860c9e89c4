#pragma once

#include "cassettes/cassetterows.h"

#include <QAbstractTableModel>
#include <unordered_set>
#include <vector>

class CCassette;
class CCatalog;
class CSettings;

// The rows of the cassette list: cassette pointers into the catalogue, not owned. Cells are made from
// the cassette when the view asks, so a rewritten cassette shows its new values at once.
class CassetteRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CassetteRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // inCatalogueOrder: the rows are the catalogue's cassettes in its order (new ones then go to their
    // places), not some of them or sorted (new ones go to the end).
    void setRows(std::vector<CCassette*> cassettes, bool inCatalogueOrder = true);
    // The row forgets its cassette at once (it is about to be destroyed); emptied rows leave together
    // at removeEmptiedRows, so deleting many cassettes costs one pass over the rows.
    void emptyRow(int row);
    void removeEmptiedRows();
    // The rows of these cassettes leave together.
    void removeRowsOf(const std::unordered_set<const CCassette*>& cassettes);
    // Rows for cassettes that have none: at the rows their places in the catalogue give while the rows
    // are in catalogue order (every cassette of the catalogue then has a row, these excepted), else at
    // the end in the order given.
    void insertCassetteRows(const std::vector<CCassette*>& newcomers, const CCatalog& catalog);
    // The row's cells changed (the cassette was overwritten).
    void rowChanged(int row);
    // Ascending and stable; selection and current row move with their cassettes. Sorting again by the
    // column the rows are already sorted by does nothing.
    void sortByColumn(CassetteColumn column);
    // The label in Czech order (model/czechkey.h) instead of byte order; rows sorted by it are
    // sorted again.
    void setCzechOrder(bool czech);
    // The order sortByColumn gives these rows: element i is the old index of the row at position i.
    static std::vector<int> sortedOrder(const std::vector<CCassette*>& rows, CassetteColumn column,
                                        bool czech);

    CCassette* cassetteAt(int row) const;
    int findRow(const CCassette* cassette) const;
    const std::vector<CCassette*>& rows() const { return cassettes; }

    const CSettings* settings = nullptr;

private:
    std::vector<CCassette*> cassettes;
    int sortedColumn = -1;      // -1 when a change may have spoilt the order
    bool catalogueOrder = true; // the rows are in the catalogue's order
    bool hasEmptiedRows = false;
    bool czechOrder = false;
};
