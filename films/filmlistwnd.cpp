#include "films/filmlistwnd.h"

#include "films/filmrowmodel.h"
#include "films/filmrows.h"
#include "model/catalog.h"
#include "platform/controlid.h"
#include "platform/ids.h"
#include "platform/reportview.h"
#include "platform/waitcursor.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Above this many rows a sort, or above this many cassettes a refill, may take long enough to want the
// wait cursor.
constexpr int kRowsForWaitCursor = 20000;
constexpr int kCassettesForWaitCursor = 2000;

} // namespace

CFilmListWnd::CFilmListWnd(CCatalog* catalog, CSettings* settings, QObject* frame, QWidget* parent)
    : QWidget(parent), catalog(catalog), settings(settings), frame(frame != nullptr ? frame : parent) {
    createWindow();
}

CFilmListWnd::~CFilmListWnd() = default;

void CFilmListWnd::createWindow() {
    setObjectName(QStringLiteral("filmy"));
    setControlId(this, control::filmList::kWindow);
    setGeometry(0, 0, 300, 300);
    hide();

    // The list first: children go in creation order, so the view is gone before its model.
    list = new QTableView(this);
    setControlId(list, control::filmList::kList);
    model = new FilmRowModel(this);
    model->setSettings(settings);
    list->setModel(model);
    setUpReportView(list, QAbstractItemView::ExtendedSelection);
    list->setAccessibleName(QStringLiteral("Filmy"));
    columns = new ReportColumns(list, {200, 90, 70, 250, 70, 70}, int(FilmColumn::Title),
                                QStringLiteral("filmList"));
    // On a wide screen the cassette's label gets its share of the room, not the title alone.
    columns->shareLeftoverWith(int(FilmColumn::Cassette));
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &CFilmListWnd::sortByColumn);

    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);

    fillAll();
}

void CFilmListWnd::fillAll() {
    if (model == nullptr)
        return;
    sortColumn = -1;
    // Catalogue order is what a click on "kazeta" gives.
    showSortColumn(list, int(FilmColumn::Cassette));
    filtered = false;
    filledInChanges = false;
    changedWhileWanted.clear();
    changedOrder.clear();
    // A list that is not shown takes its rows when it is shown or they are asked for: at start-up the
    // cassettes are in front, and at 1M films the rows cost 24 MB and a pass over every film. Until then
    // it holds none, so no row points at a film of a catalogue that went.
    if (isVisible()) {
        fillRows();
    } else {
        model->setRows({});
        rowsWanted = true;
    }
    Q_EMIT filled();
}

void CFilmListWnd::fillRows() {
    rowsWanted = false;
    std::optional<WaitCursor> wait;
    if (catalog != nullptr && catalog->cassettes.itemCount > kCassettesForWaitCursor)
        wait.emplace();
    model->setSettings(settings);
    // The cassettes changed since fillAll, each where its last change put it and not gone since.
    std::vector<CCassette*> last;
    for (size_t i = 0; i < changedOrder.size(); ++i) {
        const auto it = changedWhileWanted.find(changedOrder[i]);
        if (it != changedWhileWanted.end() && it->second == i)
            last.push_back(changedOrder[i]);
    }
    changedWhileWanted.clear();
    changedOrder.clear();
    model->fill(catalog, last);
    filledInChanges = changesOpen > 0;
    fitColumns();
}

void CFilmListWnd::ensureRows() {
    // The rows are what the list shows, even before it is shown; filling them changes nothing else the
    // caller can see.
    if (rowsWanted)
        fillRows();
}

QTableView* CFilmListWnd::listCtrl() {
    ensureRows();
    return list;
}

void CFilmListWnd::showEvent(QShowEvent* event) {
    ensureRows();
    QWidget::showEvent(event);
}

std::vector<FilmRow> CFilmListWnd::fullRows() {
    if (model == nullptr)
        return {};
    ensureRows();
    if (!filtered) {
        std::vector<FilmRow> rows;
        rows.reserve(model->rowList().size());
        for (const FilmRow& row : model->rowList())
            if (row.film != nullptr)
                rows.push_back(row);
        return rows;
    }
    std::vector<FilmRow> rows = collectFilmRows(catalog);
    if (sortColumn >= 0)
        FilmRowModel::sortRows(rows, FilmColumn(sortColumn), czechOrder);
    return rows;
}

