#pragma once

#include <QAbstractTableModel>
#include <vector>

class CCassette;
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

    void setRows(std::vector<CCassette*> cassettes);
    void appendRow(CCassette* cassette);
    void removeRowAt(int row);
    // The row's cells changed (the cassette was overwritten).
    void rowChanged(int row);
    // Ascending and stable; selection and current row move with their cassettes.
    void sortByColumn(int column);

    CCassette* cassetteAt(int row) const;
    int findRow(const CCassette* cassette) const;
    const std::vector<CCassette*>& rows() const { return cassettes; }

    const CSettings* settings = nullptr;

private:
    std::vector<CCassette*> cassettes;
};
