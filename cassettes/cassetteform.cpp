/*
 * Builds the widgets for one cassette and copies its values into them; nothing here writes typed
 * text back to the cassette. The form keeps a bare pointer to the cassette, and the widgets change
 * only when one of the showing methods runs, so a caller sets the pointer first and refreshes
 * after. A refresh goes from the header fields to the free time and then to the film rows, which
 * ends with fitting the time columns. Read-only access puts the free time line into the layout,
 * colours the fields like the window and holds back the frame's command keys.
 */
#include "cassettes/cassetteform.h"

#include "cassettes/cassetterows.h"
#include "model/cassette.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/fieldnumber.h"
#include "platform/ids.h"
#include "platform/reportview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace {

bool isFrameCommandKey(const QKeyEvent& key) {
    // Shift+Delete or Ctrl+Enter is none of these keys. The keypad's Enter is, and Qt reports it
    // with KeypadModifier, so that one modifier has to pass.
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

QLineEdit* field(QWidget* parent, int id, const char* utf8Name) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(QString::fromUtf8(utf8Name));
    setControlId(edit, id);
    return edit;
}

} // namespace

CassetteForm::CassetteForm(Access access, QWidget* parent) : QWidget(parent), access(access) {
    numberEdit = field(this, control::cassetteForm::kNumber, "Číslo kazety");
    numberEdit->setAlignment(Qt::AlignRight);
    labelEdit = field(this, control::cassetteForm::kLabel, "Název");
    // Qt cuts a text at 32767 characters by default; a label from the file must come back whole.
    labelEdit->setMaxLength(std::numeric_limits<int>::max());
    lengthEdit = field(this, control::cassetteForm::kLength, "Délka");
    lengthEdit->setAlignment(Qt::AlignRight);
    // Room for the widest numbers: five digits and a sign, four digits for the length.
    const QString number = widestDigits(fontMetrics(), QStringLiteral("-00000"));
    const QString length = widestDigits(fontMetrics(), QStringLiteral("00000"));
    numberEdit->setFixedWidth(fontMetrics().horizontalAdvance(number) + 12);
    lengthEdit->setFixedWidth(fontMetrics().horizontalAdvance(length) + 12);
    // Typed numbers are digits; a negative number from the file is still shown as it is.
    acceptDigitsOnly(numberEdit);
    acceptDigitsOnly(lengthEdit);

    filmRows = new QStandardItemModel(0, kCassetteFilmColumnCount, this);
    filmRows->setHorizontalHeaderLabels({QString::fromUtf8("Začátek"), QStringLiteral("Titul"),
                                         QStringLiteral("Konec"), QStringLiteral("Druh"),
                                         QStringLiteral("LP")});
    films = new QTableView(this);
    films->setModel(filmRows);
    films->setAccessibleName(QString::fromUtf8("Filmy na kazetě"));
    setUpReportView(films, QAbstractItemView::SingleSelection);
    films->horizontalHeader()->setSectionsClickable(false); // the film list has no sorting
    films->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // All five columns stay in view: the title gives up what the others need, never a scroll bar.
    films->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setControlId(films, control::cassetteForm::kFilms);
    columns = new ReportColumns(films, {60, 250, 60, 90, 30}, int(CassetteFilmColumn::Title),
                                isReadOnly() ? QStringLiteral("cassetteList/pane")
                                             : QStringLiteral("cassetteDialog"));

    // With edit access the label is a child of the form but not in its layout; freeTimeLine()
    // hands it to the form's user.
    freeTime = new QLabel(QStringLiteral("Volno:"), this);
    setControlId(freeTime, control::cassetteForm::kFreeTime);

    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(numberEdit);
    header->addWidget(labelEdit, 1);
    header->addWidget(lengthEdit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(films, 1);
    if (isReadOnly()) {
        layout->addWidget(freeTime);
        for (QLineEdit* edit : {numberEdit, labelEdit, lengthEdit})
            edit->setReadOnly(true);
        showReadOnlyColours();
    }
    // No cassette is set yet, so the first widths come from the sample 00:00:00.
    fitColumns();
}

void CassetteForm::showReadOnlyColours() {
    // The window's colour instead of an input field's white says that nothing is typed here; taken from
    // the form's palette, so it follows a palette changed while the program runs.
    // Only the field's background is the form's own; every other colour stays inherited.
    QPalette fieldPalette;
    fieldPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    for (QLineEdit* edit : {numberEdit, labelEdit, lengthEdit})
        edit->setPalette(fieldPalette);
}

void CassetteForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Giving the fields a palette sends the change event to the fields and not to the form, so
    // this does not call itself again.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        isReadOnly())
        showReadOnlyColours();
}

