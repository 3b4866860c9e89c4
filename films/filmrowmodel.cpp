/*
 * Presents a flat vector of film and cassette pointers as a Qt table, with a parallel vector of
 * the film pointers kept in step. Removal takes two steps: rows are emptied at once without a
 * signal, then erased at the next flush, and sorting flushes first because it reads each row's
 * film unchecked. The cassette index holds row numbers, so whatever moves rows drops it. Czech
 * places are looked up by film, so they outlast a sort or a filter but not a removal, an update or
 * a fill.
 */
#include "films/filmrowmodel.h"

#include "model/czechkey.h"
#include "platform/cp1250.h"
#include "settings/settings.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Above this many separate blocks of rows one reset is cheaper than a removal signal per block, each of
// which costs the view a pass over its rows.
constexpr size_t kMaxRemovedBlocks = 32;

// Shared by the cells and the headers, so a heading lines up with the numbers below it.
bool isRightAligned(FilmColumn column) {
    return column == FilmColumn::Length || column == FilmColumn::Start || column == FilmColumn::End;
}

bool isTextColumn(FilmColumn column) {
    return column == FilmColumn::Title || column == FilmColumn::Genre || column == FilmColumn::Cassette;
}

// Each row's title or genre in Czech order; the texts read from the films on czechRanks' threads.
std::vector<uint32_t> czechRanksOfRows(const std::vector<FilmRow>& rows, bool title) {
    // czechRanks hands rows.data() back as items, so the cast must match the type of the rows
    // passed to it. The film is read unchecked: an emptied row would dereference null here.
    const CzechTextAt titleAt = [](const void* items, size_t i) {
        return static_cast<const FilmRow*>(items)[i].film->title.data();
    };
    const CzechTextAt genreAt = [](const void* items, size_t i) {
        return static_cast<const FilmRow*>(items)[i].film->genre.data();
    };
    return czechRanks(rows.size(), title ? titleAt : genreAt, rows.data());
}

} // namespace

FilmRowModel::FilmRowModel(QObject* parent) : QAbstractTableModel(parent) {}

void FilmRowModel::fill(const CCatalog* catalog, const std::vector<CCassette*>& last) {
    beginResetModel();
    dropCzechRanks();
    // include can only widen the range, so it starts afresh before the new rows are counted in.
    rowExtents = FilmExtents();
    rowData = collectFilmRows(catalog, last, &rowExtents);
    syncFilms();
    pendingRemovals = 0;
    pendingUpdates.clear();
    pendingUpdateSet.clear();
    sortedColumn = -1;
    dropIndex();
    finishReset();
}

// The Czech places are left alone: a filtered list whose films are all placed already sorts by
// them without ranking its texts again.
void FilmRowModel::setRows(std::vector<FilmRow> rows, bool keepExtents) {
    beginResetModel();
    rowData = std::move(rows);
    if (!keepExtents) {
        rowExtents = FilmExtents();
        for (const FilmRow& row : rowData)
            rowExtents.include(row);
    }
    syncFilms();
    pendingRemovals = 0;
    pendingUpdates.clear();
    sortedColumn = -1;
    dropIndex();
    finishReset();
}

void FilmRowModel::setCzechOrder(bool czech) {
    if (czech == czechOrder)
        return;
    czechOrder = czech;
    const int column = sortedColumn;
    if (column == int(FilmColumn::Title) || column == int(FilmColumn::Genre)) {
        // sortBy returns early for the column the rows are already sorted by, so the mark has to
        // go or the new order would not be applied.
        sortedColumn = -1;
        sortBy(FilmColumn(column));
    }
}

// Uses no state of the model, so it can order rows the model does not hold. Its Czech ranks are
// worked out on each call and not kept, unlike those of sortBy.
void FilmRowModel::sortRows(std::vector<FilmRow>& rows, FilmColumn column, bool czech) {
    const bool title = column == FilmColumn::Title;
    if (!czech || (!title && column != FilmColumn::Genre)) {
        sortFilmRows(rows, column);
        return;
    }
    sortFilmRowsByRank(rows, czechRanksOfRows(rows, title));
}

