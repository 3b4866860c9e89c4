/*
 * Shows the kept versions handed to it as a three-column table and gives back the path of the one
 * picked. The constructor takes over the vector and makes one row per entry in the same order, so
 * a row number is also an index into versions, and chosen() depends on that. The button that opens
 * a version and a double click both ask chosen() first, so an empty path means there is nothing to
 * accept.
 */
#include "app/versionsdlg.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

VersionsDialog::VersionsDialog(std::vector<VersionInfo> kept, QWidget* parent)
    : QDialog(parent), versions(std::move(kept)) {
    setWindowTitle(QString::fromUtf8("Starší verze"));
    auto* layout = new QVBoxLayout(this);
    auto* label =
        new QLabel(QString::fromUtf8("&Verze seznamu, jak byly uloženy před dalším uložením:"), this);
    layout->addWidget(label);

    list = new QTableWidget(int(versions.size()), 3, this);
    list->setHorizontalHeaderLabels(
        {QString::fromUtf8("Uloženo"), QString::fromUtf8("Kazet"), QString::fromUtf8("Filmů")});
    list->setAccessibleName(QString::fromUtf8("Starší verze"));
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    // The & in the label's text makes a shortcut key, which moves the focus to the buddy, here the
    // table.
    label->setBuddy(list);
    for (int row = 0; row < int(versions.size()); ++row) {
        const VersionInfo& version = versions[size_t(row)];
        // Nanoseconds to the milliseconds Qt wants; 1500000000 becomes 1500.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(version.modifiedNs / 1000000);
        const bool whole = version.status == LoadStatus::Ok;
        const QString cells[3] = {
            when.toString(QStringLiteral("d. M. yyyy H:mm:ss")),
            whole ? QString::number(version.cassettes) : QString::fromUtf8("nelze přečíst"),
            whole ? QString::number(version.films) : QString(),
        };
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Without these flags the row can't be selected, which keeps an unreadable version out
            // of chosen().
            if (!whole)
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            list->setItem(row, column, item);
        }
    }
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(QString::fromUtf8("Otevřít"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("Zrušit"), QDialogButtonBox::RejectRole);
    open->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!chosen().empty())
            accept();
    });
    const auto updateOpen = [this, open] { open->setEnabled(!chosen().empty()); };
    connect(list, &QTableWidget::itemSelectionChanged, this, updateOpen);
    // Preselects the first readable row: with statuses unreadable, Ok, Ok that is row 1.
    for (int row = 0; row < list->rowCount(); ++row)
        if (versions[size_t(row)].status == LoadStatus::Ok) {
            list->selectRow(row);
            break;
        }
    // When no version is readable nothing gets selected and no signal comes, so the button is
    // disabled by this call.
    updateOpen();
    list->setFocus();
    resize(420, 320);
}

std::string VersionsDialog::chosen() const {
    const QList<QTableWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return {};
    // Whole rows are selected, one at a time, so any selected item gives the row.
    const int row = selected.front()->row();
    if (row < 0 || row >= int(versions.size()) || versions[size_t(row)].status != LoadStatus::Ok)
        return {};
    return versions[size_t(row)].path;
}
