// Editing through the cassette and film dialogs as the frame sees it: the messages, the title's "*",
// the film list kept up to date and what Save writes.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "platform/controlid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace {

// Walks the cassette's linked list from first to last. The pointers still belong to the catalogue
// and may be compared with the rows of the film list, which hold the same objects.
std::vector<CFilm*> filmsOf(CCassette* cassette) {
    std::vector<CFilm*> films;
    for (auto* node = cassette->films.first; node != nullptr; node = node->nextNode)
        films.push_back(node->item);
    return films;
}

// Enter and Delete are meant for the cassette list here, so it needs the focus before they are
// pressed.
void focusPanelList(CMainFrame* frame) {
    frame->panel()->listCtrl()->setFocus();
}

} // namespace

// Follows a new cassette from Insert to the saved bytes. The file does not exist at the start, so
// what is read at the end was written by Ctrl+S.
TEST_F(AppTest, NewCassetteAndItsFilmsThroughTheDialogsAreSavedAsTheFormatSays) {
    const std::string path = dir.file("novy.rlo");
    start({path});
    // Each film is title, end, genre and standard play or not. "95m" is a length, 95 * 60 = 5700 s
    // from the start of the film, while "2:30:00" is a position on the tape, 9000 s.
    answerCassetteDialog(
        QString::fromUtf8("Pohádky"),
        {{QString::fromUtf8("Alenka v říši divů"), QStringLiteral("95m"), QString::fromUtf8("pohádka"), true},
         {QStringLiteral("Bambi"), QStringLiteral("2:30:00"), QString(), false}});
    press(Qt::Key_Insert);
    EXPECT_EQ(pendingModalAnswers(), 0);

    ASSERT_EQ(cassettes().size(), 1u);
    CCassette* cassette = cassettes()[0];
    // An added cassette sends one message, with 0. A 1 is sent for a cassette whose old content is
    // about to go, and there was none here.
    ASSERT_EQ(spy->changes.size(), 1u);
    EXPECT_EQ(spy->changes[0].wParam, 0);
    EXPECT_EQ(spy->changes[0].cassette, cassette);
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()) + QLatin1Char('*'));
    // Compares pointers, so the rows have to show the catalogue's own films and not copies kept
    // from the dialog.
    EXPECT_EQ(filmRows(), filmsOf(cassette));
    EXPECT_EQ(panelRows(), std::vector<CCassette*>{cassette});
    EXPECT_EQ(panelCell(0, 0), QStringLiteral("001"));

    press(Qt::Key_S, Qt::ControlModifier);
    // The second film starts where the first ended; its end was typed as a position.
    CatalogBytes expected;
    // One cassette with number 1, 240 minutes and 2 films. The texts are expected in code page
    // 1250, and split where the next letter would be read as part of the hex escape.
    expected.magic().i32(1).cassette(1,
                                     "Poh\xe1"
                                     "dky",
                                     240, 2);
    expected.film("Alenka v \xf8\xed\x9ai div\xf9", 0, 5700, 1,
                  "poh\xe1"
                  "dka");
    expected.film("Bambi", 5700, 9000, 0, "");
    EXPECT_EQ(readBytes(path), expected.bytes);
    EXPECT_EQ(title(), QString::fromUtf8("Ralo 3: ") + QString::fromUtf8(path.c_str()));
}

// A change is announced twice for the same cassette: 1 before the new content is taken over and 0
// after it. The film list drops the cassette's rows and then adds them again, which is why they
// end up last.
TEST_F(AppTest, ChangingACassetteSendsOneThenZeroAndLeavesOneRowPerFilm) {
    start({writeFile("a.rlo", numbered(3).bytes)});
    // Kept to check later that the change was made in this object and did not replace it, so
    // pointers held elsewhere stay good.
    CCassette* second = cassettes()[1];
    selectPanelRows({1});
    focusPanelList(frame);
    answerCassetteDialog(QStringLiteral("Přejmenovaná"),
                         {{QStringLiteral("Nový film"), QStringLiteral("10m"), QString(), true}});
    press(Qt::Key_Return);
    EXPECT_EQ(pendingModalAnswers(), 0);

    ASSERT_EQ(spy->changes.size(), 2u);
    EXPECT_EQ(spy->changes[0].wParam, 1);
    EXPECT_EQ(spy->changes[1].wParam, 0);
    EXPECT_EQ(spy->changes[0].cassette, second);
    EXPECT_EQ(spy->changes[1].cassette, second);
    EXPECT_EQ(cassettes()[1], second);

    // 1 + 3 + 3 films, the changed cassette's films once each and at the end.
    const std::vector<CFilm*> rows = filmRows();
    ASSERT_EQ(rows.size(), 7u);
    const std::vector<CFilm*> films = filmsOf(second);
    ASSERT_EQ(films.size(), 3u);
    // numbered(3) gives the cassettes 1, 2 and 3 films. With the added film the second has 3, and
    // they must be the last rows, in tape order.
    EXPECT_EQ(std::vector<CFilm*>(rows.end() - 3, rows.end()), films);
    EXPECT_EQ(panelCell(1, 1), QString::fromUtf8("Přejmenovaná"));
    EXPECT_TRUE(title().endsWith(QLatin1Char('*')));
}