void FilmRowModel::dropCzechRanks() {
    czechPlaces[0].clear();
    czechPlaces[1].clear();
}

bool FilmRowModel::sortBy(FilmColumn column) {
    // Erasing rows leaves the others in order, so a flush does not unset sortedColumn and the
    // early return below still holds after it.
    flushRemovals();
    if (column == FilmColumn::Cassette || sortedColumn == int(column))
        return false;
    beginResetModel();
    if (czechOrder && (column == FilmColumn::Title || column == FilmColumn::Genre)) {
        const bool title = column == FilmColumn::Title;
        FilmPlaces& known = czechPlaces[title ? 0 : 1];
        std::vector<uint32_t> ranks;
        // One film without a place, such as one a filter hid at the earlier sort, fails the whole
        // lookup, and then all the rows present are ranked anew.
        if (!known.placesOf(rowData, ranks)) {
            ranks = czechRanksOfRows(rowData, title);
            std::vector<FilmRow> before;
            // Rank i belongs to the film that stood at row i before the sort. before keeps that
            // order, so assign pairs films and ranks correctly; the sorted rows would give films
            // each other's places.
            sortFilmRowsByRank(rowData, ranks, &before);
            known.assign(std::move(before), std::move(ranks));
        } else {
            sortFilmRowsByRank(rowData, ranks);
        }
    } else {
        sortFilmRows(rowData, column);
    }
    syncFilms();
    sortedColumn = int(column);
    dropIndex();
    finishReset();
    return true;
}

// Emptying rows instead of erasing them keeps every row number valid, so an index built once
// serves a whole run of removals. Until the flush the view gets blank cells for them.
void FilmRowModel::removeCassetteRows(const CCassette& cassette) {
    // The films are about to go; a new film may take one's address.
    dropCzechRanks();
    // The vector keeps its entry, which spares a search through it; flushUpdates passes over
    // entries that are no longer in the set.
    pendingUpdateSet.erase(&cassette);
    // One cassette alone (a change) takes one scan; the index pays off from the second in a row.
    if (!indexValid && pendingRemovals == 0) {
        for (size_t row = 0; row < rowData.size(); ++row) {
            if (rowData[row].film != nullptr && rowData[row].cassette == &cassette) {
                rowData[row] = FilmRow();
                filmPtrs[row] = nullptr;
                ++pendingRemovals;
            }
        }
        return;
    }
    if (!indexValid)
        buildIndex();
    const auto found = rowsOfCassette.find(&cassette);
    if (found == rowsOfCassette.end())
        return;
    const RowRange range = found->second;
    // With its range gone, a second removal of the same cassette finds nothing, and its rows are
    // not counted twice in pendingRemovals.
    rowsOfCassette.erase(found);
    for (uint32_t i = range.first; i < range.first + range.count; ++i) {
        const uint32_t row = cassetteRows[i];
        rowData[row] = FilmRow();
        filmPtrs[row] = nullptr;
    }
    pendingRemovals += range.count;
}

void FilmRowModel::flushRemovals() {
    if (pendingRemovals == 0)
        return;
    // Cleared before the signals go out, so a slot that calls back into the model finds nothing
    // pending and starts no second flush.
    pendingRemovals = 0;
    size_t blocks = 0;
    // A block starts at an emptied row that opens the list or follows a filled one: with rows 0, 1
    // and 4 emptied there are two blocks, starting at 0 and 4.
    for (size_t row = 0; row < rowData.size(); ++row)
        if (rowData[row].film == nullptr && (row == 0 || rowData[row - 1].film != nullptr))
            ++blocks;

    if (blocks > kMaxRemovedBlocks) {
        beginResetModel();
        rowData.erase(std::remove_if(rowData.begin(), rowData.end(),
                                     [](const FilmRow& row) { return row.film == nullptr; }),
                      rowData.end());
        syncFilms();
        dropIndex();
        finishReset();
        return;
    }
    // From the last block back, so the indices of the blocks still to go stay valid.
    size_t end = rowData.size();
    // Of six rows with 2, 3 and 5 emptied, this removes 5 to 5 and then 2 to 3. Qt takes the last
    // row inclusively, hence end - 1. Both vectors are cut before endRemoveRows, when the view may
    // read the model again.
    while (end > 0) {
        if (rowData[end - 1].film != nullptr) {
            --end;
            continue;
        }
        size_t begin = end - 1;
        while (begin > 0 && rowData[begin - 1].film == nullptr)
            --begin;
        beginRemoveRows(QModelIndex(), int(begin), int(end) - 1);
        rowData.erase(rowData.begin() + long(begin), rowData.begin() + long(end));
        filmPtrs.erase(filmPtrs.begin() + long(begin), filmPtrs.begin() + long(end));
        endRemoveRows();
        end = begin;
    }
    dropIndex();
}

