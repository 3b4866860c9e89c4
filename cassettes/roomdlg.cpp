/*
 * Lists the cassettes that can take a recording of the typed length and lets the user choose one.
 * Each change of length or speed runs refresh, which parses the text, asks the model for matching
 * cassettes and rebuilds the rows and the status text. Row i of the table always stands for
 * rooms[i], and accept relies on that to turn the current row into a cassette. The event filter
 * adds double clicks on the list and arrow keys in the length field.
 */
#include "cassettes/roomdlg.h"

#include "cassettes/cassetterows.h"
#include "model/catalog.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

namespace {

// Makes a cell that can be selected but not edited; the table owns it once setItem has taken it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// catalog is kept as a reference, so it must outlive the dialog.
RoomDialog::RoomDialog(const CCatalog& catalog, bool hoursMinutes, QWidget* parent)
    : QDialog(parent), catalog(catalog), hoursMinutes(hoursMinutes) {
    setWindowTitle(QString::fromUtf8("Kam nahrát"));

    lengthEdit = new QLineEdit(this);
    lengthEdit->setAccessibleName(QString::fromUtf8("Délka"));
    lengthEdit->setPlaceholderText(QStringLiteral("95, 1:35"));
    auto* caption = new QLabel(QString::fromUtf8("&Délka:"), this);
    caption->setBuddy(lengthEdit);
    standardPlay = new QRadioButton(QStringLiteral("&SP"), this);
    longPlay = new QRadioButton(QStringLiteral("&LP"), this);
    standardPlay->setChecked(true);
    auto* speed = new QButtonGroup(this);
    speed->addButton(standardPlay);
    speed->addButton(longPlay);

    table = new QTableWidget(0, 4, this);
    table->setAccessibleName(QString::fromUtf8("Kazety s místem"));
    table->setHorizontalHeaderLabels({QString::fromUtf8("Číslo"), QStringLiteral("Kazeta"),
                                      QStringLiteral("Volno"), QString::fromUtf8("Převinout na")});
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    status = new QLabel(this);
    status->setAccessibleName(QStringLiteral("Stav"));

    auto [ok, cancel] = addOkCancel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(lengthEdit, 0, 1);
    auto* speeds = new QHBoxLayout;
    speeds->addWidget(standardPlay);
    speeds->addWidget(longPlay);
    layout->addLayout(speeds, 0, 2);
    layout->addWidget(ok, 0, 3);
    layout->addWidget(cancel, 1, 3);
    layout->addWidget(table, 1, 0, 2, 3);
    layout->addWidget(status, 3, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    setTabOrder(lengthEdit, standardPlay);
    setTabOrder(standardPlay, longPlay);
    setTabOrder(longPlay, table);
    setTabOrder(table, ok);
    setTabOrder(ok, cancel);

    // Connected after the first speed is checked, so refresh does not run while the dialog is half
    // built.
    connect(lengthEdit, &QLineEdit::textChanged, this, &RoomDialog::refresh);
    // Changing the speed toggles both buttons and so runs refresh twice; it rebuilds everything,
    // so the repeat does no harm.
    connect(speed, &QButtonGroup::buttonToggled, this, &RoomDialog::refresh);
    // Mouse events of a table go to its viewport, not to the table, so the filter has to sit
    // there.
    table->viewport()->installEventFilter(this);
    lengthEdit->installEventFilter(this);
    // The first run, with the field still empty, puts the prompt into the status line.
    refresh();
}

// Starts again from an empty result each time: a text that is not a length leaves rooms and table
// empty, and accept then has nothing to choose.
void RoomDialog::refresh() {
    const QByteArray typed = lengthEdit->text().toLatin1();
    const std::optional<int64_t> length = parseRecordingLength(typed.constData());
    rooms.clear();
    if (length)
        rooms = cassettesWithRoom(catalog, neededTapeMinutes(*length, longPlay->isChecked()));
    table->setRowCount(int(rooms.size()));
    // One buffer serves all rows, since fromLatin1 copies the text before the next row overwrites
    // it.
    char position[16];
    for (int row = 0; row < int(rooms.size()); ++row) {
        const RoomOnTape& room = rooms[size_t(row)];
        table->setItem(row, 0, cell(QString::fromLatin1(cassetteNumberText(room.cassette->number).c_str())));
        table->setItem(row, 1, cell(fromCp1250(room.cassette->label)));
        table->setItem(row, 2,
                       cell(QString::fromLatin1(freeTimeText(room.freeMinutes, hoursMinutes).c_str()),
                            Qt::AlignRight | Qt::AlignVCenter));
        table->setItem(row, 3,
                       cell(QString::fromLatin1(formatTapePosition(room.windSeconds, position)),
                            Qt::AlignRight | Qt::AlignVCenter));
    }
    // Column 1 is left out because it stretches over the remaining width.
    table->resizeColumnToContents(0);
    table->resizeColumnToContents(2);
    table->resizeColumnToContents(3);
    // Selecting a row also makes it the current one, so Enter right after typing takes the first
    // cassette.
    if (!rooms.empty())
        table->selectRow(0);
    // The empty field is tested before the failed parse, so it gets the prompt and not the message
    // about a wrong length. The last text follows Czech grammar: "z 1 kazety", but "z 5 kazet".
    if (lengthEdit->text().trimmed().isEmpty())
        status->setText(QString::fromUtf8("Zadejte délku nahrávky: 95, 95m, 1:35 nebo 1:35:00."));
    else if (!length)
        status->setText(QString::fromUtf8("\"%1\" není délka: zadejte 95, 95m, 1:35 nebo 1:35:00.")
                            .arg(lengthEdit->text()));
    else if (rooms.empty())
        status->setText(QString::fromUtf8("Na žádné kazetě není místo."));
    else
        status->setText(QString::fromUtf8("Potřeba %1 min. pásky, místo má %2 z %3 %4.")
                            .arg(neededTapeMinutes(*length, longPlay->isChecked()))
                            .arg(rooms.size())
                            .arg(catalog.cassettes.itemCount)
                            .arg(QString::fromUtf8(catalog.cassettes.itemCount == 1 ? "kazety" : "kazet")));
}

bool RoomDialog::eventFilter(QObject* watched, QEvent* event) {
    // Double clicks on the list's viewport, as the program's other lists take them.
    if (event->type() == QEvent::MouseButtonDblClick && watched == table->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // indexAt gives row -1 below the last row, and such a double click chooses nothing.
        const int row = table->indexAt(mouse->position().toPoint()).row();
        if (mouse->button() == Qt::LeftButton && row >= 0) {
            // The row has to be current before accept reads it.
            table->selectRow(row);
            accept();
            return true;
        }
    }
    // Up and Down in the length field move through the list, so the keyboard never has to leave it.
    if (event->type() == QEvent::KeyPress && watched == lengthEdit) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With no rows the clamp below would have an upper bound of -1, under its lower one, so
        // the key is left to the field.
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && table->rowCount() > 0) {
            // The ends hold: with three rows, Down on row 2 gives 3 and is clamped back to 2, and
            // Up on row 0 stays at 0.
            const int row =
                std::clamp(table->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0, table->rowCount() - 1);
            table->selectRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString RoomDialog::statusText() const {
    return status->text();
}

void RoomDialog::accept() {
    const int row = table->currentRow();
    // currentRow is -1 when the table is empty; the dialog then still closes as accepted, with a
    // null choice.
    chosenCassette = row >= 0 && row < int(rooms.size()) ? rooms[size_t(row)].cassette : nullptr;
    QDialog::accept();
}
