/*
 * Drives the genre list dialog and its name dialog through editGenres and checks both the rows
 * shown and the names stored in CSettings. The rows are sorted while the stored names keep their
 * own order, so the tests look rows up by text and compare the stored list separately. Handlers
 * passed to whenModal are queued before editGenres blocks and are used up in order, one each time
 * a dialog comes to the front. The list dialog therefore needs a further handler whenever a name
 * dialog or question closes over it, and a last one to confirm or cancel.
 */
#include "platform/cp1250.h"
#include "settingsdialogs/genrelist.h"
#include "settingsdialogs/genrenamedlg.h"
#include "settingsdialogs/genresdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>

namespace {

// In the genre dialog 1041 is the list, and 1000, 1001 and 1002 add, change and remove a name;
// 1043 is the edit field of the name dialog.
QListWidget* listBox(QWidget* dialog) {
    return findControl<QListWidget>(dialog, 1041);
}

// A missing list gives no rows, so the caller's comparison fails without a null pointer being
// followed.
QStringList rows(QWidget* dialog) {
    QStringList texts;
    QListWidget* list = listBox(dialog);
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The ASSERT macros need a function returning void, and they leave this helper only: the calling
// handler goes on and still answers its dialog.
void selectRow(QWidget* dialog, int row) {
    QListWidget* list = listBox(dialog);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    list->setCurrentRow(row);
}

// Answers for one "Nový..." or "Změnit..." on `row`: press the button, type `name` and confirm.
void nameDialogAnswer(const QString& name) {
    // The name is captured by value because the handler runs after this function has returned.
    whenModal([name](QWidget* d) {
        setTextOf(d, 1043, name);
        acceptDialog(d);
    });
}

// The names in stored order, which is not the sorted one: "Klasika" comes last. Tests rely on the
// positions, such as 4 for "Horror" and 7 for "Krimi".
const QStringList kDefaults = {
    QString::fromUtf8("Akční"), QString::fromUtf8("Dobrodružný"), QStringLiteral("Dokument"),
    QStringLiteral("Fantasy"),  QStringLiteral("Horror"),         QStringLiteral("Hudba"),
    QStringLiteral("Komedie"),  QStringLiteral("Krimi"),          QStringLiteral("Sci-fi"),
    QStringLiteral("Thriller"), QStringLiteral("Klasika")};

using GenreDialog = DialogTest;

TEST_F(GenreDialog, BothTitleBarsCarryNoTextAndNoCloseBox) {
    // An empty title is not blank on screen: the window system shows the program's name in its place.
    CItemList<CText> names;
    CGenresDlg genres(nullptr, &names);
    CGenreNameDlg name(nullptr);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (QDialog* dialog : {static_cast<QDialog*>(&genres), static_cast<QDialog*>(&name)}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        EXPECT_TRUE(dialog->windowTitle().trimmed().isEmpty());
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
}

TEST_F(GenreDialog, NewNameShowsSortedButIsStoredLast) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    ASSERT_EQ(genreNames(settings), kDefaults);
    QStringList shown;
    // clickLater lets this handler finish before the button acts, so the name dialog it opens is
    // met by the next handler in the queue.
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    whenModal([](QWidget* d) {
        EXPECT_TRUE(textOf(d, 1043).isEmpty());
        setTextOf(d, 1043, QStringLiteral("Western"));
        acceptDialog(d);
    });
    whenModal([&](QWidget* d) {
        shown = rows(d);
        EXPECT_TRUE(listBox(d)->selectedItems().isEmpty());
        acceptDialog(d);
    });
    EXPECT_TRUE(editGenres(nullptr, &settings));

    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown.first(), QString::fromUtf8("Akční"));
    // Position 10 tells the two orders apart: in stored order it would be "Klasika", but sorting
    // moves that name up between "Hudba" and "Komedie", which leaves "Thriller" here and "Western"
    // after it.
    EXPECT_EQ(shown.value(10), QStringLiteral("Thriller"));
    EXPECT_EQ(shown.last(), QStringLiteral("Western"));
    EXPECT_EQ(genreNames(settings), QStringList(kDefaults) << QStringLiteral("Western"));
}

TEST_F(GenreDialog, ChangedNameKeepsItsPlace) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    whenModal([](QWidget* d) {
        selectRow(d, int(rows(d).indexOf(QStringLiteral("Horror"))));
        clickLater(d, 1001);
    });
    whenModal([](QWidget* d) {
        EXPECT_EQ(textOf(d, 1043), QStringLiteral("Horror"));
        setTextOf(d, 1043, QString::fromUtf8("Hororový"));
        acceptDialog(d);
    });
    // Confirms the list dialog, which is in front again after the name dialog closed; without this
    // the change would not be kept.
    whenModal(acceptDialog);
    EXPECT_TRUE(editGenres(nullptr, &settings));