void FilmRowModel::updateCassetteRows(CCassette& cassette) {
    updateRowsOf({&cassette});
}

void FilmRowModel::queueUpdate(CCassette& cassette) {
    if (pendingUpdateSet.insert(&cassette).second)
        pendingUpdates.push_back(&cassette);
}

void FilmRowModel::flushUpdates() {
    flushRemovals();
    std::vector<CCassette*> updates;
    // Queueing A and B, removing A and queueing A again leaves A, B, A in the vector and both in
    // the set. The first A is taken and leaves the set, so the last one is skipped and each
    // cassette comes out once.
    for (CCassette* cassette : pendingUpdates)
        if (pendingUpdateSet.erase(cassette) != 0)
            updates.push_back(cassette);
    pendingUpdates.clear();
    pendingUpdateSet.clear();
    updateRowsOf(updates);
}

void FilmRowModel::updateRowsOf(const std::vector<CCassette*>& cassettes) {
    flushRemovals();
    if (cassettes.empty())
        return;
    // A film rewritten in place keeps its address, not its texts' places.
    dropCzechRanks();
    std::unordered_set<const CFilm*> shown;
    int firstChanged = -1;
    int lastChanged = -1;
    // Nothing is written to the row: the film behind its pointer has changed already. The row is
    // only noted, so that it can be announced and its film is not appended again.
    const auto rewrite = [&](int row) {
        shown.insert(rowData[size_t(row)].film);
        rowExtents.include(rowData[size_t(row)]);
        firstChanged = firstChanged < 0 ? row : std::min(firstChanged, row);
        lastChanged = std::max(lastChanged, row);
    };
    // An index that is already there is used, but none is built for one cassette: a single scan
    // costs less than the passes of buildIndex.
    if (cassettes.size() == 1 && indexValid) {
        const auto found = rowsOfCassette.find(cassettes.front());
        if (found != rowsOfCassette.end())
            for (uint32_t i = found->second.first; i < found->second.first + found->second.count; ++i)
                rewrite(int(cassetteRows[i]));
    } else if (cassettes.size() == 1) {
        for (size_t row = 0; row < rowData.size(); ++row)
            if (rowData[row].cassette == cassettes.front())
                rewrite(int(row));
    } else if (!rowData.empty()) {
        const std::unordered_set<const CCassette*> changed(cassettes.begin(), cassettes.end());
        for (size_t row = 0; row < rowData.size(); ++row)
            if (changed.count(rowData[row].cassette) != 0)
                rewrite(int(row));
    }
    // Cassettes come once each (queueUpdate keeps a set). Without a row shown, every film is new and goes
    // straight into the rows: one pass over the films, as a fill makes.
    sortedColumn = -1;
    // One signal spans the first to the last changed row: changes in rows 3 and 9 announce 3 to 9,
    // including the unchanged rows between.
    if (firstChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged, 0), index(lastChanged, kFilmColumnCount - 1));
    // beginInsertRows needs the exact number of new rows in advance, so the films are counted by
    // the same test the loop below applies. Where itemCount replaces the walk, it must equal the
    // length of the list.
    size_t count = 0;
    if (shown.empty()) {
        for (const CCassette* cassette : cassettes)
            count += size_t(cassette->films.itemCount);
    } else {
        for (const CCassette* cassette : cassettes)
            for (auto* f = cassette->films.first; f != nullptr; f = f->nextNode)
                count += shown.count(f->item) == 0 ? 1 : 0;
    }
    if (count == 0)
        return;
    const int first = int(rowData.size());
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    rowData.reserve(rowData.size() + count);
    filmPtrs.reserve(filmPtrs.size() + count);
    for (CCassette* cassette : cassettes) {
        for (auto* f = cassette->films.first; f != nullptr; f = f->nextNode) {
            if (!shown.empty() && shown.count(f->item) != 0)
                continue;
            rowData.push_back({f->item, cassette});
            filmPtrs.push_back(f->item);
            rowExtents.include(rowData.back());
        }
    }
    endInsertRows();
    dropIndex();
}

