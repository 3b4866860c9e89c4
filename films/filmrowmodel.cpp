#include "films/filmrowmodel.h"

#include "platform/cp1250.h"
#include "settings/settings.h"

#include <algorithm>

namespace {

// Above this many separate blocks of rows one reset is cheaper than a removal signal per block, each of
// which costs the view a pass over its rows.
constexpr size_t kMaxRemovedBlocks = 32;

bool isRightAligned(int column) {
    return column == kFilmLengthColumn || column == kFilmStartColumn || column == kFilmEndColumn;
}

} // namespace

FilmRowModel::FilmRowModel(QObject* parent) : QAbstractTableModel(parent) {}

void FilmRowModel::fill(const CCatalog* catalog) {
    beginResetModel();
    rowData = collectFilmRows(catalog);
    syncFilms();
    finishReset();
}

void FilmRowModel::sortBy(int column) {
    beginResetModel();
    sortFilmRows(rowData, column);
    syncFilms();
    finishReset();
}

void FilmRowModel::removeCassetteRows(const CCassette& cassette) {
    std::vector<int> rows = rowsOfCassetteFilms(filmPtrs, cassette);
    rows.erase(std::remove(rows.begin(), rows.end(), -1), rows.end());
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    size_t blocks = 1;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] != rows[i - 1] + 1)
            ++blocks;

    if (blocks > kMaxRemovedBlocks) {
        beginResetModel();
        std::vector<char> drop(rowData.size(), 0);
        for (int row : rows)
            drop[size_t(row)] = 1;
        size_t kept = 0;
        for (size_t i = 0; i < rowData.size(); ++i)
            if (!drop[i])
                rowData[kept++] = rowData[i];
        rowData.resize(kept);
        syncFilms();
        finishReset();
        return;
    }

    // From the last block back, so the indices of the blocks still to go stay valid.
    size_t end = rows.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] + 1 == rows[begin])
            --begin;
        const int first = rows[begin];
        const int last = rows[end - 1];
        beginRemoveRows(QModelIndex(), first, last);
        rowData.erase(rowData.begin() + first, rowData.begin() + last + 1);
        filmPtrs.erase(filmPtrs.begin() + first, filmPtrs.begin() + last + 1);
        endRemoveRows();
        end = begin;
    }
}

void FilmRowModel::updateCassetteRows(CCassette& cassette) {
    const std::vector<int> rows = rowsOfCassetteFilms(filmPtrs, cassette);
    std::vector<CFilm*> added;
    int firstChanged = -1;
    int lastChanged = -1;
    size_t position = 0;
    for (auto* f = cassette.films.first; f != nullptr; f = f->nextNode, ++position) {
        const int row = rows[position];
        if (row < 0) {
            added.push_back(f->item);
            continue;
        }
        rowData[size_t(row)].cassette = &cassette;
        firstChanged = firstChanged < 0 ? row : std::min(firstChanged, row);
        lastChanged = std::max(lastChanged, row);
    }
    if (firstChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged, 0), index(lastChanged, kFilmColumnCount - 1));
    if (added.empty())
        return;
    const int first = int(rowData.size());
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    for (CFilm* film : added) {
        rowData.push_back({film, &cassette});
        filmPtrs.push_back(film);
    }
    endInsertRows();
}

const FilmRow* FilmRowModel::rowAt(int row) const {
    if (row < 0 || size_t(row) >= rowData.size())
        return nullptr;
    return &rowData[size_t(row)];
}

int FilmRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rowData.size());
}

int FilmRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFilmColumnCount;
}

QVariant FilmRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() < 0 ||
        index.column() >= kFilmColumnCount)
        return {};
    const FilmRow* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
        return fromCp1250(filmCellText(*row, index.column(), hoursMinutes).c_str());
    }
    case Qt::TextAlignmentRole:
        return int((isRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FilmRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kFilmColumnCount)
        return {};
    static const char* const headers[kFilmColumnCount] = {"film",   "druh",    "délka",
                                                          "kazeta", "začátek", "konec"};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(headers[section]);
    case Qt::TextAlignmentRole:
        return int((isRightAligned(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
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
    filmPtrs.resize(rowData.size());
    for (size_t i = 0; i < rowData.size(); ++i)
        filmPtrs[i] = rowData[i].film;
}

void FilmRowModel::finishReset() {
    ++resets;
    endResetModel();
}
