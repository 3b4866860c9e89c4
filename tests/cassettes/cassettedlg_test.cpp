/*
 * Drives the cassette dialog and its read-only form with keys and mouse clicks, then compares what
 * the widgets show with what the cassette stores. The fixture's open() builds a dialog around a
 * cassette, shows it and looks up the controls by number; the tests act on those pointers. A key
 * or click that opens a modal dialog does not return until that dialog closes, so its answer has
 * to be queued with whenModal() beforehand. The expected free time is the tape length less the
 * running time of the films, an LP film counting half.
 */
#include "cassettes/cassettedlg.h"
#include "cassettes/cassetteform.h"

#include "cassettes/cassetterows.h"

#include "platform/cp1250.h"
#include "tests/cassettes/cassettefixture.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// data() without a role asks for the display text, so the tests compare what the user reads in the
// list and not the stored seconds.
QString cell(QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

// The column count comes from the model, so comparing the result with a list of five texts also
// fails when a column is added or lost.
QStringList rowTexts(QTableView* list, int row) {
    QStringList texts;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        texts.append(cell(list, row, column));
    return texts;
}

// Answers the film dialog: a title, an end typed into its field, then Enter there.
std::function<void(QWidget*)> filmAnswer(const char* title, const char* end, QString* startShown = nullptr) {
    // The capture copies the pointers, not what they point to. The texts have to be literals or
    // live as long, and startShown must still exist when the dialog opens.
    return [=](QWidget* dialog) {
        // The start is read before anything is typed, so it is the value the dialog proposed by
        // itself.
        if (startShown != nullptr)
            *startShown = findControl<QLineEdit>(dialog, 1014)->text();
        // Control numbers are unique only within one dialog: 1016 is the end field here, but a
        // button in the cassette dialog.
        auto* titleEdit = findControl<QLineEdit>(dialog, 1015);
        titleEdit->selectAll();
        typeText(titleEdit, fromCp1250(title));
        auto* endEdit = findControl<QLineEdit>(dialog, 1016);
        // The end is filled in last because the Enter that closes the dialog is sent to this
        // field.
        endEdit->setFocus();
        endEdit->selectAll();
        QTest::keyClicks(endEdit, QString::fromLatin1(end));
        QTest::keyClick(endEdit, Qt::Key_Return);
    };
}

// The edit-mode dialog shown without its own modal loop; the film dialogs it opens are modal.
class CassetteDialogTest : public WidgetTest {
protected:
    // May be called several times in one test: each call replaces the dialog and looks up every
    // control again, so pointers taken from the dialog before it are no longer valid.
    void open(CCassette* cassette) {
        dialog = std::make_unique<CCassetteDlg>(settings.get(), nullptr);
        dialog->setCassette(cassette);
        dialog->show();
        // A widget reports hasFocus() only in the active window, so focus checks and focus changes
        // have to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        number = control<QLineEdit>(dialog.get(), 1007);
        label = control<QLineEdit>(dialog.get(), 1008);
        length = control<QLineEdit>(dialog.get(), 1009);
        films = control<QTableView>(dialog.get(), 1010);
        freeTime = control<QLabel>(dialog.get(), 1012);
        ok = control<QPushButton>(dialog.get(), 1);
    }

    // Row -1 matches no row, so it selects nothing and the call just moves the focus to the list.
    void selectFilm(int row) {
        films->setFocus();
        films->selectRow(row);
    }

    void retype(QLineEdit* field, const char* text) {
        field->setFocus();
        field->selectAll();
        // Backspace empties the field even when text is empty. Without it, retype(length, "")
        // would send no key at all and leave the old 240 standing.
        QTest::keyClick(field, Qt::Key_Backspace);
        typeText(field, fromCp1250(text));
    }

    TestSettings settings;
    CCatalog catalog;
    // Declared after settings and catalog so that it is destroyed before them; it works with
    // pointers into both.
    std::unique_ptr<CCassetteDlg> dialog;
    // These controls belong to the dialog and are null until open() has run.
    QLineEdit* number = nullptr;
    QLineEdit* label = nullptr;
    QLineEdit* length = nullptr;
    QTableView* films = nullptr;
    QLabel* freeTime = nullptr;
    QPushButton* ok = nullptr;
};

} // namespace