// Rows 0, 1 and 3 leave a gap in the selection, so a deletion that goes by row numbers shifted by
// earlier deletions would hit the wrong cassette.
TEST_F(AppTest, DeletingThreeCassettesSendsThreeMessagesWhileEachStillExists) {
    start({writeFile("a.rlo", numbered(4).bytes)});
    const std::vector<CCassette*> before = cassettes();
    selectPanelRows({0, 1, 3});
    focusPanelList(frame);
    QString question;
    whenModal([&](QWidget* box) {
        question = messageText(box);
        acceptDialog(box);
    });
    press(Qt::Key_Delete);

    EXPECT_EQ(question, QString::fromUtf8("Odstranit označené položky (3)?"));
    ASSERT_EQ(spy->changes.size(), 3u);
    std::vector<CCassette*> announced;
    for (const ChangeMessage& change : spy->changes) {
        EXPECT_EQ(change.wParam, 1);
        // The spy noted this when the message arrived. By now the cassettes are gone, so their
        // pointers may be compared here but not followed.
        EXPECT_TRUE(change.inCatalog);
        announced.push_back(change.cassette);
    }
    // Both lists are sorted because the order of the three messages is not part of what is
    // checked.
    std::sort(announced.begin(), announced.end());
    std::vector<CCassette*> deleted{before[0], before[1], before[3]};
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(announced, deleted);
    EXPECT_EQ(cassettes(), std::vector<CCassette*>{before[2]});
    EXPECT_EQ(filmRows(), filmsOf(before[2]));
    EXPECT_TRUE(title().endsWith(QLatin1Char('*')));
}

// Covers both uses of the cassette dialog, for a new cassette and for a change. The last argument
// false makes the helper cancel, after the film was already added inside the dialog.
TEST_F(AppTest, CancelledDialogsLeaveNoTrace) {
    const std::string path = writeFile("a.rlo", numbered(2).bytes);
    start({path});
    const std::vector<CCassette*> before = cassettes();
    const std::vector<CFilm*> rowsBefore = filmRows();

    // A new cassette with a film, cancelled.
    answerCassetteDialog(QStringLiteral("Zrušená"),
                         {{QStringLiteral("Pryč"), QStringLiteral("10m"), QString(), true}}, false);
    press(Qt::Key_Insert);
    // A change, cancelled after adding a film to the copy.
    selectPanelRows({0});
    focusPanelList(frame);
    answerCassetteDialog(QStringLiteral("Jiná"),
                         {{QStringLiteral("Také pryč"), QStringLiteral("10m"), QString(), true}}, false);
    press(Qt::Key_Return);
    EXPECT_EQ(pendingModalAnswers(), 0);

    EXPECT_TRUE(spy->changes.empty());
    EXPECT_EQ(cassettes(), before);
    // The film went to the dialog's copy, so the cassette in the catalogue still has the one film
    // that numbered() gave it.
    EXPECT_EQ(before[0]->films.itemCount, 1);
    EXPECT_EQ(filmRows(), rowsBefore);
    EXPECT_EQ(panelRows(), before);
    EXPECT_FALSE(title().endsWith(QLatin1Char('*')));
    // From here any dialog is a failure: saving an unchanged catalogue must ask nothing and leave
    // the same bytes in the file.
    failOnAnyDialog();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), numbered(2).bytes);
}

// The cassette keys change nothing in "Filmy"; Enter and Space there show the film's cassette, as the
// double click does.
TEST_F(AppTest, ListKeysDoNothingWhileTheFilmTabIsShownButEnterShowsTheCassette) {
    start({writeFile("a.rlo", numbered(2).bytes)});
    // The first cassette is selected, so that the jump to the second one is seen as a change of
    // the selection.
    selectPanelRows({0});
    failOnAnyDialog();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // Needed in every round, as the key at the end of the round before has switched back to
        // the cassettes.
        showTab(1);
        frame->films()->listCtrl()->setFocus();
        // The rows are 1.0, 2.0 and 2.1, so index 2 is the second film of the second cassette.
        frame->films()->selectFilm(filmRows()[2]); // a film of the second cassette
        for (int edit : {Qt::Key_Insert, Qt::Key_Delete})
            press(edit);
        EXPECT_EQ(frame->tabWidget()->currentIndex(), 1);
        press(key);
        EXPECT_EQ(frame->tabWidget()->currentIndex(), 0);
        EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[1]});
    }
    EXPECT_TRUE(spy->changes.empty());
    EXPECT_EQ(cassettes().size(), 2u);
    EXPECT_FALSE(title().endsWith(QLatin1Char('*')));
}