bool CassetteForm::event(QEvent* event) {
    // Qt offers a key to the focused control as ShortcutOverride before it looks for a shortcut,
    // and what the control leaves unaccepted travels up to the form. Accepting it makes Qt deliver
    // an ordinary key press instead of running the shortcut.
    if (isReadOnly() && event->type() == QEvent::ShortcutOverride &&
        isFrameCommandKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CassetteForm::refresh() {
    if (shown == nullptr) {
        numberEdit->clear();
        labelEdit->clear();
        lengthEdit->clear();
        freeTime->clear();
        // fitColumns is not called on this path, so the samples of the last cassette stay in force
        // until the next fill.
        filmRows->removeRows(0, filmRows->rowCount());
        return;
    }
    numberEdit->setText(QString::fromLatin1(cassetteNumberText(shown->number).c_str()));
    labelEdit->setText(fromCp1250(shown->label));
    lengthEdit->setText(QString::number(shown->lengthMinutes));
    // setText leaves the cursor behind the last character, which would show a long label scrolled
    // to its end.
    labelEdit->setCursorPosition(0);
    showFreeTime();
    fillFilms();
}

void CassetteForm::showFreeTime() {
    // The leading :: picks the free function; without it the name would mean the member that
    // returns the label.
    freeTime->setText(shown == nullptr ? QString() : QString::fromLatin1(::freeTimeLine(*shown).c_str()));
}

void CassetteForm::fillFilms() {
    filmRows->removeRows(0, filmRows->rowCount());
    if (shown == nullptr)
        return;
    // The list is empty here, so each call finds its index equal to the row count and appends:
    // three films insert rows 0, 1 and 2.
    for (int index = 0; index < shown->films.itemCount; ++index)
        showFilmRow(index);
    fitColumns();
}

void CassetteForm::showFilmRow(int index) {
    if (shown == nullptr || index < 0 || index >= shown->films.itemCount)
        return;
    const CFilm* film = shown->films.getAt(index);
    int row = index;
    // An index past the end takes the next free row: with 2 rows, index 4 is written to row 2.
    // Rows therefore match the films only when missing ones are written in ascending order.
    if (row >= filmRows->rowCount()) {
        row = filmRows->rowCount();
        filmRows->insertRow(row);
    }
    for (int column = 0; column < kCassetteFilmColumnCount; ++column) {
        const QString text = fromCp1250(cassetteFilmCellText(*film, CassetteFilmColumn(column)).c_str());
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        const auto kind = CassetteFilmColumn(column);
        if (kind == CassetteFilmColumn::Title || kind == CassetteFilmColumn::Genre)
            item->setToolTip(text);
        // The model owns the item and deletes the one it replaces, so rewriting a row needs no
        // clean-up.
        filmRows->setItem(row, column, item);
    }
}

int CassetteForm::selectedFilmRow() const {
    const QModelIndexList rows = films->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const int row = rows.first().row();
    // The list may still hold rows of films the cassette has lost since the last fill; such a row
    // counts as no selection.
    return (shown != nullptr && row < shown->films.itemCount) ? row : -1;
}

void CassetteForm::fitColumns() {
    const QString time =
        QString::fromLatin1(shown != nullptr ? widestFilmTimeText(*shown).c_str() : "00:00:00");
    // Both time columns share one sample, so the widest time in either of them sets it for the
    // two. Columns without a sample here keep an empty string.
    std::vector<QString> samples(kCassetteFilmColumnCount);
    samples[size_t(CassetteFilmColumn::Start)] = time;
    samples[size_t(CassetteFilmColumn::End)] = time;
    samples[size_t(CassetteFilmColumn::Speed)] = QStringLiteral("SP");
    columns->setSamples(std::move(samples));
    // Wide enough for every column at its minimum beside a vertical scroll bar.
    const int scrollBar = films->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, films);
    films->setMinimumWidth(columns->minimumTotalWidth() + scrollBar + 2 * films->frameWidth() + 2);
}