void CFilmListWnd::setCzechOrder(bool czech) {
    czechOrder = czech;
    if (model == nullptr)
        return;
    if (rowsWanted) {
        model->setCzechOrder(czech); // the rows to come are in catalogue order
        return;
    }
    keepSelection([&] {
        model->setCzechOrder(czech);
        // Rows the filter set are in the last sort's order, which the model does not know.
        if (sortColumn == int(FilmColumn::Title) || sortColumn == int(FilmColumn::Genre))
            model->sortBy(FilmColumn(sortColumn));
    });
}

void CFilmListWnd::showRows(std::vector<FilmRow> rows, bool filteredRows) {
    if (model == nullptr)
        return;
    ensureRows(); // the extents of the whole list, which filtered rows keep
    // At 100k films, keeping the extents and widths (here and in the cassette list) takes a narrowing
    // keystroke from 15.7 to 7.4 ms: working them out reads every shown film from wherever it lies.
    keepSelection([&] { model->setRows(std::move(rows), filteredRows); });
    filtered = filteredRows;
    if (!filteredRows)
        fitColumns();
}

std::vector<FilmRow> CFilmListWnd::outputFilmRows() {
    if (filtered || model == nullptr)
        return fullRows();
    ensureRows();
    return model->rowList();
}

void CFilmListWnd::onCassetteChanged(CCassette* cassette, bool removeRows) {
    if (cassette == nullptr || model == nullptr)
        return;
    if (rowsWanted) {
        // Rows not made yet hold none of the cassette's films, and the fill to come reads the catalogue
        // as it is then: deleting every cassette of a list never shown makes no rows at all. A changed or
        // inserted cassette's rows go to the end, as in a list filled before, so the fill puts them there
        // (the editor announces every change of a cassette already in the catalogue).
        if (removeRows)
            changedWhileWanted.erase(cassette);
        else if (changedWhileWanted.emplace(cassette, changedOrder.size()).second)
            changedOrder.push_back(cassette);
        return;
    }
    if (removeRows) {
        model->removeCassetteRows(*cassette);
        if (changesOpen == 0)
            keepSelection([this] { model->flushRemovals(); });
        return;
    }
    if (filledInChanges) {
        // Filled inside the open changes, after this cassette's edit: its rows are at its place.
        model->removeCassetteRows(*cassette);
    }
    if (changesOpen > 0) {
        model->queueUpdate(*cassette);
        return;
    }
    keepSelection([&] { model->updateCassetteRows(*cassette); });
    fitColumns();
}

void CFilmListWnd::beginChanges() {
    ++changesOpen;
}

void CFilmListWnd::endChanges() {
    if (changesOpen == 0 || --changesOpen > 0)
        return;
    filledInChanges = false;
    if (model == nullptr || rowsWanted)
        return;
    keepSelection([this] { model->flushUpdates(); });
    fitColumns();
}

int CFilmListWnd::findFilmRow(const CFilm* film) {
    return film == nullptr ? -1 : ::findFilmRow(rows(), film);
}

void CFilmListWnd::selectFilm(const CFilm* film) {
    if (rowCount() == 0)
        return;
    const int row = findFilmRow(film);
    if (row < 0)
        list->selectionModel()->clearSelection();
    else
        selectRow(row);
}

std::vector<CFilm*> CFilmListWnd::getSelectedFilms() {
    std::vector<CFilm*> films;
    for (int row : selectedRows())
        films.push_back(rows()[size_t(row)]);
    return films;
}

std::vector<FilmRow> CFilmListWnd::getSelectedFilmRows() {
    std::vector<FilmRow> selected;
    for (int row : selectedRows())
        selected.push_back(shownFilmRows()[size_t(row)]);
    return selected;
}

int CFilmListWnd::findFilm(const char* text, int matchOptions, bool fromStart) {
    if (text == nullptr || model == nullptr)
        return -1;
    int firstRow = 0;
    if (!fromStart) {
        int firstSelected = -1;
        for (const QItemSelectionRange& range : list->selectionModel()->selection())
            if (firstSelected < 0 || range.top() < firstSelected)
                firstSelected = range.top();
        firstRow = firstSelected + 1;
    }
    const int row = findMatchingRow(rows(), firstRow, text, matchOptions);
    if (row >= 0)
        selectRow(row);
    return row;
}

void CFilmListWnd::sortByColumn(int column) {
    if (model == nullptr || column < 0 || column >= kFilmColumnCount)
        return;
    if (FilmColumn(column) == FilmColumn::Cassette) {
        fillAll();
        return;
    }
    ensureRows();
    std::optional<WaitCursor> wait;
    if (model->rowCount() > kRowsForWaitCursor)
        wait.emplace();
    keepSelection([&] { model->sortBy(FilmColumn(column)); });
    sortColumn = column;
    showSortColumn(list, column);
}