    QStringList expected = kDefaults;
    // The new name takes over the stored position 4 instead of going to the end.
    expected[4] = QString::fromUtf8("Hororový");
    EXPECT_EQ(genreNames(settings), expected);
}

TEST_F(GenreDialog, RemoveAsksWithTheNameAndRemovesOnOkOnly) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    QString question, caption;
    whenModal([](QWidget* d) {
        selectRow(d, int(rows(d).indexOf(QStringLiteral("Krimi"))));
        clickLater(d, 1002);
    });
    whenModal([&](QWidget* d) {
        question = messageText(d);
        caption = d->windowTitle();
        clickButton(d, QMessageBox::Cancel);
    });
    // The refused question leads back to the list dialog, where the name must still be present;
    // the second attempt is then confirmed.
    whenModal([](QWidget* d) {
        EXPECT_TRUE(rows(d).contains(QStringLiteral("Krimi")));
        selectRow(d, int(rows(d).indexOf(QStringLiteral("Krimi"))));
        clickLater(d, 1002);
    });
    // The first of these two answers goes to the question, the second to the list dialog.
    whenModal(acceptDialog);
    whenModal(acceptDialog);
    EXPECT_TRUE(editGenres(nullptr, &settings));

    EXPECT_EQ(question, QStringLiteral("Odstranit \"Krimi\"?"));
    EXPECT_EQ(caption, QStringLiteral("???"));
    QStringList expected = kDefaults;
    expected.removeAt(7);
    EXPECT_EQ(genreNames(settings), expected);
}

// A row is traced back to a stored name by its text, so equal rows cannot be told apart. With
// Drama, Akce, Drama stored, rows 1 and 2 both show "Drama", and changing either one rewrites
// stored position 0, giving Zfilm, Akce, Drama.
TEST_F(GenreDialog, DuplicateRowsActOnTheFirstStoredName) {
    const QStringList names = {QStringLiteral("Drama"), QStringLiteral("Akce"), QStringLiteral("Drama")};
    struct Case {
        int row; // shown sorted: Akce, Drama, Drama
        int button;
        QStringList stored;
    };
    const Case cases[] = {
        {1, 1001, {QStringLiteral("Zfilm"), QStringLiteral("Akce"), QStringLiteral("Drama")}},
        {2, 1001, {QStringLiteral("Zfilm"), QStringLiteral("Akce"), QStringLiteral("Drama")}},
        {1, 1002, {QStringLiteral("Akce"), QStringLiteral("Drama")}},
        {2, 1002, {QStringLiteral("Akce"), QStringLiteral("Drama")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " button " << c.button);
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        setGenres(settings, names);
        whenModal([&](QWidget* d) {
            selectRow(d, c.row);
            clickLater(d, c.button);
        });
        // Changing opens the name dialog and removing opens a question, so the second handler
        // depends on the button.
        if (c.button == 1001)
            nameDialogAnswer(QStringLiteral("Zfilm"));
        else
            whenModal(acceptDialog);
        whenModal(acceptDialog);
        EXPECT_TRUE(editGenres(nullptr, &settings));
        EXPECT_EQ(genreNames(settings), c.stored);
    }
}

TEST_F(GenreDialog, RowsFindTheirNameByItsBytes) {
    CItemList<CText> names;
    for (const char* name : {"Krimi", "krimi", "Krimi ", "Kri", "Krimi"})
        names.append(CText(name));
    // The first of two equal names wins: 0 and not 4. Letter case and a trailing space make a name
    // different.
    EXPECT_EQ(indexOfText(names, QByteArray("Krimi")), 0);
    EXPECT_EQ(indexOfText(names, QByteArray("krimi")), 1);
    EXPECT_EQ(indexOfText(names, QByteArray("Krimi ")), 2);
    // The whole length has to match: "Kr" is the start of several names but equal to none.
    EXPECT_EQ(indexOfText(names, QByteArray("Kr")), -1);
    EXPECT_EQ(indexOfText(names, QByteArray()), -1);
    names.append(CText(""));
    // An empty text is found only once an empty name is stored, here as the sixth entry at
    // position 5.
    EXPECT_EQ(indexOfText(names, QByteArray()), 5);
}

TEST_F(GenreDialog, RemovingTheLastNameLeavesAnEmptyListThatIsSavedAsSuch) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    setGenres(settings, {QStringLiteral("Jediný")});
    whenModal([](QWidget* d) {
        selectRow(d, 0);
        clickLater(d, 1002);
    });
    whenModal(acceptDialog);
    whenModal([](QWidget* d) {
        EXPECT_EQ(listBox(d)->count(), 0);
        acceptDialog(d);
    });
    EXPECT_TRUE(editGenres(nullptr, &settings));
    EXPECT_EQ(settings.genreCount(), 0);

    ASSERT_TRUE(settings.save());
    // Read back from the file, an empty list must stay empty and not be taken for missing genres
    // that call for the defaults.
    CSettings reread(CSettings::FirstRun::DoNotWrite);
    EXPECT_EQ(reread.genreCount(), 0);
}

