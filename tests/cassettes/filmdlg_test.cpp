/*
 * Drives CFilmDlg through its own controls with keys and clicks, then compares the edited film
 * with what was typed. A typical test makes a film, has open() show a dialog on it and fetch the
 * controls by number, types, and leaves the field or closes the dialog. The end takes a path of
 * its own: it reaches the film as soon as its field is left, so Cancel has to put it back, and
 * Enter has to take it though the field was never left. Films hold code page 1250 bytes and
 * controls hold QString, so several tests check the round trip.
 */
#include "cassettes/filmdlg.h"

#include "cassettes/cassettedlg.h"
#include "cassettes/cassetteedit.h"
#include "cassettes/finddlg.h"

#include "platform/cp1250.h"
#include "tests/cassettes/cassettefixture.h"
#include "tests/support/mnemonics.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The dialog shown without a modal loop, so that the test can type into it and see its state between
// keys; OK and Cancel close it as they close a modal run.
class FilmDialogTest : public WidgetTest {
protected:
    // Replaces the dialog of an earlier pass, so the control pointers set below hold until the
    // next call. It has to run before typeEnd(), and the film must outlive its use by the dialog,
    // which gets its address.
    void open(CFilm& film) {
        dialog = std::make_unique<CFilmDlg>(settings.get(), nullptr);
        dialog->setFilm(&film);
        dialog->show();
        // Focus moves as the tests expect only in an active window, and activation may come some
        // time after show().
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        title = control<QLineEdit>(dialog.get(), 1015);
        end = control<QLineEdit>(dialog.get(), 1016);
        start = control<QLineEdit>(dialog.get(), 1014);
        genre = control<QComboBox>(dialog.get(), 1017);
        sp = control<QRadioButton>(dialog.get(), 1018);
        lp = control<QRadioButton>(dialog.get(), 1019);
        ok = control<QPushButton>(dialog.get(), 1);
        cancel = control<QPushButton>(dialog.get(), 2);
    }

    // Selecting the whole text makes the first key replace the old end instead of adding to it.
    // The focus stays in the field, so on return the text is typed but not yet left.
    void typeEnd(const char* text) {
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, QString::fromLatin1(text));
    }

    TestSettings settings;
    // Declared after the settings it is built with, so it is destroyed before them.
    std::unique_ptr<CFilmDlg> dialog;
    QLineEdit* title = nullptr;
    QLineEdit* end = nullptr;
    QLineEdit* start = nullptr;
    QComboBox* genre = nullptr;
    QRadioButton* sp = nullptr;
    QRadioButton* lp = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// A text for the end field, the end in seconds it must give, and the text the field shows once it
// is left.
struct EndCase {
    const char* typed;
    int32_t seconds;
    const char* shown;
};

// A film starting at 01:35:00: an "m" anywhere makes the text a length from the start.
const EndCase kEndCases[] = {
    {"95m", 11400, "03:10:00"},    {"1:35m", 11400, "03:10:00"},
    {"2:05:30", 7530, "02:05:30"}, {"2", 7200, "02:00:00"},
    {"m", 5700, "01:35:00"},       {"1:00", 3600, "01:00:00"}, // before the start: kept
};

} // namespace

