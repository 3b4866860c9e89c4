// The filter field above both lists, as the user types into it.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "app/listfilter.h"
#include "cassettes/roomdlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Tape 12 of fairy tales, 7 of action films, an empty tape 3 and tape 120 without a label.
CatalogBytes shelf() {
    // The cassettes are deliberately out of number order: lists not sorted by a column show them
    // as 12, 7, 3, 120, and cassettes()[0] to [3] follow that order too.
    CatalogBytes b;
    b.magic().i32(4);
    // 11000 s are 183 minutes 20 seconds, which leaves 56:40 of 240 minutes, shown as 57.
    b.cassette(12, cp1250("Pohádky"), 240, 2)
        .film(cp1250("S čerty nejsou žerty"), 0, 5400, 1, cp1250("Pohádka"))
        .film(cp1250("Tři oříšky pro Popelku"), 5400, 11000, 1, cp1250("Pohádka"));
    // The second film is long play, so its 6000 s take 50 minutes of tape: 240 - 100 - 50 leaves
    // 90.
    b.cassette(7, cp1250("Akční"), 240, 2)
        .film(cp1250("Terminátor"), 0, 6000, 1, cp1250("Akční"))
        .film(cp1250("Vetřelec"), 6000, 12000, 0, "Sci-fi");
    b.cassette(3, cp1250("Prázdná"), 240, 0);
    // 9000 of 10800 s are used, which leaves 30 minutes. The number has the digits of 012 in
    // another order, which the number search below must keep apart.
    b.cassette(120, "", 180, 2)
        .film(cp1250("Čertova nevěsta"), 0, 5000, 1, cp1250("Pohádka"))
        .film("Hrad", 5000, 9000, 1, "Drama");
    return b;
}

// Adds typing into the filter field and short forms of what both lists show, so that a test can
// compare whole lists in their order.
class FilterTest : public AppTest {
protected:
    // Not part of SetUp(), since one test starts on a catalogue of its own.
    void startOnShelf() { start({writeFile("shelf.rlo", shelf().bytes)}); }

    // Types into the field as the user does, and lets the waiting keystrokes be filtered.
    void type(const char* utf8) {
        QTest::keyClicks(frame->filterField(), QString::fromUtf8(utf8));
        // Without this the lists would still show the result of the previous query, because the
        // filter runs from the event loop and not inside the key press.
        QApplication::processEvents();
    }

    // The titles stay in code page 1250, as the catalogue stores them, so expected values go
    // through cp1250(). A row without a film becomes "(none)", as a null pointer must not be
    // turned into a string.
    std::vector<std::string> titles() const {
        std::vector<std::string> shown;
        for (const CFilm* film : filmRows())
            shown.push_back(film != nullptr ? film->title.data() : "(none)");
        return shown;
    }
    std::vector<int> numbers() const {
        std::vector<int> shown;
        for (const CCassette* cassette : panelRows())
            shown.push_back(cassette->number);
        return shown;
    }
    // Belongs to the tab shown: it counts cassettes on the first tab and films on the second, and
    // is empty without a query.
    QString count() const { return frame->listFilter()->countText(); }
};

