#include "cassettes/cassettepanel.h"

#include "cassettes/cassettedlg.h"
#include "cassettes/cassetterowmodel.h"
#include "cassettes/cassetterows.h"
#include "model/catalog.h"
#include "platform/controlid.h"
#include "platform/icons.h"
#include "platform/messagebox.h"
#include "platform/reportview.h"
#include "platform/windowmessages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

CCassettePanel::CCassettePanel() = default;

CCassettePanel::~CCassettePanel() = default;

void CCassettePanel::setCatalog(CCatalog* c) {
    catalog = c;
}

bool CCassettePanel::createWindow(QWidget* parent, QObject* frameObject) {
    if (list != nullptr)
        return false;
    frame = frameObject;
    setParent(parent);
    setControlId(this, 108);

    model = new CassetteRowModel(this);
    model->settings = settings;
    list = new QTableView(this);
    list->setModel(model);
    setUpReportView(list, QAbstractItemView::ExtendedSelection, {30, 300, 60}); // Číslo, Kazeta, Volno
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(true);
    setControlId(list, 1006);
    connect(header, &QHeaderView::sectionClicked, this, &CCassettePanel::sortByColumn);
    // The pane shows the cassette of the row whose state changed last.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // The view makes a row current on its own when it gets the focus; that alone shows nothing.
                if (list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                    followRow(current.row());
            });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                const QModelIndex current = list->selectionModel()->currentIndex();
                if (current.isValid() && list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
                    followRow(current.row());
                else if (!deselected.isEmpty())
                    followRow(deselected.last().bottom());
                else if (!selected.isEmpty())
                    followRow(selected.last().bottom());
            });

    detailPane = new CCassetteDlg();
    detailPane->createWindow(this);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(makeButton(40007, 111, "Nová", [this] { onNewCassette(); }));
    buttons->addWidget(makeButton(40008, 113, "Změny", [this] { onChangeCassette(); }));
    buttons->addWidget(makeButton(40009, 112, "Odstranit", [this] { onDeleteCassette(); }));
    buttons->addSpacing(4);
    buttons->addWidget(makeButton(40016, 120, "Najdi", [this] { Q_EMIT findRequested(); }));
    buttons->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(list, 1);
    right->addWidget(detailPane);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(5);
    layout->addLayout(buttons);
    layout->addLayout(right, 1);

    list->setFocus();
    fillAll();
    return true;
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

void CCassettePanel::closeEvent(QCloseEvent* event) {
    event->ignore(); // the panel lives as long as the frame
}

void CCassettePanel::followRow(int row) {
    if (followPaused || detailPane == nullptr)
        return;
    CCassette* cassette = model->cassetteAt(row);
    if (cassette == nullptr)
        return;
    detailPane->setCassette(cassette);
    detailPane->refresh();
}

void CCassettePanel::clearPaneIfShowing(const CCassette* cassette) {
    if (detailPane != nullptr && detailPane->cassette == cassette) {
        detailPane->setCassette(nullptr);
        detailPane->refresh();
    }
}

void CCassettePanel::selectRow(int row) {
    const QModelIndex index = model->index(row, 0);
    list->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

int CCassettePanel::firstSelectedRow() const {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void CCassettePanel::fillAll() {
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
    detailPane->setCassette(nullptr);
    detailPane->refresh();
}

void CCassettePanel::onNewCassette() {
    if (catalog == nullptr || model == nullptr)
        return;
    CCassette* cassette = catalog->cassettes.append(CCassette());
    cassette->number = catalog->cassettes.itemCount;
    CCassetteDlg dialog(this);
    dialog.settings = settings;
    dialog.setCassette(cassette);
    if (dialog.exec() == QDialog::Accepted) {
        model->appendRow(cassette);
        selectRow(model->rowCount() - 1);
        list->setFocus();
        sendWindowMessage(frame, KL_KAZ_CHANGED, 0, cassette);
    } else {
        catalog->cassettes.removeAt(catalog->cassettes.indexOf(cassette));
        list->setFocus();
    }
}

void CCassettePanel::onChangeCassette() {
    if (model == nullptr)
        return;
    const int row = firstSelectedRow();
    CCassette* cassette = model->cassetteAt(row);
    if (cassette == nullptr)
        return;
    CCassette copy(*cassette);
    CCassetteDlg dialog(this);
    dialog.settings = settings;
    dialog.setCassette(&copy);
    if (dialog.exec() == QDialog::Accepted) {
        sendWindowMessage(frame, KL_KAZ_CHANGED, 1, cassette);
        cassette->copyFrom(copy);
        model->rowChanged(row);
        // A rewritten row counts as a changed row: the pane shows the new films.
        followRow(row);
        list->setFocus();
        sendWindowMessage(frame, KL_KAZ_CHANGED, 0, cassette);
    } else {
        list->setFocus();
    }
}

void CCassettePanel::onDeleteCassette() {
    if (catalog == nullptr || model == nullptr)
        return;
    const int count = int(list->selectionModel()->selectedRows().size());
    if (count == 0)
        return;
    const QString question = QString::fromUtf8("Odstranit označene položky (%1)?").arg(count);
    if (showMessage(this, question, QStringLiteral("???"), MessageButtons::OkCancel,
                    MessageIcon::Exclamation) == QMessageBox::Ok) {
        // While rows go, the current row moves to a neighbour; the pane must not jump along with it.
        followPaused = true;
        for (int row = firstSelectedRow(); row >= 0; row = firstSelectedRow()) {
            CCassette* cassette = model->cassetteAt(row);
            sendWindowMessage(frame, KL_KAZ_CHANGED, 1, cassette);
            clearPaneIfShowing(cassette);
            model->removeRowAt(row);
            catalog->cassettes.removeAt(catalog->cassettes.indexOf(cassette));
        }
        followPaused = false;
    }
    list->setFocus();
}

void CCassettePanel::selectCassette(CCassette* cassette) {
    if (model == nullptr || model->rowCount() == 0)
        return;
    const int row = findCassetteRow(cassette);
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
    QModelIndexList rows = list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows)
        selected.push_back(model->cassetteAt(index.row()));
    return selected;
}

int CCassettePanel::findFilm(const char* text, int matchOptions, bool fromStart) {
    if (text == nullptr || model == nullptr || model->rowCount() == 0)
        return -1;
    const int start = fromStart ? 0 : firstSelectedRow() + 1;
    const int row = findCassetteWithFilm(model->rows(), start, text, matchOptions);
    if (row >= 0)
        selectCassette(model->cassetteAt(row));
    return row;
}

void CCassettePanel::sortByColumn(int column) {
    if (model != nullptr)
        model->sortByColumn(column);
}
