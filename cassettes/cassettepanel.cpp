/*
 * Shows the catalogue's cassettes in a list above a read-only pane for one of them, and turns
 * buttons and double clicks into edits. The handlers do not change the catalogue's list
 * themselves: they prepare a cassette or a set of pointers and hand it to the history. The panel
 * listens to that history, collects the cassettes named between editStarting and editFinished, and
 * brings rows, pane and widths up to date in the latter. Two members tell how the rows relate to
 * the catalogue, filtered and sortColumn, and whatever replaces or reorders the rows must keep
 * them right. The pane follows the selection except while followPaused is set.
 */
#include "cassettes/cassettepanel.h"

#include "cassettes/cassettedlg.h"
#include "cassettes/cassetteedit.h"
#include "cassettes/cassetteform.h"
#include "cassettes/cassetterowmodel.h"
#include "cassettes/cassetterows.h"
#include "cassettes/cataloghistory.h"
#include "model/catalog.h"
#include "platform/controlid.h"
#include "platform/icons.h"
#include "platform/ids.h"
#include "platform/messagebox.h"
#include "platform/reportview.h"
#include "platform/waitcursor.h"
#include "settings/settings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

const char* const kSplitterKey = "cassetteList/splitter";

} // namespace

CCassettePanel::CCassettePanel(CCatalog* catalog, CSettings* settings, QObject* frame, QWidget* parent,
                               CatalogHistory* history, const CassetteExtents* knownExtents)
    : QWidget(parent), catalog(catalog), settings(settings), frame(frame), history(history) {
    // A history passed in is used as it is; otherwise the panel makes one for its catalogue. With
    // neither history nor catalogue the pointer stays null and the editing handlers return at
    // once.
    if (this->history == nullptr && catalog != nullptr)
        this->history = new CatalogHistory(*catalog, frame, this);
    if (this->history != nullptr) {
        this->history->addListener(this);
        connect(this->history, &CatalogHistory::showCassettes, this, &CCassettePanel::selectCassettes);
    }
    createWindow(knownExtents);
}

CCassettePanel::~CCassettePanel() {
    // A history passed in can outlive the panel, so it must not keep a pointer to it.
    if (history != nullptr)
        history->removeListener(this);
}