TEST_F(FilterTest, TypingNarrowsBothTabsAndUpdatesTheCount) {
    startOnShelf();
    frame->filterField()->setFocus();
    type("CERT");
    // Neither case nor diacritics matter: "CERT" finds "čerty" and "Čertova". Both lists keep the
    // order of the catalogue.
    EXPECT_EQ(titles(),
              (std::vector<std::string>{cp1250("S čerty nejsou žerty"), cp1250("Čertova nevěsta")}));
    EXPECT_EQ(numbers(), (std::vector<int>{12, 120}));
    EXPECT_EQ(count(), QStringLiteral("2 z 4 kazet"));
    showTab(1);
    EXPECT_EQ(count(), QString::fromUtf8("2 z 6 filmů"));

    // The query is now "certy", which "Čertova" does not contain, so cassette 120 goes together
    // with its film.
    type("y");
    EXPECT_EQ(titles(), std::vector<std::string>{cp1250("S čerty nejsou žerty")});
    EXPECT_EQ(numbers(), std::vector<int>{12});
    EXPECT_EQ(count(), QString::fromUtf8("1 z 6 filmů"));

    // Widening again, and words that meet in the label, the genre and the number.
    QTest::keyClick(frame->filterField(), Qt::Key_Backspace);
    // This key is sent without type(), so the waiting filter has to be run here.
    QApplication::processEvents();
    EXPECT_EQ(titles().size(), 2u);
    frame->filterField()->clear();
    // Each word has to be found, but not in the same place: "akcni" is in the label of cassette 7
    // and "sci" in the genre of Vetřelec. Terminátor has the first word but not the second.
    type("akcni sci");
    EXPECT_EQ(titles(), std::vector<std::string>{cp1250("Vetřelec")});
    frame->filterField()->clear();
    // The number is searched as the three digits shown, so "012" finds cassette 12 but not 120.
    // Both films of the cassette come with it.
    type("012");
    EXPECT_EQ(numbers(), std::vector<int>{12});
    EXPECT_EQ(titles().size(), 2u);
    frame->filterField()->clear();
    type("prazdna");
    EXPECT_EQ(numbers(), std::vector<int>{3}); // by its label alone
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(count(), QString::fromUtf8("0 z 6 filmů"));
}

TEST_F(FilterTest, EscapeRestoresEveryRowInItsOrderAndGoesBackToTheList) {
    startOnShelf();
    showTab(1);
    // Both lists are sorted by a column first, so the order that Escape must bring back differs
    // from the plain order of the catalogue.
    clickHeader(frame->films()->listCtrl(), 0); // by title
    showTab(0);
    clickHeader(frame->panel()->listCtrl(), 1); // by label
    const std::vector<CFilm*> films = filmRows();
    const std::vector<CCassette*> tapes = panelRows();
    ASSERT_EQ(films.size(), 6u);

    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->filterField());
    type("popelku");
    EXPECT_EQ(filmRows().size(), 1u);
    // One key does three things: it empties the field, shows every row again and gives the focus
    // back to the list of the current tab.
    press(Qt::Key_Escape);
    EXPECT_EQ(frame->filterField()->text(), QString());
    EXPECT_EQ(filmRows(), films);
    EXPECT_EQ(panelRows(), tapes);
    EXPECT_EQ(count(), QString());
    EXPECT_EQ(QApplication::focusWidget(), frame->panel()->listCtrl());

    // Down goes from the field into the list of the tab shown.
    showTab(1);
    press(Qt::Key_F, Qt::ControlModifier);
    type("hrad");
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), frame->films()->listCtrl());
    // Down also makes the first shown row current and selects it, so the next key in the list has
    // something to act on.
    EXPECT_EQ(frame->films()->listCtrl()->currentIndex().row(), 0);
    EXPECT_EQ(frame->films()->getSelectedFilms(), std::vector<CFilm*>{frame->films()->rows()[0]});
}

TEST_F(FilterTest, AnAddedCassetteStaysShownAndSelectedUntilTheQueryChanges) {
    startOnShelf();
    type("cert");
    frame->panel()->listCtrl()->setFocus();
    answerCassetteDialog(QString::fromUtf8("Nová"),
                         {{QStringLiteral("Bambi"), QStringLiteral("70m"), QString()}});
    press(Qt::Key_Insert);
    ASSERT_EQ(cassettes().size(), 5u);
    CCassette* added = cassettes().back();
    // Nothing in the new cassette matches "cert"; it is shown because it was just added. Indexes 0
    // and 3 are cassettes 12 and 120, which do match.
    EXPECT_EQ(panelRows(), (std::vector<CCassette*>{cassettes()[0], cassettes()[3], added}));
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{added});
    EXPECT_EQ(titles().back(), "Bambi");
    EXPECT_EQ(count(), QStringLiteral("3 z 5 kazet"));

    frame->filterField()->setFocus();
    // Any change of the query tests all the rows again, and the added cassette loses its place.
    // The focus had to return to the field first, as the dialog was opened from the list.
    type("o");
    EXPECT_EQ(numbers(), std::vector<int>{120}); // "certo" is in "Čertova nevěsta" only
    EXPECT_EQ(titles(), std::vector<std::string>{cp1250("Čertova nevěsta")});
}

