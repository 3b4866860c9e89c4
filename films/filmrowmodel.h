#pragma once

#include "films/filmrows.h"

#include <QAbstractTableModel>
#include <vector>

class CSettings;

// The rows of the film list for a QTableView: film and cassette pointers, texts made in data() when the
// view asks. Every change goes through the matching begin/end calls, so a view keeps its selection on
// the rows that stay.
class FilmRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FilmRowModel(QObject* parent = nullptr);

    // Read for showHoursMinutes on every length cell; null shows minutes.
    void setSettings(const CSettings* settings) { this->settings = settings; }

    // A reset: every film of the catalogue in catalogue order.
    void fill(const CCatalog* catalog);
    // A reset after one stable sort of the rows; column 3 and unknown columns leave the order alone.
    void sortBy(int column);
    // Drops the rows of the cassette's films.
    void removeCassetteRows(const CCassette& cassette);
    // Rewrites the rows of the cassette's films in place and appends rows for films not shown yet.
    void updateCassetteRows(CCassette& cassette);

    const std::vector<CFilm*>& films() const { return filmPtrs; }
    const FilmRow* rowAt(int row) const;
    // Counts the resets, so a caller can tell whether the view lost its selection.
    int resetCount() const { return resets; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void syncFilms();
    void finishReset();

    std::vector<FilmRow> rowData;
    // The film pointers of rowData in the same order, for rows() and the scans.
    std::vector<CFilm*> filmPtrs;
    const CSettings* settings = nullptr;
    int resets = 0;
};