TEST_F(CassetteDialogTest, OpensWithTheCassetteAndFocusOnTheLabel) {
    // The genre literal is split after \xE1 because a hex escape takes every hex digit that
    // follows, and the d of the next letters is one.
    CCassette* c = addCassette(catalog, 7, "Dovolen\xE1", 240,
                               {{"Mraz\xEDk", 0, 5400, true,
                                 "Poh\xE1"
                                 "dka"},
                                {"Noviny", 5400, 6000, false}});
    open(c);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("VHS"));
    EXPECT_TRUE(label->hasFocus());
    EXPECT_EQ(number->text(), QStringLiteral("007"));
    EXPECT_EQ(label->text(), QString::fromUtf8("Dovolená"));
    EXPECT_EQ(length->text(), QStringLiteral("240"));
    // The first film takes 90 minutes in SP; the second lasts 10 minutes but takes 5 in LP: 240 -
    // 90 - 5 = 145.
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 145 min.(SP)"));
    ASSERT_EQ(films->model()->rowCount(), 2);
    EXPECT_EQ(rowTexts(films, 0),
              (QStringList{QStringLiteral("00:00:00"), QString::fromUtf8("Mrazík"),
                           QStringLiteral("01:30:00"), QString::fromUtf8("Pohádka"), QStringLiteral("SP")}));
    EXPECT_EQ(rowTexts(films, 1), (QStringList{QStringLiteral("01:30:00"), QStringLiteral("Noviny"),
                                               QStringLiteral("01:40:00"), QString(), QStringLiteral("LP")}));
    const QStringList headers = {QString::fromUtf8("Začátek"), QStringLiteral("Titul"),
                                 QStringLiteral("Konec"), QStringLiteral("Druh"), QStringLiteral("LP")};
    // The header texts are compared by position, which also fixes the column numbers that the
    // other tests use.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(films->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
}

TEST_F(CassetteDialogTest, InsertAddsFilmsThatStartWhereTheLastOneEnded) {
    CCassette* c = addCassette(catalog, 1, "", 240);
    open(c);
    QString firstStart, secondStart;
    // 95m means 95 minutes from the film's start: 0 + 5700 s gives 01:35:00 and leaves 240 - 95 =
    // 145 minutes.
    whenModal(filmAnswer("Prvn\xED", "95m", &firstStart));
    selectFilm(-1);
    QTest::keyClick(films, Qt::Key_Insert);
    EXPECT_EQ(firstStart, QStringLiteral("00:00:00"));
    ASSERT_EQ(c->films.itemCount, 1);
    EXPECT_EQ(rowTexts(films, 0), (QStringList{QStringLiteral("00:00:00"), QString::fromUtf8("První"),
                                               QStringLiteral("01:35:00"), QString(), QStringLiteral("SP")}));
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 145 min.(SP)"));

    // The same notation from a start other than zero: 5700 + 1800 = 7500 s. Read as a position on
    // the tape, 30m would have ended before the film began.
    whenModal(filmAnswer("Druh\xFD", "30m", &secondStart));
    QTest::keyClick(films, Qt::Key_Insert);
    EXPECT_EQ(secondStart, QStringLiteral("01:35:00"));
    ASSERT_EQ(c->films.itemCount, 2);
    EXPECT_EQ(c->films.getAt(1)->startSeconds, 5700);
    EXPECT_EQ(c->films.getAt(1)->endSeconds, 7500);
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 115 min.(SP)"));

    // Enter changes the selected film; a later end does not move the start of the film after it.
    whenModal(filmAnswer("Prvn\xED", "2"));
    selectFilm(0);
    QTest::keyClick(films, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // A bare 2 is two hours on the tape, 7200 s, so the first film now runs past the second one's
    // start at 5700.
    EXPECT_EQ(c->films.getAt(0)->endSeconds, 7200);
    EXPECT_EQ(cell(films, 0, 2), QStringLiteral("02:00:00"));
    EXPECT_EQ(c->films.getAt(1)->startSeconds, 5700);
    // Overlapping films are each counted in full: 120 and 30 minutes of 240 leave 90, although
    // together they reach only to 7500 s.
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 90 min.(SP)"));
}

TEST_F(CassetteDialogTest, ACancelledNewFilmLeavesNoTrace) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600}});
    const CFilm* first = c->films.getAt(0);
    open(c);
    // The button opens the film dialog as the Insert key does, and the answer closes it without
    // accepting.
    whenModal(rejectDialog);
    QTest::mouseClick(control<QPushButton>(dialog.get(), 1013), Qt::LeftButton);
    ASSERT_EQ(c->films.itemCount, 1);
    // Comparing pointers shows that the existing film is still the same object, not an equal one
    // put in its place.
    EXPECT_EQ(c->films.getAt(0), first);
    EXPECT_EQ(films->model()->rowCount(), 1);
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 230 min.(SP)"));
}