TEST_F(FilterTest, ChangeAndDeleteActOnTheShownRowsAndOutputOnEveryFilm) {
    startOnShelf();
    const std::vector<CCassette*> before = cassettes();
    type("pohadka");
    // The genre matches here, not the label: "pohadka" is not in "Pohádky".
    ASSERT_EQ(numbers(), (std::vector<int>{12, 120}));
    // The shown rows are the ones selected and deleted.
    selectPanelRows({1});
    frame->panel()->listCtrl()->setFocus();
    whenModal([](QWidget* box) { acceptDialog(box); });
    press(Qt::Key_Delete);
    EXPECT_EQ(cassettes(), (std::vector<CCassette*>{before[0], before[1], before[2]}));
    EXPECT_EQ(numbers(), std::vector<int>{12});

    // The change dialog opens on the shown first row.
    selectPanelRows({0});
    // No films are added, just the label changes. The cassette stays in view because its films
    // still have the genre that was searched.
    answerCassetteDialog(QString::fromUtf8("Pohádky a bajky"), {});
    press(Qt::Key_Return);
    EXPECT_EQ(std::string(before[0]->label.data()), cp1250("Pohádky a bajky"));
    EXPECT_EQ(numbers(), std::vector<int>{12});

    // Export and the printouts of everything take every film, in the list's order.
    EXPECT_EQ(frame->films()->outputFilmRows().size(), 4u);
    EXPECT_EQ(filmRows().size(), 2u);
}

} // namespace

