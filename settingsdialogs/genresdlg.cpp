/*
 * Shows the genre names sorted and lets the user add, rename or remove them. The list in names
 * keeps the stored order, and fillList rebuilds the rows from it after each change. A row's
 * position therefore says nothing about its place in names; selectedIndex finds that by searching
 * for the bytes the row carries. editGenres owns the working list and passes it to the settings
 * only after OK.
 */
#include "settingsdialogs/genresdlg.h"

#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/icons.h"
#include "platform/ids.h"
#include "platform/messagebox.h"
#include "settingsdialogs/genrelist.h"
#include "settingsdialogs/genrenamedlg.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// GenreRow stores the undecoded name under this role and selectedIndex reads it back; both must
// use the same one.
constexpr int kBytesRole = Qt::UserRole;

// A row sorted as a Czech reader expects (Č after C, case ignored); it keeps its name's bytes, so the
// row finds its item even where the display could not tell two texts apart.
class GenreRow : public QListWidgetItem {
public:
    // The QByteArray copies the bytes up to the terminating zero, so the row does not depend on
    // the item it was made from.
    explicit GenreRow(const CText& name) : QListWidgetItem(fromCp1250(name)) {
        setData(kBytesRole, QByteArray(name.data()));
    }
    // The collator is built once and reused for every comparison. Where it finds two names equal,
    // plain text order decides, so "Drama" comes before "drama" and the order stays definite.
    bool operator<(const QListWidgetItem& other) const override {
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const int order = collator.compare(text(), other.text());
        return order != 0 ? order < 0 : text() < other.text();
    }
};

QPushButton* iconButton(QWidget* parent, int id, const QString& text, int iconId) {
    auto* button = new QPushButton(text, parent);
    setControlId(button, id);
    button->setIcon(loadIcon(iconId));
    // Push buttons in a QDialog are auto-default unless told otherwise; switching that off keeps
    // Enter from triggering one of these.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CGenresDlg::CGenresDlg(QWidget* parent, CItemList<CText>* names)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), names(names) {
    // A title bar without text: an empty title would make the window system show the program name.
    setWindowTitle(QStringLiteral(" "));
    auto [ok, cancel] = addOkCancel(this);
    listBox = new QListWidget(this);
    setControlId(listBox, control::genresDlg::kList);
    // With sorting on, addItem puts each row in its place by GenreRow's operator<.
    listBox->setSortingEnabled(true);
    listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    listBox->setAccessibleName(QString::fromUtf8("Druhy filmů"));
    auto* add = iconButton(this, control::genresDlg::kAdd, QString::fromUtf8("&Nový..."), icon::kAdd);
    auto* change =
        iconButton(this, control::genresDlg::kChange, QString::fromUtf8("&Změnit..."), icon::kChange);
    auto* remove = iconButton(this, control::genresDlg::kRemove, QStringLiteral("&Odebrat"), icon::kRemove);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addSpacing(12);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addLayout(buttons);

    setTabOrder(ok, cancel);
    setTabOrder(cancel, listBox);
    setTabOrder(listBox, add);
    setTabOrder(add, change);
    setTabOrder(change, remove);

    connect(add, &QPushButton::clicked, this, &CGenresDlg::onNew);
    connect(change, &QPushButton::clicked, this, &CGenresDlg::onChange);
    connect(remove, &QPushButton::clicked, this, &CGenresDlg::onRemove);
}

int CGenresDlg::exec() {
    fillList();
    return QDialog::exec();
}

void CGenresDlg::fillList() {
    // Clearing deletes the old rows, which the list widget owns, and the selection goes with them.
    // After each rebuild the user has to pick a row again before changing or removing.
    listBox->clear();
    if (names == nullptr)
        return;
    for (auto* node = names->first; node != nullptr; node = node->nextNode)
        listBox->addItem(new GenreRow(*node->item));
    listBox->clearSelection();
}

int CGenresDlg::selectedIndex() const {
    const QList<QListWidgetItem*> selected = listBox->selectedItems();
    if (selected.isEmpty() || names == nullptr)
        return -1;
    // Equal names have equal bytes, so the first one's index is returned whichever of their rows
    // is selected.
    return indexOfText(*names, selected.first()->data(kBytesRole).toByteArray());
}

void CGenresDlg::onNew() {
    if (names == nullptr)
        return;
    CGenreNameDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    names->append(dialog.name);
    fillList();
}

void CGenresDlg::onChange() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    CGenreNameDlg dialog(this);
    dialog.name = *names->getAt(index);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Assigning to the existing item keeps its place in the stored order, even if the row moves on
    // screen.
    names->getAt(index)->assign(dialog.name.data());
    fillList();
}

void CGenresDlg::onRemove() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const QString question =
        QStringLiteral("Odstranit \"") + fromCp1250(*names->getAt(index)) + QStringLiteral("\"?");
    // Any answer but OK, including closing the box, keeps the name.
    if (showMessage(this, question, QStringLiteral("???"), MessageButtons::OkCancel) != QMessageBox::Ok)
        return;
    names->removeAt(index);
    fillList();
}

bool editGenres(QWidget* parent, CSettings* settings) {
    // Declared before the dialog, the working list outlives the pointer the dialog holds. On
    // Cancel it is simply dropped.
    CItemList<CText> workingList;
    appendCopies(workingList, settings->genres);
    CGenresDlg dialog(parent, &workingList);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings->replaceGenres(workingList);
    return true;
}