TEST_F(GenreDialog, EmptyNameCanBeAddedSelectedChangedAndRemoved) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    setGenres(settings, {QStringLiteral("Drama")});
    QStringList shown;
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    nameDialogAnswer(QString());
    whenModal([&](QWidget* d) {
        shown = rows(d);
        // A null QString equals an empty one in Qt, so this finds the row without text.
        selectRow(d, int(rows(d).indexOf(QString())));
        clickLater(d, 1001);
    });
    whenModal([](QWidget* d) {
        EXPECT_TRUE(textOf(d, 1043).isEmpty());
        setTextOf(d, 1043, QStringLiteral("Nic"));
        acceptDialog(d);
    });
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    nameDialogAnswer(QString());
    whenModal([](QWidget* d) {
        selectRow(d, int(rows(d).indexOf(QString())));
        clickLater(d, 1002);
    });
    whenModal([](QWidget* d) {
        EXPECT_EQ(messageText(d), QStringLiteral("Odstranit \"\"?"));
        acceptDialog(d);
    });
    whenModal(acceptDialog);
    EXPECT_TRUE(editGenres(nullptr, &settings));

    EXPECT_EQ(shown, QStringList({QString(), QStringLiteral("Drama")}));
    // The stored list runs from Drama to Drama and an empty name, which becomes "Nic"; a second
    // empty name is added at the end and then removed again.
    EXPECT_EQ(genreNames(settings), QStringList({QStringLiteral("Drama"), QStringLiteral("Nic")}));
}

TEST_F(GenreDialog, ChangeAndRemoveWithoutSelectionDoNothing) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    whenModal([](QWidget* d) {
        // The current row alone is no selection.
        listBox(d)->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        clickLater(d, 1001);
        clickLater(d, 1002);
        // Runs after the two delayed clicks, so a name dialog or a question opened by them would
        // be the active modal widget here instead of the list.
        later([d] {
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            acceptDialog(d);
        });
    });
    EXPECT_TRUE(editGenres(nullptr, &settings));
    EXPECT_EQ(genreNames(settings), kDefaults);
}

TEST_F(GenreDialog, CancelAfterSeveralChangesLeavesTheGenres) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    nameDialogAnswer(QStringLiteral("Western"));
    whenModal([](QWidget* d) {
        selectRow(d, int(rows(d).indexOf(QStringLiteral("Hudba"))));
        clickLater(d, 1001);
    });
    nameDialogAnswer(QStringLiteral("Muzikál"));
    whenModal([](QWidget* d) {
        selectRow(d, 0);
        clickLater(d, 1002);
    });
    whenModal(acceptDialog);
    whenModal([](QWidget* d) {
        // One name was added, one renamed and one removed, which makes 11 + 1 - 1 rows. The edits
        // are visible in the dialog, yet cancelling must keep them out of the settings.
        EXPECT_EQ(rows(d).size(), 11);
        EXPECT_TRUE(rows(d).contains(QStringLiteral("Western")));
        rejectDialog(d);
    });
    EXPECT_FALSE(editGenres(nullptr, &settings));
    EXPECT_EQ(genreNames(settings), kDefaults);
}

TEST_F(GenreDialog, NameDialogCancelledChangesNothing) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    whenModal([](QWidget* d) { clickLater(d, 1000); });
    whenModal([](QWidget* d) {
        setTextOf(d, 1043, QStringLiteral("Western"));
        rejectDialog(d);
    });
    whenModal([](QWidget* d) {
        selectRow(d, 0);
        clickLater(d, 1001);
    });
    whenModal([](QWidget* d) {
        setTextOf(d, 1043, QStringLiteral("Jiný"));
        rejectDialog(d);
    });
    whenModal([](QWidget* d) {
        EXPECT_EQ(rows(d).size(), 11);
        acceptDialog(d);
    });
    // The result tells that the list dialog was confirmed, not that anything changed.
    EXPECT_TRUE(editGenres(nullptr, &settings));
    EXPECT_EQ(genreNames(settings), kDefaults);
}

} // namespace