namespace {

// Copies the cell texts while the dialog is open, since the table is gone when the checks run.
// Every cell must have an item, as item() returns null for one that does not. The columns are
// number, label, free minutes and the position where recording would start.
std::vector<std::vector<QString>> roomRows(const RoomDialog* dialog) {
    std::vector<std::vector<QString>> rows;
    const QTableWidget* table = dialog->list();
    for (int row = 0; row < table->rowCount(); ++row) {
        std::vector<QString> cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.push_back(table->item(row, column)->text());
        rows.push_back(cells);
    }
    return rows;
}

// Free on the shelf: 12 has 57 minutes, 7 has 90, 3 has 240, 120 has 30.
TEST_F(FilterTest, WhereToRecordListsBestFitFirstAndSelectsTheChosenCassette) {
    // The texts are collected inside the dialog and compared after it has closed.
    startOnShelf();
    std::vector<std::vector<QString>> forSp95, forSp90, forLp95;
    QString invalid;
    whenModal([&](QWidget* box) {
        auto* dialog = qobject_cast<RoomDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        // A plain number means minutes. In standard play 95 minutes do not fit the 90 of cassette
        // 7, so only cassette 3 remains.
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("95"));
        forSp95 = roomRows(dialog);
        dialog->lengthField()->clear();
        // 1:30 is read as hours and minutes. 90 minutes fit the 90 free on cassette 7 exactly, and
        // an exact fit counts.
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("1:30"));
        forSp90 = roomRows(dialog);
        dialog->lengthField()->clear();
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("95m"));
        // In long play 95 minutes take 47.5 of tape, so cassette 12 with its 57 fits as well and
        // comes first as the tightest. Cassette 120 with 30 is still too short.
        dialog->longPlayButton()->click();
        forLp95 = roomRows(dialog);
        // The second best fit, chosen with Down and Enter from the length field.
        QTest::keyClick(dialog->lengthField(), Qt::Key_Down);
        QTest::keyClick(dialog->lengthField(), Qt::Key_Return);
    });
    // Opens the dialog and returns when it is closed, so the answer has to be registered before
    // this line and its results are ready after it.
    frame->action(40050)->trigger();
    EXPECT_EQ(forSp95,
              (std::vector<std::vector<QString>>{{QStringLiteral("003"), QString::fromUtf8("Prázdná"),
                                                  QStringLiteral("240 min."), QStringLiteral("00:00:00")}}));
    EXPECT_EQ(forSp90,
              (std::vector<std::vector<QString>>{{QStringLiteral("007"), QString::fromUtf8("Akční"),
                                                  QStringLiteral("90 min."), QStringLiteral("03:20:00")},
                                                 {QStringLiteral("003"), QString::fromUtf8("Prázdná"),
                                                  QStringLiteral("240 min."), QStringLiteral("00:00:00")}}));
    ASSERT_EQ(forLp95.size(), 3u);
    EXPECT_EQ(forLp95[0][0], QStringLiteral("012"));
    // Recording would start where the last film ends: 11000 s is 03:03:20. For cassette 7 above,
    // 12000 s is 03:20:00.
    EXPECT_EQ(forLp95[0][3], QStringLiteral("03:03:20"));
    EXPECT_EQ(forLp95[1][0], QStringLiteral("007"));
    EXPECT_EQ(forLp95[2][0], QStringLiteral("003"));
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 0);
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[1]});

    // A double click chooses too, and a cassette the filter hides is shown again to be selected.
    showTab(1);
    frame->filterField()->setFocus();
    // Leaves just cassette 120 in view, so the one chosen next is hidden by the filter.
    type("hrad");
    whenModal([&](QWidget* box) {
        auto* dialog = qobject_cast<RoomDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("1:35:00"));
        // The status for a length that is understood; it has to say something in that case too.
        invalid = dialog->statusText();
        QTableWidget* table = dialog->list();
        // The dialog has opened in standard play again, so 95 minutes fit cassette 3 alone and it
        // is in row 0.
        const QRect cell = table->visualRect(table->model()->index(0, 1));
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    });
    frame->action(40050)->trigger();
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[2]});
    // To select a hidden cassette the filter is cleared, which brings all 4 rows back, rather than
    // showing one extra row under the old query.
    EXPECT_EQ(frame->filterField()->text(), QString());
    EXPECT_EQ(panelRows().size(), 4u);
    EXPECT_FALSE(invalid.isEmpty());
}

TEST_F(FilterTest, WhereToRecordSaysWhatItTookAndChoosesNothingWithoutRoom) {
    startOnShelf();
    QString badLength, noRoom;
    whenModal([&](QWidget* box) {
        auto* dialog = qobject_cast<RoomDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("devadesat"));
        badLength = dialog->statusText();
        EXPECT_EQ(dialog->list()->rowCount(), 0);
        dialog->lengthField()->clear();
        // 5:00 is 300 minutes, more than the 240 of the empty cassette, so a valid length finds no
        // place. The message must differ from the one for a text that is no length.
        QTest::keyClicks(dialog->lengthField(), QStringLiteral("5:00"));
        noRoom = dialog->statusText();
        EXPECT_EQ(dialog->list()->rowCount(), 0);
        // With no row to take, Enter must not fall back on some cassette; the selection is
        // compared with the one from before.
        QTest::keyClick(dialog->lengthField(), Qt::Key_Return);
    });
    const std::vector<CCassette*> selectedBefore = frame->panel()->getSelectedCassettes();
    frame->action(40050)->trigger();
    EXPECT_EQ(badLength, QString::fromUtf8("\"devadesat\" není délka: zadejte 95, 95m, 1:35 nebo 1:35:00."));
    EXPECT_EQ(noRoom, QString::fromUtf8("Na žádné kazetě není místo."));
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), selectedBefore);
}

} // namespace