TEST_F(AppTest, DoubleClickOnAFilmShowsItsCassetteAsTheOnlySelectedRow) {
    start({writeFile("a.rlo", numbered(3).bytes)});
    // Two other rows are selected beforehand: the double click has to replace this selection, not
    // add to it.
    selectPanelRows({0, 1});
    showTab(1);
    QTableView* view = frame->films()->listCtrl();
    // Row 4 is a film of the third cassette (rows: 1.0, 2.0, 2.1, 3.0, 3.1, 3.2).
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualRect(view->model()->index(4, 0)).center());
    EXPECT_EQ(spy->selectRequests, 1);
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 0);
    EXPECT_TRUE(frame->panel()->isVisible());
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[2]});

    // Below the last row there is no film: the request comes with no cassette and changes nothing.
    showTab(1);
    // Six rows do not reach the bottom of the view, so a point 5 pixels above it lies on no row.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(10, view->viewport()->height() - 5));
    EXPECT_EQ(spy->selectRequests, 2);
    EXPECT_EQ(frame->tabWidget()->currentIndex(), 1);
    EXPECT_EQ(frame->panel()->getSelectedCassettes(), std::vector<CCassette*>{cassettes()[2]});
}

TEST_F(AppTest, CzechTextsAreShownRightAndEveryHighByteIsStoredBackUnchanged) {
    // Every byte from 0x80 to 0xFF, the five code page 1250 leaves undefined included.
    std::string high;
    // The counter is an int because a one-byte counter could never exceed 0xff and the loop would
    // not end.
    for (int b = 0x80; b <= 0xff; ++b)
        high += char(b);
    CatalogBytes file;
    // The label is Czech text followed by all 128 high bytes; title and genre below are built the
    // same way, so each text field carries every one of them.
    file.magic().i32(1).cassette(7,
                                 "\x8e"
                                 "lu\x9d"
                                 "ou\xe8k\xfd k\xf9\xf2 " +
                                     high,
                                 240, 1);
    file.film("P\xf8\xed"
              "b\xec"
              "h " +
                  high,
              0, 5400, 1,
              "\x8a"
              "ach " +
                  high);
    const std::string path = writeFile("cesky.rlo", file.bytes);
    start({path});

    EXPECT_TRUE(panelCell(0, 1).startsWith(QString::fromUtf8("Žluťoučký kůň ")));
    EXPECT_TRUE(filmCell(0, 0).startsWith(QString::fromUtf8("Příběh ")));
    EXPECT_TRUE(filmCell(0, 1).startsWith(QString::fromUtf8("Šach ")));
    EXPECT_TRUE(filmCell(0, 1).contains(QString::fromUtf8("Š‹ŚŤŽ"))); // 0x8A to 0x8E

    // Through both dialogs without touching anything: label, title and genre pass the edit fields.
    selectPanelRows({0});
    focusPanelList(frame);
    // Three answers for two dialogs: the cassette dialog opens the film dialog, the second answer
    // confirms that one, and the third confirms the cassette dialog once it is on top again.
    whenModal([](QWidget* dialog) {
        auto* films = findControl<QTableView>(dialog, 1010);
        ASSERT_NE(films, nullptr);
        films->selectionModel()->select(films->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        films->setCurrentIndex(films->model()->index(0, 0));
        // Put off with later() because Enter opens the film dialog, and a direct call would not
        // return from this answer until that dialog is closed.
        later([films] { QTest::keyClick(films, Qt::Key_Return); });
    });
    whenModal([](QWidget* dialog) { clickControl(dialog, 1); });
    whenModal([](QWidget* dialog) { clickControl(dialog, 1); });
    press(Qt::Key_Return);
    EXPECT_EQ(pendingModalAnswers(), 0);
    // OK counts as a change even when nothing was edited, so the pair of messages comes and the
    // save below really writes.
    EXPECT_EQ(spy->changes.size(), 2u);

    press(Qt::Key_S, Qt::ControlModifier);
    // The bytes 81, 83, 88, 90 and 98 have no character in code page 1250. They have to survive
    // the way to Unicode and back like the rest.
    EXPECT_EQ(readBytes(path), file.bytes);
}
