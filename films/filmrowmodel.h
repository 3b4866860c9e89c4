#pragma once

#include "films/filmplaces.h"
#include "films/filmrows.h"

#include <QAbstractTableModel>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CSettings;

// The rows of the film list for a QTableView: film and cassette pointers, texts made in data() when the
// view asks. Every change goes through the matching begin/end calls, so a view keeps its selection on
// the rows that stay.
//
// Removing a cassette's rows is cheap however many cassettes go one after the other: the rows are found
// through an index from cassette to rows, lose their film at once (so no row points at a film that is
// about to be destroyed) and leave the model together at the next flushRemovals. Updates may wait the
// same way (queueUpdate), so that many cassettes coming back cost one pass and one insertion.
class FilmRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FilmRowModel(QObject* parent = nullptr);

    // Read for showHoursMinutes on every length cell; null shows minutes.
    void setSettings(const CSettings* settings) { this->settings = settings; }

    // A reset: every film of the catalogue in catalogue order.
    // With last, the films of those cassettes come after all others (see collectFilmRows).
    void fill(const CCatalog* catalog, const std::vector<CCassette*>& last = {});
    // A reset after one stable sort of the rows; the cassette column leaves the order alone. Sorting
    // again by the column the rows are already sorted by does nothing. True when the rows were reset.
    bool sortBy(FilmColumn column);
    // Title and genre in Czech order (model/czechkey.h) instead of byte order; the rows sorted by one of
    // them are sorted again.
    void setCzechOrder(bool czech);
    // The order sortBy gives, worked out anew: byte order, or title and genre in Czech order.
    static void sortRows(std::vector<FilmRow>& rows, FilmColumn column, bool czech);
    // Empties the rows of the cassette's films; they leave at flushRemovals.
    void removeCassetteRows(const CCassette& cassette);
    bool hasPendingRemovals() const { return pendingRemovals > 0; }
    // Drops every emptied row: one removal per block of rows, or one reset when they are scattered.
    void flushRemovals();
    // Rewrites the rows of the cassette's films in place and appends rows for films not shown yet.
    void updateCassetteRows(CCassette& cassette);
    // The same for several cassettes, each given once, in one pass over the rows; new rows are appended
    // in their order.
    void updateRowsOf(const std::vector<CCassette*>& cassettes);
    // The cassette's rows are brought up to date at flushUpdates (after the removals); a removal of its
    // rows before then cancels the update.
    void queueUpdate(CCassette& cassette);
    void flushUpdates();
    // A reset to exactly these rows in their order: what the filter shows. With keepExtents, the rows
    // are some of those shown before and the extents stay as they were, wide enough for them.
    void setRows(std::vector<FilmRow> rows, bool keepExtents = false);
    const std::vector<FilmRow>& rowList() const { return rowData; }

    // In row order; null for a row emptied and not flushed yet.
    const std::vector<CFilm*>& films() const { return filmPtrs; }
    const FilmRow* rowAt(int row) const;
    // The range of the numbers the rows show, for the widths of their columns.
    const FilmExtents& extents() const { return rowExtents; }
    // Counts the resets, so a caller can tell whether the view lost its selection.
    int resetCount() const { return resets; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct RowRange {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    void syncFilms();
    void finishReset();
    void buildIndex();
    void dropIndex();

    std::vector<FilmRow> rowData;
    // The film pointers of rowData in the same order, for rows() and the scans.
    std::vector<CFilm*> filmPtrs;
    const CSettings* settings = nullptr;
    int resets = 0;
    size_t pendingRemovals = 0;
    // The column the rows are sorted by, or -1 when a change may have spoilt the order.
    int sortedColumn = -1;
    FilmExtents rowExtents;
    // Each cassette's rows: a range of cassetteRows. Built when first needed after the rows moved.
    std::unordered_map<const CCassette*, RowRange> rowsOfCassette;
    std::vector<uint32_t> cassetteRows;
    bool indexValid = false;
    // The cassettes queued for an update, in order, and the same as a set; a removal takes a cassette
    // out of the set only.
    std::vector<CCassette*> pendingUpdates;
    bool czechOrder = false;
    // Each film's place in Czech order by title and by genre, worked out at the first such sort after a
    // fill and kept until the rows change, so later sorts are sorts by a number.
    FilmPlaces czechPlaces[2];
    void dropCzechRanks();
    std::unordered_set<const CCassette*> pendingUpdateSet;
};