TEST_F(FilmDialogTest, LeavingTheEndFieldTakesItOverAndRewritesItCanonically) {
    // With the start at 5700, "95m" is 95 * 60 = 5700 seconds more, so 11400, and "1:35m" is the
    // same length written in hours and minutes. Without an "m" the text is a position on the tape
    // and a lone number counts hours, so "2" is 7200. A bare "m" is a length of zero and gives the
    // start itself.
    for (const EndCase& c : kEndCases) {
        CFilm film = makeFilm({"Film", 5700, 5700});
        open(film);
        typeEnd(c.typed);
        QTest::keyClick(end, Qt::Key_Tab);
        // The film has the new end already here, before OK is pressed.
        EXPECT_EQ(film.endSeconds, c.seconds) << c.typed;
        EXPECT_EQ(end->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(genre->hasFocus());
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // OK must not change the end again. The field now reads 03:10:00, which has no "m", so it
        // counts as a position and the start is not added a second time.
        EXPECT_EQ(film.endSeconds, c.seconds) << c.typed;
    }
}

// Enter closes the dialog with the focus still in the end field, so accepting has to read the
// typed text itself. The cases are the same as for Tab, because both ways must give the same end.
TEST_F(FilmDialogTest, AnEndConfirmedAtOnceWithEnterIsTakenOver) {
    for (const EndCase& c : kEndCases) {
        CFilm film = makeFilm({"Film", 5700, 5700});
        open(film);
        typeEnd(c.typed);
        QTest::keyClick(end, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(film.endSeconds, c.seconds) << c.typed;
    }
}

TEST_F(FilmDialogTest, NinetyFiveMinutesFromTheTapeStart) {
    // A new film starts at 0, so here the length and the position are the same number: 95 * 60 =
    // 5700.
    CFilm film;
    open(film);
    typeEnd("95m");
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_EQ(film.endSeconds, 5700);
}

TEST_F(FilmDialogTest, CancelPutsBackTheEndAndLeavesTheRestAlone) {
    // The values are title, start, end, standard play and genre. The film is on long play, so
    // choosing standard play below is a real change for Cancel to drop.
    CFilm film = makeFilm({"Star\xFD titul", 5700, 6000, false, "Drama"});
    open(film);
    EXPECT_EQ(start->text(), QStringLiteral("01:35:00"));
    EXPECT_EQ(end->text(), QStringLiteral("01:40:00"));
    title->selectAll();
    typeText(title, QString::fromUtf8("Jiný"));
    sp->click();
    typeEnd("95m");
    QTest::keyClick(end, Qt::Key_Tab);
    ASSERT_EQ(film.endSeconds, 11400); // taken over on leaving the field
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Leaving the field had put 11400 into the film, so Cancel has to restore the end the dialog
    // opened with. The title and the speed were changed in the controls too, and the film must
    // still have its old ones.
    EXPECT_EQ(film.endSeconds, 6000);
    EXPECT_STREQ(film.title.data(), "Star\xFD titul");
    EXPECT_EQ(film.isStandardPlay, 0);
    EXPECT_STREQ(film.genre.data(), "Drama");
}

TEST_F(FilmDialogTest, EscapeInTheEndFieldKeepsTheOldEnd) {
    CFilm film = makeFilm({"Film", 0, 600});
    open(film);
    // Taken over, this would be two hours, 7200 seconds. Escape rejects the dialog from inside the
    // field, and the film must keep its 600.
    typeEnd("2");
    QTest::keyClick(end, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(film.endSeconds, 600);
}

TEST_F(FilmDialogTest, SpeedButtonsShowAndSetTheSpeed) {
    // All four pairs of old and chosen speed, so a click on the button that is already checked is
    // covered too and must leave it checked.
    const struct {
        bool before;
        bool choose;
    } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        CFilm film = makeFilm({"Film", 0, 60, c.before});
        open(film);
        EXPECT_EQ(sp->isChecked(), c.before);
        EXPECT_EQ(lp->isChecked(), !c.before);
        QTest::mouseClick(c.choose ? sp : lp, Qt::LeftButton);
        // One of the two is checked and the other is not, whichever was clicked.
        EXPECT_NE(sp->isChecked(), lp->isChecked());
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(film.isStandardPlay, c.choose ? 1 : 0);
    }
}

TEST_F(FilmDialogTest, GenresAreListedSortedAndATypedGenreIsStoredAsTyped) {
    CSettings* s = settings.get();
    // Emptied first, so that the list in the dialog can be compared whole with the five names
    // added here.
    s->genres.clear();
    // The last name is split in two because a hex escape takes in every hex digit that follows,
    // and the "e" after \xC8 is one.
    for (const char* name : {"Western", "ak\xE8n\xED", "Drama", "Komedie",
                             "\xC8"
                             "ern\xE1 komedie"})
        s->appendGenre(name);
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Dokument", "Dokument"},
        {"Dra", "Dra"}, // a prefix of a listed name is not completed to it
        {"P\xF8\xEDrodopis", "P\xF8\xEDrodopis"},
    };
    for (const auto& c : cases) {
        CFilm film = makeFilm({"Film", 0, 60, true, "Western"});
        open(film);
        QStringList shown;
        for (int i = 0; i < genre->count(); ++i)
            shown.append(genre->itemText(i));
        // The expected order ignores case, as "akční" comes before "Drama", but it is not the
        // Czech alphabet, as "Černá komedie" comes after "Western" and not after the names with C.
        EXPECT_EQ(shown,
                  (QStringList{QString::fromUtf8("akční"), QStringLiteral("Drama"), QStringLiteral("Komedie"),
                               QStringLiteral("Western"), QString::fromUtf8("Černá komedie")}));
        EXPECT_EQ(genre->currentText(), QStringLiteral("Western"));
        genre->setFocus();
        genre->lineEdit()->selectAll();
        typeText(genre->lineEdit(), fromCp1250(c.typed));
        // Enter is pressed in the edit line of the combo box and must accept the dialog with the
        // text as it stands there.
        QTest::keyClick(genre->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
        EXPECT_STREQ(film.genre.data(), c.stored);
    }
    // The settings keep their own order and gain nothing.
    ASSERT_EQ(s->genreCount(), 5);
    // "Western" was added first and is still first, so the sorting is done for the dialog alone.
    // The count of five shows that typed genres such as "Dokument" were not added.
    EXPECT_STREQ(s->genres.getAt(0)->data(), "Western");
}

TEST_F(FilmDialogTest, StartIsReadOnlyAndNotATabStop) {
    CFilm film = makeFilm({"Film", 3600, 4000});
    open(film);
    EXPECT_TRUE(start->isReadOnly());
    EXPECT_EQ(start->text(), QStringLiteral("01:00:00"));
    EXPECT_TRUE(title->hasFocus());
    QTest::keyClick(title, Qt::Key_Tab);
    EXPECT_TRUE(end->hasFocus());
    QTest::keyClick(end, Qt::Key_Tab);
    EXPECT_TRUE(genre->hasFocus());
    // The Tabs go on from the genre, each sent to the widget that has the focus at that moment,
    // and the start field must not turn up among them.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(start->hasFocus());
    }
}

TEST_F(FilmDialogTest, CzechTextsAreShownAndStoredBackByteForByte) {
    // Příběh, a genre with š and ž, and bytes that code page 1250 leaves undefined.
    const char* titleBytes = "P\xF8\xED"
                             "b\xECh \x81\x98";
    // These are š, ž, Š and Ž, which lie between 0x80 and 0x9F in code page 1250, where Latin-1
    // has control characters. A conversion that took the bytes for Latin-1 would show them
    // wrongly.
    const char* genreBytes = "\x9A\x9E\x8A\x8E";
    CFilm film = makeFilm({titleBytes, 0, 60, true, genreBytes});
    open(film);
    // The undefined bytes 0x81 and 0x98 become the characters with the same numbers, which lets
    // them be turned back into the same bytes on OK.
    EXPECT_EQ(title->text(), QString::fromUtf8("Příběh ") + QChar(0x81) + QChar(0x98));
    EXPECT_EQ(genre->currentText(), QString::fromUtf8("šžŠŽ"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_STREQ(film.title.data(), titleBytes);
    EXPECT_STREQ(film.genre.data(), genreBytes);
}

TEST_F(FilmDialogTest, LongTextsAreStoredBackWhole) {
    // Longer than a line edit takes by default.
    const std::string longTitle = std::string(40000, 'a') + "\xE8";
    // A QLineEdit takes 32767 characters unless told otherwise, and both texts are longer, 40001
    // and 33001. The last byte lies outside ASCII, so a cut or a wrong conversion at the very end
    // is noticed.
    const std::string longGenre = std::string(33000, 'g') + "\x9A";
    CFilm film = makeFilm({longTitle.c_str(), 0, 60, true, longGenre.c_str()});
    open(film);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(std::strlen(film.title.data()), longTitle.size());
    // Compared inside EXPECT_TRUE, so a failure does not print 40001 characters twice.
    EXPECT_TRUE(film.title.data() == longTitle);
    EXPECT_EQ(std::strlen(film.genre.data()), longGenre.size());
    EXPECT_TRUE(film.genre.data() == longGenre);
}

// The end field says what it will take while it is typed, before it is left: "95 min" and "95 M" are
// 95 minutes from the start as "95m" is.
TEST_F(FilmDialogTest, TheEndFieldShowsTheResultingPositionAtOnce) {
    for (const char* typed : {"95 min", "95 M", "95m"}) {
        CFilm film = makeFilm({"Film", 5700, 6000});
        open(film);
        // This label is found by its object name and not by a control number.
        auto* result = dialog->findChild<QLabel*>(QStringLiteral("endResult"));
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->text().isEmpty());
        typeEnd(typed);
        // The start of 5700 plus 95 minutes is 11400 seconds, or 03:10:00.
        EXPECT_EQ(result->text(), QStringLiteral("= 03:10:00")) << typed;
        EXPECT_EQ(film.endSeconds, 6000) << "nothing is taken before the field is left";
        QTest::keyClick(end, Qt::Key_Tab);
        EXPECT_EQ(film.endSeconds, 11400) << typed;
        EXPECT_EQ(end->text(), QStringLiteral("03:10:00"));
        // Once the field itself shows the position, the hint has nothing to add and is emptied.
        EXPECT_TRUE(result->text().isEmpty());
        // Closes the dialog while its film still exists. The film goes at the end of this pass,
        // the dialog at the next open().
        dialog->reject();
    }
}

// Warnings come and go as the end is typed; they never keep OK from taking the end.
TEST_F(FilmDialogTest, WarningsShowUnderTheFieldsAndNeverBlock) {
    CCatalog catalog;
    CCassette* cassette = addCassette(catalog, 1, "", 60, {{"Prvn\xED", 0, 1800}, {"Druh\xFD", 1800, 2400}});
    // The tape has 60 minutes, and the films run from 0 to 30 and from 30 to 40. "35m" puts the
    // first film over the start of the second. The overrun comes from the summed lengths and not
    // from the last end: with "70m" it is 70 + 10 - 60 = 20 minutes. For the second film, "1:10"
    // gives a length of 40 minutes, so 30 + 40 - 60 = 10.
    const struct {
        int film;
        const char* typed;
        const char* shown; // UTF-8, empty: no warning
    } cases[] = {
        {0, "0:20", ""},
        {0, "35m", "Film se překrývá s filmem „Druhý“."},
        {0, "70m", "Film se překrývá s filmem „Druhý“.\nFilmy přesahují konec pásky o 20 min."},
        {1, "0:20", "Konec je před začátkem."},
        {1, "1:10", "Filmy přesahují konec pásky o 10 min."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CFilm* film = cassette->films.getAt(c.film);
        // Built here and not with open(), which sets no cassette. Only the dialog and the end
        // field are set in this test; the other control pointers stay null.
        dialog = std::make_unique<CFilmDlg>(settings.get(), nullptr);
        dialog->setFilm(film);
        dialog->setCassette(cassette);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        end = control<QLineEdit>(dialog.get(), 1016);
        auto* warnings = dialog->findChild<QLabel*>(QStringLiteral("warnings"));
        ASSERT_NE(warnings, nullptr);
        // Untouched, the two films meet at 1800 seconds, and that does not count as an overlap.
        EXPECT_FALSE(warnings->isVisible());
        typeEnd(c.typed);
        const QString expected = QString::fromUtf8(c.shown);
        EXPECT_EQ(warnings->isVisible(), !expected.isEmpty());
        EXPECT_EQ(warnings->text(), expected);
        // Worked out from the same text and start before Enter is pressed. The dialog must store
        // this end even with a warning on show: "0:20" for the second film gives 1200, before its
        // start at 1800.
        const int32_t typedEnd = filmEndFromText(c.typed, film->startSeconds);
        QTest::keyClick(end, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(film->endSeconds, typedEnd);
        // Puts the end back, so that the next case finds the cassette as it was built.
        film->endSeconds = c.film == 0 ? 1800 : 2400;
    }
}

// Every caption of the film dialog has its own Alt letter: Alt+K goes to the end, Alt+D to the genre.
TEST_F(FilmDialogTest, EveryCaptionHasItsOwnMnemonic) {
    CFilm film = makeFilm({"Film", 0, 600});
    open(film);
    expectDialogMnemonics(dialog.get());
    QTest::keyClick(dialog.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(end->hasFocus());
    QTest::keyClick(dialog.get(), Qt::Key_D, Qt::AltModifier);
    // The genre box can be typed into, so the focus may be reported by the box or by the edit line
    // inside it.
    EXPECT_TRUE(genre->hasFocus() || genre->lineEdit()->hasFocus());
    dialog->reject();

    CCassetteDlg cassetteDialog(settings.get(), nullptr);
    expectDialogMnemonics(&cassetteDialog);
    CFindDlg find(nullptr);
    expectDialogMnemonics(&find);
}
