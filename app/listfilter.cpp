/*
 * Narrows the film and cassette lists to the rows that match the text of one field. A keystroke
 * starts a zero-delay timer whose timeout runs apply, which turns the text into a query, searches
 * an index over the kept full lists and hands each list its matching rows. Hits are row numbers
 * into allFilms, so keepLists has to run before a search, and dropLists discards the hits together
 * with the lists. A refill drops everything and queues the query again.
 */
#include "app/listfilter.h"

#include "cassettes/cassettepanel.h"
#include "films/filmlistwnd.h"
#include "model/catalog.h"
#include "platform/cp1250.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <unordered_set>

namespace {

// "12 z 1 000 filmů": the total in the Czech way, with the genitive after "z".
QString countOf(size_t shown, size_t total, const char* one, const char* many) {
    // The total alone picks the noun: 1 of 1 gives "1 z 1 filmu", while 1 of 5 gives "1 z 5
    // filmů".
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    return QStringLiteral("%1 z %2 %3")
        .arg(czech.toString(qulonglong(shown)), czech.toString(qulonglong(total)),
             QString::fromUtf8(total == 1 ? one : many));
}

} // namespace

ListFilter::ListFilter(CCatalog* catalog, CFilmListWnd* films, CCassettePanel* panel, QTabWidget* tabs,
                       QLineEdit* field, QLabel* count, QObject* parent)
    : QObject(parent), catalog(catalog), films(films), panel(panel), tabs(tabs), field(field), count(count) {
    pending.setSingleShot(true);
    pending.setInterval(0);
    connect(&pending, &QTimer::timeout, this, &ListFilter::apply);
    connect(field, &QLineEdit::textChanged, this, [this] { pending.start(); });
    connect(tabs, &QTabWidget::currentChanged, this, &ListFilter::updateCount);
    // A refill shows every row: the query, which stays, is applied to the new rows.
    const auto refilled = [this] {
        dropLists();
        // With a blank field there is nothing to queue, since the refilled lists are already
        // whole.
        if (!this->field->text().trimmed().isEmpty())
            pending.start();
    };
    connect(films, &CFilmListWnd::filled, this, refilled);
    connect(panel, &CCassettePanel::filled, this, refilled);
    field->installEventFilter(this);
}

void ListFilter::dropLists() {
    listsKept = false;
    allFilms = {};
    allCassettes = {};
    index.clear();
    lastHitsValid = false;
    lastHits = {};
}

void ListFilter::keepLists() {
    // A different sort column changes the row order, so lists kept under the old one are taken
    // again.
    if (listsKept && films->sortedBy() == filmSort && panel->sortedBy() == cassetteSort)
        return;
    dropLists();
    allFilms = films->fullRows();
    allCassettes = panel->fullRows();
    filmSort = films->sortedBy();
    cassetteSort = panel->sortedBy();
    // Built from the same vectors that apply later indexes with the hits, so the row numbers
    // agree.
    index.build(allFilms, allCassettes);
    listsKept = true;
}

void ListFilter::flush() {
    // The Down key calls this first, so the row it selects belongs to the text as typed.
    if (pending.isActive()) {
        pending.stop();
        apply();
    }
}

void ListFilter::apply() {
    // A direct call does the work of a waiting timeout, which would otherwise filter the same text
    // twice.
    pending.stop();
    const QByteArray text = toCp1250(field->text());
    const FilmQuery query(std::string_view(text.constData(), size_t(text.size())));
    if (query.isEmpty()) {
        // The full rows go back only if a list is filtered. An edit may have emptied allFilms
        // meanwhile, so keepLists fetches them again when needed.
        if (films->isFiltered() || panel->isFiltered()) {
            keepLists();
            films->showRows(allFilms, false);
            panel->showRows(allCassettes, false);
        }
        // The next query starts from the lists as they are then.
        dropLists();
        lastQuery = query;
        updateCount();
        return;
    }
    keepLists();
    // Earlier hits can stand in for the whole list only while the rows they number are unchanged.
    // This is tested after keepLists, which clears lastHitsValid when it takes new lists.
    const bool narrower = lastHitsValid && query.narrows(lastQuery);
    std::vector<uint32_t> hits = index.matchingRows(query, narrower ? &lastHits : nullptr);
    std::vector<FilmRow> shown;
    shown.reserve(hits.size());
    for (const uint32_t row : hits)
        shown.push_back(allFilms[row]);
    const std::vector<CCassette*> matching = index.matchingCassettes(query, hits);
    const std::unordered_set<const CCassette*> wanted(matching.begin(), matching.end());
    std::vector<CCassette*> cassettes;
    // Walking the full list, not the matches, keeps the cassettes in their sorted order.
    for (CCassette* cassette : allCassettes)
        if (wanted.count(cassette) != 0)
            cassettes.push_back(cassette);
    films->showRows(std::move(shown), true);
    panel->showRows(std::move(cassettes), true);
    lastQuery = query;
    lastHits = std::move(hits);
    lastHitsValid = true;
    updateCount();
}

void ListFilter::updateCount() {
    // Once an edit has dropped the kept lists, allFilms is empty, so the film total comes from the
    // catalogue instead.
    if (!films->isFiltered() && !panel->isFiltered())
        shownCount.clear();
    else if (tabs->currentWidget() == films)
        shownCount =
            countOf(size_t(films->rowCount()),
                    listsKept ? allFilms.size() : size_t(catalog->totalFilmCount()), "filmu", "filmů");
    else
        shownCount = countOf(size_t(panel->listCtrl()->model()->rowCount()),
                             size_t(catalog->cassettes.itemCount), "kazety", "kazet");
    count->setText(shownCount);
}

void ListFilter::focusList(bool selectRow) {
    QTableView* list = tabs->currentWidget() == films ? films->listCtrl() : panel->listCtrl();
    list->setFocus(Qt::ShortcutFocusReason);
    // Down, with nothing selected, goes into the list on its current row (the first when none), selected, so
    // Enter and Del act on it at once.
    const int rows = list->model()->rowCount();
    if (!selectRow || list->selectionModel()->hasSelection() || rows == 0)
        return;
    const QModelIndex current = list->currentIndex();
    // With 3 rows, a current row of 1 is kept, while an invalid index gives row 0.
    const int row = current.isValid() && current.row() < rows ? current.row() : 0;
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            field->clear();
            // Clearing a field that held text starts the timer; applying here stops it and
            // restores the full lists before the focus moves.
            apply();
            focusList(false);
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            flush();
            focusList(true);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