namespace {

TEST_F(FilterTest, CzechOrderIsARememberedOptionForTheTextColumns) {
    CatalogBytes b;
    b.magic().i32(5);
    const char* const names[] = {"Šumava", "Sova", "Ďáblova", "Chata", "Hrad"};
    // Label and title are the same text, so one expected order serves for both lists.
    for (int k = 0; k < 5; ++k)
        b.cassette(k + 1, cp1250(names[k]), 240, 1).film(cp1250(names[k]), 0, 60, 1, "");
    start({writeFile("czech.rlo", b.bytes)});
    // By the bytes of code page 1250: C is 43, H 48, S 53, Š 8A and Ď CF, so letters with a háček
    // come after all the plain ones.
    const std::vector<std::string> bytes = {cp1250("Chata"), cp1250("Hrad"), cp1250("Sova"), cp1250("Šumava"),
                                            cp1250("Ďáblova")};
    // In Czech order Ď goes with D, "Ch" is a letter of its own after H, and Š follows S.
    const std::vector<std::string> czech = {cp1250("Ďáblova"), cp1250("Hrad"), cp1250("Chata"),
                                            cp1250("Sova"), cp1250("Šumava")};
    const auto labels = [this] {
        std::vector<std::string> shown;
        for (const CCassette* cassette : panelRows())
            shown.push_back(cassette->label.data());
        return shown;
    };
    QAction* option = frame->action(40051);
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->isChecked()); // byte order, as the lists always sorted
    clickHeader(frame->panel()->listCtrl(), 1);
    EXPECT_EQ(labels(), bytes);

    // Switches the option on. It is stored at once, and a list sorted before is sorted again
    // without another click on its header.
    option->trigger();
    EXPECT_TRUE(QSettings().value(QStringLiteral("lists/czechOrder")).toBool());
    EXPECT_EQ(labels(), czech); // the sorted list is sorted again
    showTab(1);
    clickHeader(frame->films()->listCtrl(), 0);
    EXPECT_EQ(titles(), czech);
    // The filter keeps the order, and Escape brings every row back in it.
    frame->filterField()->setFocus();
    // Every one of the five names contains an "a", so the whole order can be checked while a query
    // is active.
    type("a");
    EXPECT_EQ(titles(), (std::vector<std::string>{cp1250("Ďáblova"), cp1250("Hrad"), cp1250("Chata"),
                                                  cp1250("Sova"), cp1250("Šumava")}));
    frame->filterField()->clear();
    // Leaves Ďáblova and Sova, which byte order would show the other way round.
    type("ov");
    EXPECT_EQ(titles(), (std::vector<std::string>{cp1250("Ďáblova"), cp1250("Sova")}));
    press(Qt::Key_Escape);
    EXPECT_EQ(titles(), czech);

    // Switching it off must store false and put the film list, still sorted by title, back in byte
    // order.
    option->trigger();
    EXPECT_FALSE(QSettings().value(QStringLiteral("lists/czechOrder")).toBool());
    EXPECT_EQ(titles(), bytes);
}

} // namespace

namespace {

// The query stays while the program runs: another catalogue is filtered by it at once.
TEST_F(FilterTest, TheQueryStaysForACatalogueOpenedWhileItIsTyped) {
    startOnShelf();
    CatalogBytes other;
    // One cassette of two matches "cert", so a list left unfiltered and a list left from the old
    // catalogue would both be noticed.
    other.magic().i32(2);
    other.cassette(1, "Komedie", 240, 1).film(cp1250("Čertí brko"), 0, 60, 1, "");
    other.cassette(2, "Drama", 240, 1).film("Kolja", 0, 60, 1, "");
    const std::string path = writeFile("other.rlo", other.bytes);
    type("cert");
    ASSERT_EQ(numbers(), (std::vector<int>{12, 120}));
    // The one answer needed: the open catalogue has no changes, so no question about saving comes
    // before the file dialog.
    answerFileDialog(path);
    frame->onOpen();
    QApplication::processEvents();
    EXPECT_EQ(frame->filterField()->text(), QStringLiteral("cert"));
    EXPECT_EQ(numbers(), std::vector<int>{1});
    EXPECT_EQ(titles(), std::vector<std::string>{cp1250("Čertí brko")});
    // The total must come from the new catalogue too; the old one would give 4.
    EXPECT_EQ(count(), QStringLiteral("1 z 2 kazet"));
}

} // namespace