const std::vector<CFilm*>& CFilmListWnd::rows() {
    static const std::vector<CFilm*> none;
    ensureRows();
    return model != nullptr ? model->films() : none;
}

const std::vector<FilmRow>& CFilmListWnd::shownFilmRows() {
    static const std::vector<FilmRow> none;
    ensureRows();
    return model != nullptr ? model->rowList() : none;
}

void CFilmListWnd::fitColumns() {
    if (columns == nullptr)
        return;
    const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
    std::vector<QString> samples(kFilmColumnCount);
    for (int column = 0; column < kFilmColumnCount; ++column) {
        const std::string text = widestFilmCellText(model->extents(), FilmColumn(column), hoursMinutes);
        samples[size_t(column)] = QString::fromLatin1(text.c_str());
    }
    columns->setSamples(std::move(samples));
}

int CFilmListWnd::rowCount() {
    return int(rows().size());
}

bool CFilmListWnd::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Space on a row do what the double click does: show the film's cassette.
    if (event->type() == QEvent::KeyPress && list != nullptr && watched == list) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool jump =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (jump && modifiers == Qt::NoModifier) {
            const QModelIndex current = list->currentIndex();
            const std::vector<int> selected = selectedRows();
            const int row = current.isValid() && list->selectionModel()->isRowSelected(current.row())
                                ? current.row()
                                : (selected.empty() ? -1 : selected.front());
            if (row >= 0)
                sendSelectCassette(row);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && list != nullptr && watched == list->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            sendSelectCassette(list->indexAt(mouse->position().toPoint()).row());
    }
    return QWidget::eventFilter(watched, event);
}

void CFilmListWnd::selectRow(int row) {
    // Only the row is brought into view; the list keeps its horizontal position.
    QScrollBar* horizontal = list->horizontalScrollBar();
    const int left = horizontal->value();
    // The current row goes with the selection, so Down after a find goes on from the film found.
    const int column = std::max(0, list->currentIndex().column());
    list->selectionModel()->setCurrentIndex(model->index(row, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(model->index(row, column), QAbstractItemView::EnsureVisible);
    horizontal->setValue(left);
}

std::vector<int> CFilmListWnd::selectedRows() const {
    std::vector<int> result;
    if (list == nullptr)
        return result;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            result.push_back(row);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

template <typename Change> void CFilmListWnd::keepSelection(Change change) {
    // The model's own rows: some may be emptied, waiting to leave.
    const std::vector<CFilm*>& shown = model->films();
    std::vector<const CFilm*> selected;
    for (int row : selectedRows())
        if (shown[size_t(row)] != nullptr)
            selected.push_back(shown[size_t(row)]);
    const QModelIndex current = list->selectionModel()->currentIndex();
    const CFilm* currentFilm = current.isValid() ? shown[size_t(current.row())] : nullptr;
    const int resetsBefore = model->resetCount();

    change();

    if (model->resetCount() == resetsBefore || (selected.empty() && currentFilm == nullptr))
        return;
    const std::less<const CFilm*> before;
    std::sort(selected.begin(), selected.end(), before);
    QItemSelection selection;
    const std::vector<CFilm*>& films = model->films();
    const int count = int(films.size());
    int blockStart = -1;
    for (int row = 0; row <= count; ++row) {
        const bool isSelected =
            row < count && std::binary_search(selected.begin(), selected.end(), films[size_t(row)], before);
        if (isSelected && blockStart < 0)
            blockStart = row;
        if (!isSelected && blockStart >= 0) {
            selection.select(model->index(blockStart, 0), model->index(row - 1, kFilmColumnCount - 1));
            blockStart = -1;
        }
    }
    if (!selection.isEmpty())
        list->selectionModel()->select(selection, QItemSelectionModel::Select);
    const int currentRow = ::findFilmRow(films, currentFilm);
    if (currentRow >= 0)
        list->selectionModel()->setCurrentIndex(model->index(currentRow, current.column()),
                                                QItemSelectionModel::NoUpdate);
}

void CFilmListWnd::sendSelectCassette(int row) {
    const CFilm* film = row >= 0 && row < rowCount() ? rows()[size_t(row)] : nullptr;
    CCassette* cassette = catalog != nullptr ? catalog->cassetteOfFilm(film) : nullptr;
    sendWindowMessage(frame, RLFW_SEL_KAZ, 0, cassette);
}