TEST_F(CassetteDialogTest, ACancelledChangeKeepsTheFilmAndItsRow) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600}});
    open(c);
    whenModal([](QWidget* d) {
        auto* end = findControl<QLineEdit>(d, 1016);
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("3"));
        // Tab makes the dialog deal with the typed end before it is rejected. The 3 would be 10800
        // s, so a change written too early would show in the checks below.
        QTest::keyClick(end, Qt::Key_Tab);
        rejectDialog(d);
    });
    selectFilm(0);
    QTest::mouseClick(control<QPushButton>(dialog.get(), 1016), Qt::LeftButton);
    EXPECT_EQ(c->films.getAt(0)->endSeconds, 600);
    EXPECT_EQ(cell(films, 0, 2), QStringLiteral("00:10:00"));
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 230 min.(SP)"));
}

TEST_F(CassetteDialogTest, RemoveAsksAndClearsTheSelection) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600}, {"B", 600, 1200}, {"C", 1200, 1800}});
    open(c);
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The answer runs inside the keyClick below, while the message box is open; what it needs from
    // the box is copied out because the box is gone afterwards.
    whenModal([&](QWidget* box) {
        text = messageText(box);
        caption = box->windowTitle();
        icon = qobject_cast<QMessageBox*>(box)->icon();
        clickButton(box, QMessageBox::Cancel);
    });
    selectFilm(1);
    QTest::keyClick(films, Qt::Key_Delete);
    EXPECT_EQ(text, QString::fromUtf8("Smazat označený film?"));
    EXPECT_EQ(caption, QStringLiteral("?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(c->films.itemCount, 3);

    // Row 1 is still selected after the refusal, so the second Delete asks about the same film, B.
    whenModal(acceptDialog);
    QTest::keyClick(films, Qt::Key_Delete);
    ASSERT_EQ(c->films.itemCount, 2);
    EXPECT_STREQ(c->films.getAt(1)->title.data(), "C");
    EXPECT_EQ(films->model()->rowCount(), 2);
    EXPECT_EQ(cell(films, 1, 1), QStringLiteral("C"));
    // C has moved up to row 1. With the selection gone, another Delete has no film to act on and
    // cannot take C by accident.
    EXPECT_FALSE(films->selectionModel()->hasSelection());
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 220 min.(SP)"));
}

TEST_F(CassetteDialogTest, ChangeAndRemoveNeedASelectedFilm) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600}});
    open(c);
    whenModal(rejectDialog); // must stay unused
    films->setFocus();
    QTest::keyClick(films, Qt::Key_Return);
    QTest::keyClick(films, Qt::Key_Delete);
    // An answer is used up by the dialog it closes, so one still waiting proves that neither key
    // opened any. It must then be cleared, because TearDown expects none left.
    EXPECT_EQ(pendingModalAnswers(), 1);
    clearModalAnswers();
    EXPECT_EQ(c->films.itemCount, 1);
}