void CCassettePanel::createWindow(const CassetteExtents* knownExtents) {
    setControlId(this, control::cassettePanel::kWindow);

    model = new CassetteRowModel(this);
    model->settings = settings;
    list = new QTableView(this);
    // setModel gives the view a new selection model. The connections to selectionModel() below
    // have to come after it, and another setModel would leave them on the old one.
    list->setModel(model);
    setUpReportView(list, QAbstractItemView::ExtendedSelection);
    list->setAccessibleName(QStringLiteral("Kazety"));
    // Číslo, Kazeta, Volno; the label takes the width left over.
    columns =
        new ReportColumns(list, {30, 300, 60}, int(CassetteColumn::Label), QStringLiteral("cassetteList"));
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(true);
    setControlId(list, control::cassettePanel::kList);
    list->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, &CCassettePanel::sortByColumn);
    // The pane shows the cassette of the row whose state changed last.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The view makes a row current on its own when it gets the focus; that alone shows nothing.
                if (list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                    followRow(current.row());
            });
    // setCurrentIndex with a selection command changes the selection first and the current row
    // after it, so this handler can still see the old current row. Going from row 3 to row 5 by
    // selectRow, it follows the deselected row 3, then currentChanged follows row 5, where the
    // pane stays.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                const QModelIndex current = list->selectionModel()->currentIndex();
                // A row taken out of the selection by Ctrl and a click is current but no longer
                // selected. It is then found among the deselected rows, and the pane shows it.
                if (current.isValid() && list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                    followRow(current.row());
                else if (!deselected.isEmpty())
                    followRow(deselected.last().bottom());
                else if (!selected.isEmpty())
                    followRow(selected.last().bottom());
            });

    detailPane = new CassetteForm(CassetteForm::Access::ReadOnly, this);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(makeButton(command::kAddCassette, icon::kAdd, "Nová", [this] { onNewCassette(); }));
    buttons->addWidget(
        makeButton(command::kChangeCassette, icon::kChange, "Změny", [this] { onChangeCassette(); }));
    buttons->addWidget(
        makeButton(command::kDeleteCassette, icon::kRemove, "Odstranit", [this] { onDeleteCassette(); }));
    buttons->addSpacing(4);
    buttons->addWidget(makeButton(command::kFind, icon::kFind, "Najdi", [this] { Q_EMIT findRequested(); }));
    buttons->addStretch(1);

    // The pane keeps its height when the panel grows; the user moves the border between them.
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(list);
    splitter->addWidget(detailPane);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // At first the pane shows six films; the list takes the rest.
    QTableView* paneFilms = detailPane->filmList();
    const int paneHeight = detailPane->numberField()->sizeHint().height() +
                           paneFilms->horizontalHeader()->sizeHint().height() +
                           6 * paneFilms->verticalHeader()->defaultSectionSize() +
                           2 * paneFilms->frameWidth() + detailPane->freeTimeLine()->sizeHint().height() + 4;
    // The list asks for three times the pane's height but at least 100 pixels: a pane of 200 gives
    // 600 and 200.
    splitter->setSizes({std::max(100, 3 * paneHeight), paneHeight});
    // On a first start there is no saved state; restoreState refuses the empty array and the sizes
    // set above remain.
    splitter->restoreState(QSettings().value(QString::fromLatin1(kSplitterKey)).toByteArray());
    connect(splitter, &QSplitter::splitterMoved, this,
            [this] { QSettings().setValue(QString::fromLatin1(kSplitterKey), splitter->saveState()); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(5);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    list->setFocus();
    // This comes last because fillAll uses the model, the columns and the pane, which must all
    // exist by then.
    fillAll(knownExtents);
}

QPushButton* CCassettePanel::makeButton(int id, int icon, const char* utf8Tip, std::function<void()> action) {
    auto* button = new QPushButton(this);
    button->setIcon(loadIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(30, 24);
    button->setToolTip(QString::fromUtf8(utf8Tip));
    button->setAccessibleName(QString::fromUtf8(utf8Tip));
    // Like the frame's toolbar, the buttons leave the focus and the selection in the list.
    button->setFocusPolicy(Qt::NoFocus);
    setControlId(button, id);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

bool CCassettePanel::eventFilter(QObject* watched, QEvent* event) {
    // A double click on a row changes that cassette.
    if (event->type() == QEvent::MouseButtonDblClick && list != nullptr && watched == list->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = list->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            // onChangeCassette looks only at the selection, not at the mouse position, so a row
            // that is not selected must be selected before the call.
            if (!list->selectionModel()->isRowSelected(index.row(), QModelIndex()))
                selectRow(index.row());
            onChangeCassette();
            // The double click ends here; the view does not get to handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CCassettePanel::closeEvent(QCloseEvent* event) {
    event->ignore(); // the panel lives as long as the frame
}

void CCassettePanel::followRow(int row) {
    // The selection handlers are connected before the pane is created, hence the null test. While
    // an edit moves rows, the pause keeps the pane on its cassette.
    if (followPaused || detailPane == nullptr)
        return;
    CCassette* cassette = model->cassetteAt(row);
    // A row without a cassette leaves the pane as it is instead of emptying it.
    if (cassette == nullptr)
        return;
    detailPane->setCassette(cassette);
    detailPane->refresh();
}

void CCassettePanel::selectRow(int row) {
    const QModelIndex index = model->index(row, 0);
    // The index names only column 0; the Rows flag widens the selection to the whole row, and
    // ClearAndSelect drops what was selected before.
    list->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

int CCassettePanel::firstSelectedRow() const {
    int first = -1;
    // The ranges come in no promised order, so the smallest top is sought: with 7 to 9 and 2 to 3
    // selected the result is 2. Without a selection it stays -1.
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

std::vector<int> CCassettePanel::selectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    // One row can appear in more than one range, and ranges need not be in row order. Ranges 4 to
    // 6 and 1 to 2 give 1, 2, 4, 5, 6, each row once, so the delete question shows the right
    // count.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CCassettePanel::measureAll() {
    // Starting from empty extents makes the texts of rows no longer shown stop counting.
    extents = CassetteExtents();
    extents.include(model->rows());
}

void CCassettePanel::fitColumns() {
    // Without settings the free time is measured as if hours and minutes were switched off.
    const bool hoursMinutes = settings != nullptr && settings->showHoursMinutes != 0;
    const CassetteWidestTexts widest = widestCassetteTexts(extents, hoursMinutes);
    std::vector<QString> samples(kCassetteColumnCount);
    samples[size_t(CassetteColumn::Number)] = QString::fromLatin1(widest.number.c_str());
    samples[size_t(CassetteColumn::Free)] = QString::fromLatin1(widest.freeTime.c_str());
    columns->setSamples(std::move(samples));
}

// Starts the list afresh from the catalogue: its own order, no sort mark, no filter and an empty
// pane. Without a catalogue the list ends up empty.
void CCassettePanel::fillAll(const CassetteExtents* known) {
    if (model == nullptr)
        return;
    std::vector<CCassette*> rows;
    if (catalog != nullptr) {
        rows.reserve(size_t(catalog->cassettes.itemCount));
        for (auto* node = catalog->cassettes.first; node != nullptr; node = node->nextNode)
            rows.push_back(node->item);
    }
    model->settings = settings;
    model->setRows(std::move(rows));
    sortColumn = -1;
    showSortColumn(list, -1);
    filtered = false;
    // At 1M films the load's extents spare a second pass over every film, which costs about a fifth of
    // the start-up.
    if (known != nullptr)
        extents = *known;
    else
        measureAll();
    fitColumns();
    // The pane's pointer may belong to the rows just replaced, so it is dropped together with
    // them.
    detailPane->setCassette(nullptr);
    detailPane->refresh();
    Q_EMIT filled();
}

// Gives the rows as the list would show them without a filter, and leaves the model untouched.
std::vector<CCassette*> CCassettePanel::fullRows() const {
    if (model == nullptr)
        return {};
    std::vector<CCassette*> rows;
    // Without a filter the model already holds every row in the order shown, so copying is enough.
    // Under a filter it holds only a part, and the order has to be built again from the catalogue.
    if (!filtered) {
        for (CCassette* cassette : model->rows())
            if (cassette != nullptr)
                rows.push_back(cassette);
        return rows;
    }
    if (catalog != nullptr)
        for (auto* node = catalog->cassettes.first; node != nullptr; node = node->nextNode)
            rows.push_back(node->item);
    if (sortColumn < 0)
        return rows;
    const std::vector<int> order =
        CassetteRowModel::sortedOrder(rows, CassetteColumn(sortColumn), czechOrder);
    std::vector<CCassette*> sorted;
    sorted.reserve(rows.size());
    // The order holds indices into rows: 2, 0, 1 puts the third cassette first, then the first,
    // then the second.
    for (const int index : order)
        sorted.push_back(rows[size_t(index)]);
    return sorted;
}

void CCassettePanel::setCzechOrder(bool czech) {
    // Kept here as well as in the model, because fullRows sorts a list that is not the model's.
    czechOrder = czech;
    if (model == nullptr)
        return;
    model->setCzechOrder(czech);
    // Rows the filter set are in the last sort's order, which the model does not know.
    if (sortColumn == int(CassetteColumn::Label))
        model->sortByColumn(CassetteColumn::Label);
}

void CCassettePanel::showRows(std::vector<CCassette*> rows, bool filteredRows) {
    if (model == nullptr)
        return;
    // Selection, current row and pane are remembered as cassettes, because row numbers mean
    // something else once setRows has run.
    const std::vector<CCassette*> selected = getSelectedCassettes();
    const QModelIndex current = list->currentIndex();
    CCassette* currentCassette = current.isValid() ? model->cassetteAt(current.row()) : nullptr;
    const CCassette* shownInPane = detailPane->cassette();
    // The second argument is true only for unfiltered rows without a sort, when the rows stand in
    // the catalogue's order.
    model->setRows(std::move(rows), !filteredRows && sortColumn < 0);
    filtered = filteredRows;
    // The widths would need every shown cassette's films read for its free minutes.
    if (!filteredRows) {
        measureAll();
        fitColumns();
    }
    if (!selected.empty())
        selectCassettes(selected);
    // selectCassettes makes the first selected row current, so the former current row is restored
    // after it. With rows 2 and 5 selected and 5 current, the current row would otherwise jump to
    // 2. NoUpdate leaves the selection alone.
    if (const int row = findCassetteRow(currentCassette); row >= 0)
        list->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::NoUpdate);
    // The pane shows no cassette the list hides.
    if (shownInPane != nullptr && findCassetteRow(shownInPane) < 0) {
        detailPane->setCassette(nullptr);
        detailPane->refresh();
    }
}

void CCassettePanel::onNewCassette() {
    if (catalog == nullptr || model == nullptr || history == nullptr)
        return;
    // The dialog edits a cassette of its own; only OK puts it in the catalogue, at its end.
    CItemList<CCassette> fresh;
    CCassette* cassette = fresh.append(CCassette());
    cassette->number = nextCassetteNumber(*catalog);
    CCassetteDlg dialog(settings, this);
    dialog.setCassette(cassette);
    dialog.setCatalog(catalog, cassette);
    if (dialog.exec() == QDialog::Accepted) {
        history->addCassettes(fresh);
        // The row is looked up by pointer, so this relies on addCassettes taking over this very
        // object, not a copy, and on the list having its row when the call returns.
        selectRow(findCassetteRow(cassette));
    }
    list->setFocus();
}

void CCassettePanel::onChangeCassette() {
    if (model == nullptr || history == nullptr)
        return;
    const int row = firstSelectedRow();
    CCassette* cassette = model->cassetteAt(row);
    if (cassette == nullptr)
        return;
    // The dialog writes into the copy, so Cancel leaves the cassette in the catalogue untouched.
    CCassette copy(*cassette);
    CCassetteDlg dialog(settings, this);
    dialog.setCassette(&copy);
    // The original goes along so that its own number is not taken for one another cassette already
    // has.
    dialog.setCatalog(catalog, cassette);
    if (dialog.exec() == QDialog::Accepted)
        history->changeCassette(cassette, copy);
    list->setFocus();
}

void CCassettePanel::onDeleteCassette() {
    if (catalog == nullptr || model == nullptr)
        return;
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    const QString question = QString::fromUtf8("Odstranit označené položky (%1)?").arg(rows.size());
    if (showMessage(this, question, QStringLiteral("???"), MessageButtons::OkCancel,
                    MessageIcon::Exclamation) == QMessageBox::Ok)
        deleteCassettes(rows);
    list->setFocus();
}

void CCassettePanel::deleteCassettes(const std::vector<int>& rows) {
    if (model == nullptr || history == nullptr)
        return;
    const WaitCursor wait;
    // The rows in order from the top, as taking the first selected row again and again would give them.
    std::vector<CCassette*> doomed;
    doomed.reserve(rows.size());
    // Rows are turned into pointers before anything is removed, since the removal takes rows out
    // of the list and shifts those below.
    for (int row : rows)
        if (CCassette* cassette = model->cassetteAt(row))
            doomed.push_back(cassette);
    history->removeCassettes(doomed);
}

// Opens an edit: both lists must be empty, or cassettes of an earlier edit would be handled again
// in editFinished.
void CCassettePanel::editStarting() {
    announced.clear();
    arrived.clear();
}

void CCassettePanel::cassetteAboutToChange(CCassette& cassette) {
    announced.push_back(&cassette);
}

void CCassettePanel::cassetteChanged(CCassette& cassette) {
    arrived.push_back(&cassette);
}

// Compares the two lists: announced only means gone, arrived means changed or new, depending on
// whether it has a row. With A and B announced and B and C arrived, A loses its row, B's row is
// rewritten and C, having none, gets one.
void CCassettePanel::editFinished() {
    if (model == nullptr)
        return;
    // Cassettes that only came (an undo of a delete) need no set of those that came back.
    std::unordered_set<const CCassette*> gone;
    if (!announced.empty()) {
        const std::unordered_set<const CCassette*> back(arrived.begin(), arrived.end());
        for (CCassette* cassette : announced)
            if (back.count(cassette) == 0)
                gone.insert(cassette);
    }
    // While rows go, the current row moves to a neighbour; the pane must not jump along with it.
    followPaused = true;
    if (!gone.empty()) {
        // The pane is emptied before the rows go, so it does not hold on to a cassette that has
        // left the list.
        if (gone.count(detailPane->cassette()) != 0) {
            detailPane->setCassette(nullptr);
            detailPane->refresh();
        }
        model->removeRowsOf(gone);
    }
    // Rows still showing a cassette that changed are rewritten; cassettes new to the list go where the
    // catalogue has them while the list shows its order, else at the end.
    if (!arrived.empty()) {
        std::unordered_map<const CCassette*, int> rowOf;
        rowOf.reserve(size_t(model->rowCount()));
        // The map is built after the removal, because that shifts row numbers. It spares a search
        // through the list for each arrived cassette.
        for (int row = 0; row < model->rowCount(); ++row)
            rowOf.emplace(model->cassetteAt(row), row);
        std::vector<CCassette*> rowless;
        int rewritten = -1;
        for (CCassette* cassette : arrived) {
            const auto found = rowOf.find(cassette);
            if (found == rowOf.end()) {
                rowless.push_back(cassette);
                continue;
            }
            model->rowChanged(found->second);
            rewritten = found->second;
        }
        // A rewritten row counts as a changed row: the pane shows the last one's new films. A pane on a
        // changed cassette shows its new films in any case: the old ones live only in the step now.
        followPaused = false;
        if (rewritten >= 0)
            followRow(rewritten);
        else if (detailPane->cassette() != nullptr &&
                 std::find(arrived.begin(), arrived.end(), detailPane->cassette()) != arrived.end())
            detailPane->refresh();
        followPaused = true;
        model->insertCassetteRows(rowless, *catalog);
    }
    followPaused = false;
    // Rows that left keep the widths they gave, as the film list's do; only what came is measured.
    extents.include(arrived);
    // The pointers are of use only within one edit and are not kept beyond it.
    announced.clear();
    arrived.clear();
    fitColumns();
}

void CCassettePanel::selectCassettes(const std::vector<CCassette*>& cassettes) {
    if (model == nullptr)
        return;
    const std::unordered_set<const CCassette*> wanted(cassettes.begin(), cassettes.end());
    // One range for each block of rows.
    QItemSelection selection;
    int first = -1;
    int blockStart = -1;
    const int count = model->rowCount();
    // The loop runs one step past the last row to close a block that reaches the end. With rows 2,
    // 3, 4 and 7 of 8 chosen, row 5 closes the range 2 to 4 and step 8 closes the range of row 7
    // alone.
    for (int row = 0; row <= count; ++row) {
        const bool chosen = row < count && wanted.count(model->cassetteAt(row)) != 0;
        if (chosen && blockStart < 0)
            blockStart = row;
        if (!chosen && blockStart >= 0) {
            selection.select(model->index(blockStart, 0), model->index(row - 1, kCassetteColumnCount - 1));
            blockStart = -1;
        }
        if (chosen && first < 0)
            first = row;
    }
    if (first < 0) {
        list->clearSelection();
        return;
    }
    // The current row is set first and without touching the selection, so the handler of the
    // selection change already finds the new row current.
    list->selectionModel()->setCurrentIndex(model->index(first, 0), QItemSelectionModel::NoUpdate);
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(model->index(first, 0));
    // Selecting what is already selected sends no signal, so the pane is filled here in any case.
    followRow(first);
}

void CCassettePanel::selectCassette(CCassette* cassette) {
    if (model == nullptr || model->rowCount() == 0)
        return;
    const int row = findCassetteRow(cassette);
    // A cassette without a row, such as one the filter hides, clears the selection instead of
    // leaving another cassette selected.
    if (row < 0) {
        list->clearSelection();
        return;
    }
    selectRow(row);
}

int CCassettePanel::findCassetteRow(const CCassette* cassette) const {
    return model == nullptr ? -1 : model->findRow(cassette);
}

std::vector<CCassette*> CCassettePanel::getSelectedCassettes() const {
    std::vector<CCassette*> selected;
    if (model == nullptr)
        return selected;
    // The cassettes come in row order from the top, whatever order they were selected in.
    for (int row : selectedRows())
        selected.push_back(model->cassetteAt(row));
    return selected;
}

int CCassettePanel::findFilm(const char* text, int matchOptions, bool fromStart) {
    if (text == nullptr || model == nullptr || model->rowCount() == 0)
        return -1;
    // The search goes on below the first selected row: with row 4 selected it starts at 5. Without
    // a selection -1 + 1 gives 0, the top of the list.
    const int start = fromStart ? 0 : firstSelectedRow() + 1;
    const int row = findCassetteWithFilm(model->rows(), start, text, matchOptions);
    // A search without a result leaves selection and pane as they were and returns the negative
    // row.
    if (row >= 0)
        selectCassette(model->cassetteAt(row));
    return row;
}

void CCassettePanel::sortByColumn(int column) {
    if (model == nullptr || column < 0 || column >= kCassetteColumnCount)
        return;
    // The optional keeps the wait cursor until the method returns, and stays empty for lists of up
    // to 20000 rows.
    std::optional<WaitCursor> wait;
    if (model->rowCount() > 20000)
        wait.emplace();
    model->sortByColumn(CassetteColumn(column));
    // fullRows and setCzechOrder read this later to repeat the sort, so it has to name the column
    // the model was last sorted by.
    sortColumn = column;
    showSortColumn(list, column);
}