// The pointer leads into rowData, so it holds only until rows are next added, erased or replaced.
const FilmRow* FilmRowModel::rowAt(int row) const {
    if (row < 0 || size_t(row) >= rowData.size())
        return nullptr;
    return &rowData[size_t(row)];
}

int FilmRowModel::rowCount(const QModelIndex& parent) const {
    // Qt passes a valid parent to ask for the children of a cell, and a table has none.
    return parent.isValid() ? 0 : int(rowData.size());
}

int FilmRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFilmColumnCount;
}

QVariant FilmRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() < 0 ||
        index.column() >= kFilmColumnCount)
        return {};
    // The view may paint between a removal and its flush; an emptied row then shows nothing.
    const FilmRow* row = rowAt(index.row());
    if (row == nullptr || row->film == nullptr)
        return {};
    const auto column = FilmColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The whole text as a tooltip, for a cell its column cuts short.
        if (role == Qt::ToolTipRole && !isTextColumn(column))
            return {};
        const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
        return fromCp1250(filmCellText(*row, column, hoursMinutes).c_str());
    }
    case Qt::TextAlignmentRole:
        return int((isRightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FilmRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kFilmColumnCount)
        return {};
    // In the order of FilmColumn, whose value is the index here. These literals are UTF-8, while
    // the cell texts are in code page 1250.
    static const char* const headers[kFilmColumnCount] = {"film",   "druh",    "délka",
                                                          "kazeta", "začátek", "konec"};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(headers[section]);
    case Qt::TextAlignmentRole:
        return int((isRightAligned(FilmColumn(section)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags FilmRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FilmRowModel::syncFilms() {
    // Shrinking a vector keeps its capacity: with room for 1000 pointers, 600 rows keep it and 400
    // rows give it back.
    filmPtrs.resize(rowData.size());
    // Far fewer rows than before (New after a large catalogue): the rest goes back, not kept for a refill.
    if (filmPtrs.capacity() > 2 * filmPtrs.size())
        filmPtrs.shrink_to_fit();
    for (size_t i = 0; i < rowData.size(); ++i)
        filmPtrs[i] = rowData[i].film;
}

void FilmRowModel::finishReset() {
    // Counted before endResetModel, so slots that run on its signal already see the new number.
    ++resets;
    endResetModel();
}

void FilmRowModel::buildIndex() {
    // Two passes: count each cassette's rows, then place the rows in their cassette's range.
    rowsOfCassette.clear();
    // For rows of cassettes A, B, A the counts are 2 and 1. If the map yields A first, A starts at
    // 0 and B at 2, and cassetteRows becomes 0, 2, 1.
    for (const FilmRow& row : rowData)
        if (row.film != nullptr)
            ++rowsOfCassette[row.cassette].count;
    uint32_t next = 0;
    for (auto& [cassette, range] : rowsOfCassette) {
        range.first = next;
        next += range.count;
        // Set back to zero to serve as the fill position in the second pass, which brings it up to
        // the full count again.
        range.count = 0;
    }
    cassetteRows.resize(next);
    for (size_t row = 0; row < rowData.size(); ++row) {
        if (rowData[row].film == nullptr)
            continue;
        RowRange& range = rowsOfCassette[rowData[row].cassette];
        cassetteRows[range.first + range.count++] = uint32_t(row);
    }
    indexValid = true;
}

void FilmRowModel::dropIndex() {
    indexValid = false;
    rowsOfCassette.clear();
    cassetteRows.clear();
}