TEST_F(CassetteDialogTest, LeavingTheLengthFieldUpdatesTheFreeTimeAtOnce) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 3600}});
    open(c);
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 180 min.(SP)"));
    retype(length, "180");
    // Still the old value, 240 - 60 = 180; that it equals the length just typed is a coincidence.
    // The new length counts once the field is left: 180 - 60 = 120.
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 180 min.(SP)"));
    QTest::keyClick(length, Qt::Key_Tab);
    EXPECT_EQ(c->lengthMinutes, 180);
    EXPECT_EQ(freeTime->text(), QStringLiteral("Volno: 120 min.(SP)"));
}

// Each case is typed, confirmed with Enter and read back through a second dialog. With one
// 60-minute SP film, a length of 90 leaves 30 minutes and a length of 0 gives -60.
TEST_F(CassetteDialogTest, OkReadsTheFieldsAndTakesNoNumberAsZero) {
    const struct {
        const char* number;
        const char* length;
        int32_t storedNumber;
        int32_t storedLength;
        const char* freeLine;
    } cases[] = {
        {"12", "180", 12, 180, "Volno: 120 min.(SP)"},
        {"x", "abc", 0, 0, "Volno: -60 min.(SP)"}, // the free time is the negative of the tape used
        {"-5", "", 5, 0, "Volno: -60 min.(SP)"},   // digits only: the minus is not taken
        {"12abc", "9x0", 12, 90, "Volno: 30 min.(SP)"},
    };
    for (const auto& c : cases) {
        CCassette* cassette = addCassette(catalog, 1, "", 240, {{"A", 0, 3600}});
        open(cassette);
        retype(number, c.number);
        retype(length, c.length);
        // Typing the label last takes the focus off the length field, and the Enter that follows
        // comes from a field that is not under test.
        retype(label, "Nov\xE1");
        QTest::keyClick(label, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(cassette->number, c.storedNumber) << c.number;
        EXPECT_EQ(cassette->lengthMinutes, c.storedLength) << c.length;
        // A new dialog takes its texts from the cassette, so this checks the stored values and not
        // what was left in the old fields.
        open(cassette);
        EXPECT_EQ(number->text(), QString::fromLatin1(cassetteNumberText(c.storedNumber).c_str()));
        EXPECT_EQ(freeTime->text(), QString::fromLatin1(c.freeLine));
        dialog->reject();
    }
    open(catalog.cassettes.getAt(0));
    EXPECT_EQ(number->text(), QStringLiteral("012"));
}

TEST_F(CassetteDialogTest, AnUneditedLabelIsStoredBackByteForByte) {
    // Windows-1250 assigns no character to the five bytes after the blank. The text check
    // therefore stops at the seventh letter, and the whole label is compared as bytes once it is
    // stored.
    const std::string czech = "\x8A\x8D\x8E\x9D\xB9\xE8\xF8 \x81\x83\x88\x90\x98";
    CCassette* c = addCassette(catalog, 1, czech.c_str(), 240);
    open(c);
    EXPECT_EQ(label->text().left(7), QString::fromUtf8("ŠŤŽťąčř"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(std::string(c->label.data()), czech);

    // Longer than a line edit takes by default.
    const std::string longLabel = std::string(40000, 'x') + "\xE8";
    CCassette* d = addCassette(catalog, 2, longLabel.c_str(), 240);
    open(d);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(std::strlen(d->label.data()), longLabel.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both 40001-character texts.
    EXPECT_TRUE(d->label.data() == longLabel);
}

TEST_F(CassetteDialogTest, TheReadOnlyFormIgnoresItsKeys) {
    QWidget host;
    // The host widget is the parent and deletes the form, so the test must not.
    auto* pane = new CassetteForm(CassetteForm::Access::ReadOnly, &host);
    EXPECT_TRUE(pane->isReadOnly());
    settings.get()->showHoursMinutes = 1;
    CCassette* c = addCassette(catalog, 4, "Pane", 240, {{"A", 0, 3600}, {"B", 3600, 7200}});
    pane->setCassette(c);
    pane->refresh();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    for (int id : {1007, 1008, 1009})
        EXPECT_TRUE(control<QLineEdit>(pane, id)->isReadOnly()) << id;
    // The read-only form has no such controls at all, rather than disabled ones. findByControlId
    // is used because control() would report a missing one as a failure.
    for (int id : {1, 2, 1013, 1016, 1017})
        EXPECT_EQ(findByControlId(pane, id), nullptr) << id;
    // Always minutes, whatever the list shows.
    EXPECT_EQ(control<QLabel>(pane, 1012)->text(), QStringLiteral("Volno: 120 min.(SP)"));

    whenModal(rejectDialog); // must stay unused
    auto* list = control<QTableView>(pane, 1010);
    list->setFocus();
    list->selectRow(0);
    // In the editing dialog some of these keys add, open or delete the selected film, so a row is
    // selected first to give them something to act on.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete, Qt::Key_Escape})
        QTest::keyClick(list, key);
    // Typing and then leaving the field is what stores a new length in the editing dialog; here
    // both the text and the cassette keep 240.
    auto* lengthField = control<QLineEdit>(pane, 1009);
    lengthField->setFocus();
    QTest::keyClicks(lengthField, QStringLiteral("99"));
    QTest::keyClick(lengthField, Qt::Key_Tab);
    QTest::keyClick(pane, Qt::Key_Escape);
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(pendingModalAnswers(), 1);
    clearModalAnswers();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(c->films.itemCount, 2);
    EXPECT_EQ(c->lengthMinutes, 240);
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(lengthField->text(), QStringLiteral("240"));

    // A null cassette is allowed and means an empty form: no rows, and no text in the fields or
    // the free-time line.
    pane->setCassette(nullptr);
    pane->refresh();
    EXPECT_EQ(list->model()->rowCount(), 0);
    for (int id : {1007, 1008, 1009})
        EXPECT_TRUE(control<QLineEdit>(pane, id)->text().isEmpty()) << id;
    EXPECT_TRUE(control<QLabel>(pane, 1012)->text().isEmpty());
}

TEST_F(CassetteDialogTest, ADoubleClickOnAFilmOpensItsFilmDialog) {
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600}, {"B", 600, 1200}});
    open(c);
    QString title;
    // The title is read while the film dialog is open. It has to be B, the clicked row, although
    // no film was selected beforehand.
    whenModal([&](QWidget* d) {
        title = findControl<QLineEdit>(d, 1015)->text();
        rejectDialog(d);
    });
    // Item views receive mouse events on their viewport, and visualRect() gives positions in the
    // viewport's coordinates.
    QTest::mouseDClick(films->viewport(), Qt::LeftButton, Qt::NoModifier,
                       films->visualRect(films->model()->index(1, 1)).center());
    EXPECT_EQ(title, QStringLiteral("B"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CassetteDialogTest, AllFiveColumnsShowWithoutAScrollBarAlsoWithManyFilms) {
    CCassette cassette;
    cassette.lengthMinutes = 240;
    for (int i = 0; i < 200; ++i)
        cassette.films.append(makeFilm({"Film s dlouh\xFDm n\xE1zvem, kter\xFD se nevejde", i * 60,
                                        i * 60 + 59, i % 2 == 0, "Dokument\xE1rn\xED"}));
    // Ten hours into the tape the times need one more digit.
    cassette.films.append(makeFilm({"late", 360000, 360061, false, ""}));
    CCassette* c = catalog.cassettes.append(cassette);
    open(c);
    // Lets pending layout and resize events run before the columns are measured.
    QCoreApplication::processEvents();
    // The vertical scroll bar takes width from the viewport; unless it is showing, the check for a
    // horizontal one would not cover the tight case.
    ASSERT_TRUE(films->verticalScrollBar()->isVisible());
    EXPECT_FALSE(films->horizontalScrollBar()->isVisible());
    const int lp = 4;
    EXPECT_LE(films->columnViewportPosition(lp) + films->columnWidth(lp), films->viewport()->width());
    // The last film starts at 360000 s, which is 100 hours, so the time columns are measured with
    // a three-digit hour. The cast is needed because QTableView makes sizeHintForColumn()
    // protected, while its base class has it public.
    for (int column : {0, 2, 4})
        EXPECT_GE(films->columnWidth(column),
                  static_cast<QAbstractItemView*>(films)->sizeHintForColumn(column))
            << column;
    // A title cut short shows whole in its tooltip.
    EXPECT_EQ(films->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("Film s dlouhým názvem, který se nevejde"));
}

TEST_F(CassetteDialogTest, OnlyTheReadOnlyFormsFieldsLookReadOnly) {
    QWidget host;
    auto* pane = new CassetteForm(CassetteForm::Access::ReadOnly, &host);
    CCassette* c = addCassette(catalog, 1, "a", 240);
    open(c);
    for (int id : {1007, 1008, 1009}) {
        auto* shown = control<QLineEdit>(pane, id);
        EXPECT_TRUE(shown->isReadOnly()) << id;
        // The colours are compared with each other and not with fixed values, so the check holds
        // under any palette whose Base and Window differ.
        EXPECT_EQ(shown->palette().color(QPalette::Base), shown->palette().color(QPalette::Window)) << id;
        auto* edited = control<QLineEdit>(dialog.get(), id);
        EXPECT_FALSE(edited->isReadOnly()) << id;
        EXPECT_NE(edited->palette().color(QPalette::Base), shown->palette().color(QPalette::Base)) << id;
    }
}

TEST_F(CassetteDialogTest, ADraggedColumnNeverPushesTheLastOneOutOfSight) {
    // QSettings outlives a single run, so the key is removed first to keep stored values out of
    // the measurement, and again at the end to leave none for other tests.
    QSettings().remove(QStringLiteral("cassetteDialog"));
    CCassette* c = addCassette(catalog, 1, "", 240, {{"A", 0, 600, true, "Drama"}});
    open(c);
    films->horizontalHeader()->resizeSection(3, 2000); // Druh, as wide as the user can drag it
    const int lp = 4;
    // The right edge of the last column has to stay inside the viewport, so the 2000 pixels asked
    // for cannot be granted in full.
    EXPECT_LE(films->columnViewportPosition(lp) + films->columnWidth(lp), films->viewport()->width());
    EXPECT_GE(films->columnWidth(1), 250) << "the title keeps its own width";
    EXPECT_GT(films->columnWidth(3), 90);
    QSettings().remove(QStringLiteral("cassetteDialog"));
}

// The warnings under the fields follow what is typed and never keep OK from storing it; a number field
// takes digits only.
TEST_F(CassetteDialogTest, WarningsFollowTheFieldsAndNeverBlock) {
    addCassette(catalog, 1,
                "Poh\xE1"
                "dky",
                240);
    CCassette* original = addCassette(catalog, 2, "Druh\xE1", 60, {{"A", 0, 1800}, {"B", 1200, 2400}});
    // The dialog edits this copy, while setCatalog() is told which cassette in the catalogue it
    // stands for. That one is left out of the search for a number already in use.
    CCassette copy(*original);
    open(&copy);
    dialog->setCatalog(&catalog, original);
    dialog->refresh();
    auto* warnings = dialog->findChild<QLabel*>(QStringLiteral("warnings"));
    ASSERT_NE(warnings, nullptr);
    // A runs to 1800 s and B starts at 1200 s. Together they take 30 + 20 = 50 of the 60 minutes,
    // so the overlap is the sole warning at first.
    const QString overlap = QString::fromUtf8("Film „A“ se překrývá s filmem „B“.");
    EXPECT_TRUE(warnings->isVisible());
    EXPECT_EQ(warnings->text(), overlap);

    // No Tab follows: the warnings change with each key, whereas the free time waits until the
    // length field is left.
    retype(number, "1");
    EXPECT_EQ(warnings->text(), overlap + QString::fromUtf8("\nČíslo 001 už má kazeta „Pohádky“"));
    // 50 minutes of film on a 30-minute tape run 20 over. The new line goes between the other two,
    // so the order of the kinds is fixed.
    retype(length, "30");
    EXPECT_EQ(warnings->text(), overlap + QString::fromUtf8("\nFilmy přesahují konec pásky o 20 min.") +
                                    QString::fromUtf8("\nČíslo 001 už má kazeta „Pohádky“"));
    retype(number, "2"); // its own number is no warning
    // The field refuses the x and the minus and keeps the 9. The films now run 41 minutes past the
    // tape, and Enter still stores the length.
    retype(length, "x-9");
    EXPECT_EQ(length->text(), QStringLiteral("9"));
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(copy.lengthMinutes, 9);

    // Without anything odd the line is gone.
    CCassette* fine = addCassette(catalog, 3, "", 240, {{"A", 0, 1800}});
    CCassette second(*fine);
    open(&second);
    dialog->setCatalog(&catalog, fine);
    dialog->refresh();
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("warnings"))->isVisible());
}

// Enter confirms the dialog from every field and button; only on the film list does it open the film.
TEST_F(CassetteDialogTest, EnterIsOkWhereverTheFocusIsButOnTheFilmList) {
    // The list includes 1013 and 1016, which open the film dialog when clicked; Enter on them has
    // to confirm the cassette dialog instead.
    for (int id : {1007, 1008, 1009, 1013, 1016, 1017, 2, 1}) {
        SCOPED_TRACE(id);
        CCassette* c = addCassette(catalog, 4, "", 240, {{"A", 0, 600}});
        open(c);
        QWidget* focus = control<QWidget>(dialog.get(), id);
        focus->setFocus();
        // Qt gives no focus to a disabled widget, so this also shows that the buttons stay enabled
        // while no film is selected.
        ASSERT_TRUE(focus->hasFocus());
        bool filmDialogOpened = false;
        whenModal([&](QWidget* d) { // answers a dialog that should not come up
            filmDialogOpened = true;
            rejectDialog(d);
        });
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(filmDialogOpened);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The answer stays unused when all goes well and would otherwise still be waiting in the
        // next round.
        clearModalAnswers();
    }
    CCassette* c = addCassette(catalog, 5, "", 240, {{"A", 0, 600}});
    open(c);
    selectFilm(0);
    bool filmDialogOpened = false;
    whenModal([&](QWidget* d) {
        // Control 1015 is the film dialog's title field, so finding it tells that dialog from a
        // message box.
        filmDialogOpened = control<QLineEdit>(d, 1015) != nullptr;
        rejectDialog(d);
    });
    QTest::keyClick(films, Qt::Key_Return);
    EXPECT_TRUE(filmDialogOpened);
    EXPECT_TRUE(dialog->isVisible());
}

// A palette changed while the program runs (a dark theme) reaches the pane's fields: they keep the
// window's colour of the new palette.
TEST_F(CassetteDialogTest, TheReadOnlyFieldsFollowAPaletteChange) {
    // The application palette is shared by every test in the process, so it is put back below. The
    // checks in between use EXPECT, which goes on after a failure and so still reaches that step.
    const QPalette before = QApplication::palette();
    QWidget host;
    auto* pane = new CassetteForm(CassetteForm::Access::ReadOnly, &host);
    host.show();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // Base differs from Window on purpose: a field that merely took over the new palette would
    // show 10, 10, 10 instead of 30, 30, 30.
    dark.setColor(QPalette::Base, QColor(10, 10, 10));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents(); // Qt hands the new palette to the widgets by a posted event
    for (int id : {1007, 1008, 1009}) {
        const QPalette shown = control<QLineEdit>(pane, id)->palette();
        EXPECT_EQ(shown.color(QPalette::Base), QColor(30, 30, 30)) << id;
        EXPECT_EQ(shown.color(QPalette::Text), QColor(230, 230, 230)) << id;
    }
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    // Going back checks the other direction: the field must not hold on to the dark colour once
    // the old palette returns.
    EXPECT_EQ(control<QLineEdit>(pane, 1008)->palette().color(QPalette::Base),
              before.color(QPalette::Window));
}
