#include "cassettes/cassettedlg.h"

#include "cassettes/cassetterows.h"
#include "cassettes/filmdlg.h"
#include "model/cassette.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/icons.h"
#include "platform/messagebox.h"
#include "platform/reportview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

QPushButton* iconButton(QWidget* parent, int id, int icon, const char* utf8Text) {
    auto* button = new QPushButton(parent);
    button->setIcon(loadIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(QString::fromUtf8(utf8Text));
    button->setAccessibleName(QString::fromUtf8(utf8Text));
    setControlId(button, id);
    return button;
}

bool isPaneKey(const QKeyEvent& key) {
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

CCassetteDlg::CCassetteDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VHS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
}

CCassetteDlg::CCassetteDlg() : QDialog(nullptr), viewMode(true) {
    buildControls();
}

bool CCassetteDlg::createWindow(QWidget* parent) {
    if (!viewMode || parent == nullptr)
        return false;
    setParent(parent, Qt::Widget);
    refresh();
    show();
    return true;
}

void CCassetteDlg::buildControls() {
    numberEdit = new QLineEdit(this);
    numberEdit->setAlignment(Qt::AlignRight);
    setControlId(numberEdit, 1007);
    labelEdit = new QLineEdit(this);
    // Qt cuts a text at 32767 characters by default; a label from the file must come back whole.
    labelEdit->setMaxLength(std::numeric_limits<int>::max());
    setControlId(labelEdit, 1008);
    lengthEdit = new QLineEdit(this);
    lengthEdit->setAlignment(Qt::AlignRight);
    lengthEdit->installEventFilter(this);
    setControlId(lengthEdit, 1009);
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    numberEdit->setFixedWidth(digitWidth * 5 + 12);
    lengthEdit->setFixedWidth(digitWidth * 4 + 12);

    filmRows = new QStandardItemModel(0, kCassetteFilmColumnCount, this);
    filmRows->setHorizontalHeaderLabels({QString::fromUtf8("Začátek"), QStringLiteral("Titul"),
                                         QStringLiteral("Konec"), QStringLiteral("Druh"),
                                         QStringLiteral("LP")});
    films = new QTableView(this);
    films->setModel(filmRows);
    setUpReportView(films, QAbstractItemView::SingleSelection, {60, 250, 60, 90, 30});
    films->horizontalHeader()->setSectionsClickable(false); // the film list has no sorting
    films->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    films->installEventFilter(this);
    setControlId(films, 1010);

    freeTime = new QLabel(QStringLiteral("Volno:"), this);
    setControlId(freeTime, 1012);

    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(numberEdit);
    header->addWidget(labelEdit, 1);
    header->addWidget(lengthEdit);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(films, 1);

    if (viewMode) {
        layout->setContentsMargins(0, 0, 0, 0);
        numberEdit->setReadOnly(true);
        labelEdit->setReadOnly(true);
        lengthEdit->setReadOnly(true);
        // The pane keeps its height when the panel grows; the cassette list takes the rest.
        films->setFixedHeight(films->horizontalHeader()->sizeHint().height() +
                              5 * films->verticalHeader()->defaultSectionSize() + 2 * films->frameWidth());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(freeTime);
        return;
    }

    addButton = iconButton(this, 1013, 111, "Přidat");
    changeButton = iconButton(this, 1016, 113, "Změnit");
    removeButton = iconButton(this, 1017, 112, "Odstranit");
    const OkCancelButtons buttons = addOkCancel(this);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    connect(addButton, &QPushButton::clicked, this, &CCassetteDlg::onAddFilm);
    connect(changeButton, &QPushButton::clicked, this, &CCassetteDlg::onChangeFilm);
    connect(removeButton, &QPushButton::clicked, this, &CCassetteDlg::onRemoveFilm);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->addWidget(addButton);
    bottom->addWidget(changeButton);
    bottom->addWidget(removeButton);
    bottom->addSpacing(10);
    bottom->addWidget(freeTime, 1);
    bottom->addWidget(cancelButton);
    bottom->addSpacing(2);
    bottom->addWidget(okButton);
    layout->addLayout(bottom);

    films->setMinimumWidth(films->horizontalHeader()->length() + 2 * films->frameWidth() + 4);

    // The tab order of the layout, odd as it is.
    setTabOrder(labelEdit, numberEdit);
    setTabOrder(numberEdit, lengthEdit);
    setTabOrder(lengthEdit, addButton);
    setTabOrder(addButton, okButton);
    setTabOrder(okButton, changeButton);
    setTabOrder(changeButton, removeButton);
    setTabOrder(removeButton, films);
    setTabOrder(films, cancelButton);
}

bool CCassetteDlg::event(QEvent* event) {
    // The frame binds these keys to new, change and delete cassette; in the read-only pane they do nothing.
    // The override reaches the pane from whichever of its controls has the focus.
    if (viewMode && event->type() == QEvent::ShortcutOverride && isPaneKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void CCassetteDlg::showEvent(QShowEvent* event) {
    if (!viewMode && !event->spontaneous()) {
        closing = false;
        refresh();
        labelEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CCassetteDlg::setCassette(CCassette* c) {
    cassette = c;
}

void CCassetteDlg::refresh() {
    if (cassette == nullptr) {
        numberEdit->clear();
        labelEdit->clear();
        lengthEdit->clear();
        freeTime->clear();
        filmRows->removeRows(0, filmRows->rowCount());
        return;
    }
    numberEdit->setText(QString::fromLatin1(cassetteNumberText(cassette->number).c_str()));
    labelEdit->setText(fromCp1250(cassette->label));
    lengthEdit->setText(QString::number(cassette->lengthMinutes));
    labelEdit->setCursorPosition(0);
    showFreeTime();
    fillFilms();
}

void CCassetteDlg::showFreeTime() {
    freeTime->setText(cassette == nullptr ? QString() : QString::fromLatin1(freeTimeLine(*cassette).c_str()));
}

void CCassetteDlg::fillFilms() {
    filmRows->removeRows(0, filmRows->rowCount());
    if (cassette == nullptr)
        return;
    for (int index = 0; index < cassette->films.itemCount; ++index)
        showFilmRow(index);
}

void CCassetteDlg::showFilmRow(int index) {
    if (cassette == nullptr || index < 0 || index >= cassette->films.itemCount)
        return;
    const CFilm* film = cassette->films.getAt(index);
    int row = index;
    if (row >= filmRows->rowCount()) {
        row = filmRows->rowCount();
        filmRows->insertRow(row);
    }
    for (int column = 0; column < kCassetteFilmColumnCount; ++column) {
        auto* item = new QStandardItem(fromCp1250(cassetteFilmCellText(*film, column).c_str()));
        item->setEditable(false);
        filmRows->setItem(row, column, item);
    }
}

int CCassetteDlg::selectedFilmRow() const {
    const QModelIndexList rows = films->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.first().row();
    return (cassette != nullptr && row < cassette->films.itemCount) ? row : -1;
}

void CCassetteDlg::onAddFilm() {
    if (cassette == nullptr)
        return;
    const int count = cassette->films.itemCount;
    CFilm* film = cassette->films.append(CFilm());
    if (count > 0) {
        // The new film follows the one that was last; later changes to that end do not move it.
        const CFilm* previous = cassette->films.getAt(count - 1);
        film->startSeconds = previous->endSeconds;
        film->endSeconds = previous->endSeconds;
    }
    CFilmDlg dialog(this);
    dialog.settings = settings;
    dialog.setFilm(film);
    if (dialog.exec() == QDialog::Accepted) {
        showFilmRow(cassette->films.itemCount - 1);
        showFreeTime();
    } else {
        cassette->films.removeAt(cassette->indexOfFilm(film));
    }
}

void CCassetteDlg::onChangeFilm() {
    const int row = selectedFilmRow();
    if (row < 0)
        return;
    CFilmDlg dialog(this);
    dialog.settings = settings;
    dialog.setFilm(cassette->films.getAt(row));
    if (dialog.exec() == QDialog::Accepted) {
        showFilmRow(row);
        showFreeTime();
    }
}

void CCassetteDlg::onRemoveFilm() {
    const int row = selectedFilmRow();
    if (row < 0)
        return;
    if (showMessage(this, QString::fromUtf8("Smazat označený film?"), QStringLiteral("?"),
                    MessageButtons::OkCancel, MessageIcon::Question) != QMessageBox::Ok)
        return;
    const CFilm* film = cassette->films.getAt(row);
    cassette->films.removeAt(cassette->indexOfFilm(film));
    fillFilms();
    showFreeTime();
}

void CCassetteDlg::onLengthKillFocus() {
    // The pane's field is read-only, so its value never differs; and the pane may briefly hold a cassette
    // the frame has already dropped before it calls fillAll.
    if (cassette == nullptr || viewMode)
        return;
    const int32_t length = dialogInt(toCp1250(lengthEdit->text()).constData());
    if (length != cassette->lengthMinutes) {
        cassette->lengthMinutes = length;
        showFreeTime();
    }
}

bool CCassetteDlg::onFilmListKey(int key) {
    if (viewMode)
        return false;
    switch (key) {
    case Qt::Key_Insert:
        onAddFilm();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onChangeFilm();
        return true;
    case Qt::Key_Delete:
        onRemoveFilm();
        return true;
    default:
        return false;
    }
}

bool CCassetteDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lengthEdit && event->type() == QEvent::FocusOut && !closing)
        onLengthKillFocus();
    if (watched == films && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (onFilmListKey(key->key()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CCassetteDlg::accept() {
    if (viewMode || closing)
        return;
    closing = true;
    if (cassette != nullptr) {
        cassette->number = dialogInt(toCp1250(numberEdit->text()).constData());
        assignCp1250(cassette->label, labelEdit->text());
        cassette->lengthMinutes = dialogInt(toCp1250(lengthEdit->text()).constData());
    }
    QDialog::accept();
}

void CCassetteDlg::reject() {
    if (viewMode || closing)
        return;
    closing = true;
    QDialog::reject();
}
