/*
 * Drives the cassette panel with real mouse and key events inside a shown host window, then checks
 * the list, the detail pane, the catalogue and the messages the panel sent. A test fills the
 * catalogue first and then calls create(), because the panel reads the cassettes when it is made.
 * Dialogs block the code that opens them, so answers are queued with whenModal() before the click
 * or call that brings the dialogs up, in the order in which the dialogs will need them. Cassettes
 * are compared by pointer, which tells an object changed in place from a new one with the same
 * contents.
 */
#include "cassettes/cassettepanel.h"

#include "cassettes/cassettedlg.h"
#include "cassettes/cassetteform.h"
#include "platform/cp1250.h"
#include "tests/cassettes/cassettefixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The panel keeps pointers to the catalogue, the settings and the recorder, so the order of the
// members matters. They are destroyed from the last to the first: the model tester goes while its
// model still exists, then the host deletes the panel, and only then do the recorder, the
// catalogue and the settings go.
class CassettePanelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        recorder = std::make_unique<MessageRecorder>(&catalog);
    }

    // Made after the test has filled the catalogue, as the frame makes it after loading.
    void create() {
        panel = new CCassettePanel(&catalog, settings.get(), recorder.get(), &host);
        panel->show();
        host.resize(600, 500);
        host.show();
        // Focus checks and key events depend on the window being active, so nothing goes on until
        // the window system has activated it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        list = panel->listCtrl();
        // The tester listens to the model's signals and aborts the run at the first broken model
        // rule, such as a row count that changes without the matching insert or remove signals.
        // Every test that calls create() therefore checks the model as well.
        tester = std::make_unique<QAbstractItemModelTester>(
            list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The row is the one on screen: a sort reorders the model itself, so no mapping between view
    // and catalogue rows is needed here.
    QString cell(int row, int column) const { return list->model()->index(row, column).data().toString(); }

    QStringList column(int c) const {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts.append(cell(row, c));
        return texts;
    }

    // The click lands in the middle of the cell in column 1. With Qt::ControlModifier it toggles
    // that row and leaves the other selected rows as they are.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualRect(list->model()->index(row, 1)).center());
    }

    void clickHeader(int section) {
        QHeaderView* header = list->horizontalHeader();
        // sectionViewportPosition() already allows for horizontal scrolling and is measured in the
        // header's viewport, so the click has to go to the viewport and not to the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    }

    QPushButton* button(int id) { return control<QPushButton>(panel, id); }

    // The cassette dialog uses the same control ids as the pane, 1007 and 1008 among them, so the
    // search starts at the detail pane.
    QString paneField(int id) { return control<QLineEdit>(panel->detail(), id)->text(); }

    int paneFilmRows() { return control<QTableView>(panel->detail(), 1010)->model()->rowCount(); }

    // Walks the linked list and keeps the addresses. Two results are equal only if the same
    // objects stand in the same order, which shows that a cancelled command replaced nothing.
    std::vector<CCassette*> catalogOrder() {
        std::vector<CCassette*> all;
        for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
            all.push_back(node->item);
        return all;
    }

    TestSettings settings;
    CCatalog catalog;
    std::unique_ptr<MessageRecorder> recorder;
    QWidget host;
    CCassettePanel* panel = nullptr; // a child of host
    QTableView* list = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The cassette dialog's film list and buttons, found from the dialog that an answer is given.
QTableView* filmList(QWidget* dialog) {
    return findControl<QTableView>(dialog, 1010);
}

void pressOk(QWidget* dialog) {
    QTest::mouseClick(findControl<QPushButton>(dialog, 1), Qt::LeftButton);
}

// Selecting everything and pressing Backspace empties the field first, so the typed text replaces
// the old one. The text goes in as key events, so the field reacts as it would to a user.
void typeInto(QWidget* dialog, int id, const char* cp1250) {
    auto* field = findControl<QLineEdit>(dialog, id);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, fromCp1250(cp1250));
}

// Presses Insert in the cassette dialog's film list once the current answer has returned.
void insertFilmLater(QWidget* dialog) {
    QTableView* films = filmList(dialog);
    // Insert opens the film dialog, which runs its own event loop. Pressed directly in the answer,
    // it would keep that answer from returning until the film dialog had closed. The film list is
    // looked up beforehand and captured, so the cassette dialog must still be open when the key is
    // sent.
    later([films] {
        films->setFocus();
        QTest::keyClick(films, Qt::Key_Insert);
    });
}

std::function<void(QWidget*)> answerFilm(const char* title, const char* end) {
    // The lambda copies the two pointers, not the characters, so title and end must outlive the
    // queued answer. String literals do.
    return [=](QWidget* dialog) {
        typeInto(dialog, 1015, title);
        auto* endField = findControl<QLineEdit>(dialog, 1016);
        endField->setFocus();
        endField->selectAll();
        QTest::keyClicks(endField, QString::fromLatin1(end));
        // Return in the end field accepts the film dialog, and control goes back to the cassette
        // dialog beneath it, which takes the next queued answer.
        QTest::keyClick(endField, Qt::Key_Return);
    };
}

} // namespace

TEST_F(CassettePanelTest, ShowsTheCatalogueInItsOrderWithABlankPane) {
    // The literal is cut after \xF8 because a hex escape takes in every hex digit that follows,
    // and the e of "eti" is one. Number 3 is added before number 1, so a list sorted by number
    // would fail the order check below.
    addCassette(catalog, 3,
                "T\xF8"
                "eti",
                240);
    addCassette(catalog, 1, "Prvn\xED", 240, {{"A", 0, 3600}});
    create();
    EXPECT_EQ(controlId(panel), 108);
    EXPECT_EQ(controlId(list), 1006);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("003"), QStringLiteral("001")}));
    EXPECT_EQ(column(1), (QStringList{QString::fromUtf8("Třeti"), QString::fromUtf8("První")}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("240 min."), QStringLiteral("180 min.")}));
    const QStringList headers = {QString::fromUtf8("Číslo"), QStringLiteral("Kazeta"),
                                 QStringLiteral("Volno")};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    // The role holds horizontal and vertical flags together, so the right-align bit is masked out
    // before it is compared.
    EXPECT_EQ(list->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
    EXPECT_EQ(panel->detail()->cassette(), nullptr);
    EXPECT_TRUE(paneField(1008).isEmpty());
    EXPECT_TRUE(list->hasFocus());
}

// Lengths are in minutes and film times in seconds: 5400 seconds are 90 minutes, and on a cassette
// of length 0 that leaves -90, shown as "-1:30" or "-90 min.". The sign takes one of the three
// places of a number, so -5 becomes "-05". The texts are read again after fillAll(), once the
// setting has been switched.
TEST_F(CassettePanelTest, FreeTimeAndNumberTexts) {
    settings.get()->showHoursMinutes = 1;
    addCassette(catalog, 1000, "a", 59);
    addCassette(catalog, -5, "b", 240);
    addCassette(catalog, 0, "c", 0, {{"90 min SP", 0, 5400}});
    create();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("1000"), QStringLiteral("-05"), QStringLiteral("000")}));
    EXPECT_EQ(column(2),
              (QStringList{QStringLiteral("0:59"), QStringLiteral("4:00"), QStringLiteral("-1:30")}));
    settings.get()->showHoursMinutes = 0;
    panel->fillAll();
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("59 min."), QStringLiteral("240 min."),
                                      QStringLiteral("-90 min.")}));
}

// An edit measures only the cassettes it brought, and those still make their columns wide enough.
TEST_F(CassettePanelTest, TheNumberAndFreeColumnsGrowForWhatAnEditBrings) {
    addCassette(catalog, 1, "a", 240);
    addCassette(catalog, 2, "b", 240);
    create();
    // sizeHintForColumn() is protected in QTableView but public in QAbstractItemView, hence the
    // cast. The hint measures the cells as they are now, so a column left at its old width fails
    // as soon as a longer text arrives.
    const auto fits = [this](CassetteColumn column) {
        const int c = int(column);
        return list->columnWidth(c) >= static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c);
    };
    CCassette content;
    content.number = 1234567;
    content.lengthMinutes = 10;
    content.films.append(CFilm());
    // 6000000 seconds are 100000 minutes, and 10 - 100000 gives the -99990 expected below, much
    // wider than the "240 min." the column was first measured for.
    content.films.first->item->endSeconds = 6000000;
    panel->catalogHistory()->changeCassette(catalog.cassettes.first->item, content);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1234567"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("-99990 min."));
    EXPECT_TRUE(fits(CassetteColumn::Number));
    EXPECT_TRUE(fits(CassetteColumn::Free));

    CItemList<CCassette> more;
    CCassette* added = more.append(CCassette());
    // Ten characters with the sign, three more than the 1234567 already shown, so the number
    // column has to grow a second time. The cassette has no films, so its free time is its whole
    // length.
    added->number = -987654321;
    added->lengthMinutes = 2000000000;
    panel->catalogHistory()->addCassettes(more);
    EXPECT_EQ(cell(2, 2), QStringLiteral("2000000000 min."));
    EXPECT_TRUE(fits(CassetteColumn::Number));
    EXPECT_TRUE(fits(CassetteColumn::Free));
}

// The answers follow the dialogs as they take turns: cassette, first film, cassette again, second
// film, cassette. The two film dialogs run while the cassette dialog stays open beneath them, and
// nothing is looked at in the catalogue until OK has closed the last one.
TEST_F(CassettePanelTest, ANewCassetteAndItsFirstFilmsThroughTheDialogs) {
    create();
    QString proposedNumber, firstStart, secondStart;
    whenModal([&](QWidget* d) {
        proposedNumber = findControl<QLineEdit>(d, 1007)->text();
        typeInto(d, 1008, "Pr\xE1zdniny");
        insertFilmLater(d);
    });
    whenModal([&](QWidget* d) {
        firstStart = findControl<QLineEdit>(d, 1014)->text();
        answerFilm("Mraz\xEDk", "95m")(d);
    });
    // The first film dialog has closed and the cassette dialog is in front again. It takes this
    // answer, which only asks for another film.
    whenModal(insertFilmLater);
    whenModal([&](QWidget* d) {
        secondStart = findControl<QLineEdit>(d, 1014)->text();
        // An end with "m" is a length counted from the start. The second film starts where the
        // first ended, at 5700 seconds, and 1:30 adds 5400, so it ends at 11100.
        answerFilm("Pel\xE9\xB9ky", "1:30m")(d);
    });
    whenModal([&](QWidget* d) {
        // The proposed length of 240 minutes less films of 95 and 90 minutes leaves 55.
        EXPECT_EQ(findControl<QLabel>(d, 1012)->text(), QStringLiteral("Volno: 55 min.(SP)"));
        pressOk(d);
    });
    // The focus is put in the pane first, so the later check proves that the command moved it to
    // the list. Had it been in the list all along, the check would pass without any move.
    control<QLineEdit>(panel->detail(), 1008)->setFocus();
    QTest::mouseClick(button(40007), Qt::LeftButton);

    EXPECT_EQ(proposedNumber, QStringLiteral("001"));
    EXPECT_EQ(firstStart, QStringLiteral("00:00:00"));
    EXPECT_EQ(secondStart, QStringLiteral("01:35:00"));
    ASSERT_EQ(catalog.cassettes.itemCount, 1);
    CCassette* c = catalog.cassettes.getAt(0);
    EXPECT_EQ(c->number, 1);
    EXPECT_STREQ(c->label.data(), "Pr\xE1zdniny");
    ASSERT_EQ(c->films.itemCount, 2);
    EXPECT_STREQ(c->films.getAt(0)->title.data(), "Mraz\xEDk");
    EXPECT_EQ(c->films.getAt(0)->endSeconds, 5700);
    EXPECT_STREQ(c->films.getAt(1)->title.data(), "Pel\xE9\xB9ky");
    EXPECT_EQ(c->films.getAt(1)->startSeconds, 5700);
    EXPECT_EQ(c->films.getAt(1)->endSeconds, 11100);

    EXPECT_EQ(column(1), QStringList{QString::fromUtf8("Prázdniny")});
    EXPECT_EQ(column(2), QStringList{QStringLiteral("55 min.")});
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{c});
    EXPECT_EQ(host.focusWidget(), list);
    // A new cassette is announced once, with wParam 0, when it is already in the catalogue with
    // both its films. There is no message with 1, since no earlier state had to be given up.
    ASSERT_EQ(recorder->messages.size(), 1u);
    EXPECT_EQ(recorder->messages[0].wParam, 0);
    EXPECT_EQ(recorder->messages[0].cassette, c);
    EXPECT_TRUE(recorder->messages[0].inCatalog);
    EXPECT_EQ(recorder->messages[0].filmCount, 2);
}

// A film is accepted in its own dialog before the cassette dialog is rejected, so the film too
// must vanish with the cassette. The film count stays 1, the pointers and their order match the
// list taken before, and the row selected beforehand is still selected.
TEST_F(CassettePanelTest, ACancelledNewCassetteLeavesNoTrace) {
    addCassette(catalog, 1, "a", 240, {{"A", 0, 600}});
    addCassette(catalog, 2, "b", 240);
    const std::vector<CCassette*> before = catalogOrder();
    create();
    clickRow(1);
    whenModal(insertFilmLater);
    whenModal(answerFilm("Nov\xFD", "1"));
    whenModal(rejectDialog);
    panel->onNewCassette();
    EXPECT_EQ(catalogOrder(), before);
    EXPECT_EQ(catalog.totalFilmCount(), 1);
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{before[1]});
    EXPECT_TRUE(recorder->messages.empty());
}

// With 1 and 3 left, the proposal is 3 + 1 = 4, not the freed 2. The label "0 first by label"
// would sort to the top, as the digit comes before the letters, so finding it in the last row
// shows that an earlier header click does not keep later rows sorted.
TEST_F(CassettePanelTest, ANewCassetteIsProposedTheNextFreeNumberAndGoesToTheLastRowAfterASort) {
    addCassette(catalog, 1, "c", 240);
    addCassette(catalog, 2, "b", 240);
    addCassette(catalog, 3, "a", 240);
    create();
    // Cassette 2 goes: the proposal is one more than the largest, never the number of one still there.
    whenModal(acceptDialog);
    clickRow(1);
    QTest::mouseClick(button(40009), Qt::LeftButton);
    clickHeader(1);
    ASSERT_EQ(column(1), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    whenModal([](QWidget* d) {
        EXPECT_EQ(findControl<QLineEdit>(d, 1007)->text(), QStringLiteral("004"));
        typeInto(d, 1008, "0 first by label");
        pressOk(d);
    });
    panel->onNewCassette();
    EXPECT_EQ(column(1),
              (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("0 first by label")}));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("003"), QStringLiteral("001"), QStringLiteral("004")}));
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{catalog.cassettes.getAt(2)});
}

// A change is announced twice for one cassette: wParam 1 while the old films are still there, then
// 0 when the new contents are in. A receiver can thus drop what it holds about the old films
// before taking in the new ones.
TEST_F(CassettePanelTest, ChangingSendsOneThenZeroForTheSameCassette) {
    addCassette(catalog, 1, "a", 240);
    CCassette* c = addCassette(catalog, 2, "Star\xE1", 240, {{"A", 0, 600}});
    addCassette(catalog, 3, "z", 240);
    create();
    clickRow(1);
    clickRow(2, Qt::ControlModifier); // change takes the first selected row
    whenModal([](QWidget* d) {
        typeInto(d, 1008, "Nov\xE1");
        insertFilmLater(d);
    });
    whenModal(answerFilm("B", "20m"));
    whenModal(pressOk);
    control<QLineEdit>(panel->detail(), 1008)->setFocus();
    QTest::mouseClick(button(40008), Qt::LeftButton);

    ASSERT_EQ(recorder->messages.size(), 2u);
    EXPECT_EQ(recorder->messages[0].wParam, 1);
    EXPECT_EQ(recorder->messages[0].cassette, c);
    EXPECT_EQ(recorder->messages[0].filmCount, 1); // the old films still exist
    EXPECT_EQ(recorder->messages[1].wParam, 0);
    EXPECT_EQ(recorder->messages[1].cassette, c);
    EXPECT_EQ(recorder->messages[1].filmCount, 2);
    // The cassette keeps its address and its place. Only its contents are replaced, so pointers
    // held elsewhere, such as those of the selected rows, still mean the same cassette.
    EXPECT_EQ(catalog.cassettes.getAt(1), c);
    EXPECT_STREQ(c->label.data(), "Nov\xE1");
    // The new film begins where film A ends, at 600 seconds, and runs 20 minutes to 1800. That is
    // 30 minutes in all, so 210 of the 240 are free.
    EXPECT_EQ(c->films.getAt(1)->startSeconds, 600);
    EXPECT_EQ(cell(1, 1), QString::fromUtf8("Nová"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("210 min."));
    EXPECT_EQ(panel->getSelectedCassettes(), (std::vector<CCassette*>{c, catalog.cassettes.getAt(2)}));
    EXPECT_EQ(host.focusWidget(), list);
}

TEST_F(CassettePanelTest, ACancelledChangeSendsNothingAndChangesNothing) {
    CCassette* c = addCassette(catalog, 2, "Star\xE1", 240, {{"A", 0, 600}});
    // Comparing this address at the end shows that the film object itself survived, not just a
    // film with equal contents.
    const CFilm* film = c->films.getAt(0);
    create();
    clickRow(0);
    whenModal([](QWidget* d) {
        typeInto(d, 1008, "Nov\xE1");
        typeInto(d, 1009, "10");
        insertFilmLater(d);
    });
    whenModal(answerFilm("B", "20m"));
    whenModal(rejectDialog);
    panel->onChangeCassette();
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_STREQ(c->label.data(), "Star\xE1");
    EXPECT_EQ(c->lengthMinutes, 240);
    ASSERT_EQ(c->films.itemCount, 1);
    EXPECT_EQ(c->films.getAt(0), film);
}

// Every other row is selected, so the rows to delete are not next to each other and a row number
// taken before one removal would be wrong after it. The first question is cancelled and must
// change nothing; the second is accepted.
TEST_F(CassettePanelTest, DeletingThreeAsksOnceAndReportsEachWhileItExists) {
    for (int i = 1; i <= 5; ++i)
        addCassette(catalog, i, "x", 240, {{"A", 0, 600}});
    const std::vector<CCassette*> all = catalogOrder();
    create();
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    clickRow(4, Qt::ControlModifier);

    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The message box exists only while it is being answered, so what the test needs is copied out
    // before a button closes it.
    const auto look = [&](QWidget* box) {
        text = messageText(box);
        caption = box->windowTitle();
        icon = qobject_cast<QMessageBox*>(box)->icon();
    };
    whenModal([&](QWidget* box) {
        look(box);
        clickButton(box, QMessageBox::Cancel);
    });
    QTest::mouseClick(button(40009), Qt::LeftButton);
    EXPECT_EQ(text, QString::fromUtf8("Odstranit označené položky (3)?"));
    EXPECT_EQ(caption, QStringLiteral("???"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(catalog.cassettes.itemCount, 5);
    EXPECT_TRUE(recorder->messages.empty());

    // One answer is queued for three cassettes. A second question would find none waiting.
    whenModal([&](QWidget* box) { clickButton(box, QMessageBox::Ok); });
    control<QLineEdit>(panel->detail(), 1008)->setFocus();
    panel->onDeleteCassette();
    ASSERT_EQ(recorder->messages.size(), 3u);
    // The messages come in row order, and each is sent before its cassette leaves the catalogue,
    // with its film still in place, so the receiver can still read it.
    const CCassette* expected[] = {all[0], all[2], all[4]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder->messages[i].wParam, 1);
        EXPECT_EQ(recorder->messages[i].cassette, expected[i]);
        EXPECT_TRUE(recorder->messages[i].inCatalog) << i;
        EXPECT_EQ(recorder->messages[i].filmCount, 1) << i;
    }
    EXPECT_EQ(catalogOrder(), (std::vector<CCassette*>{all[1], all[3]}));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("002"), QStringLiteral("004")}));
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
    EXPECT_EQ(host.focusWidget(), list);
}

TEST_F(CassettePanelTest, CommandsThatNeedASelectionDoNothingWithoutOne) {
    addCassette(catalog, 1, "a", 240);
    create();
    whenModal(rejectDialog); // must stay unused
    panel->onChangeCassette();
    panel->onDeleteCassette();
    // The queued answer is a tripwire: had either command opened a dialog, the answer would have
    // been used and the count would be 0. It is then removed, as no dialog will come for it.
    EXPECT_EQ(pendingModalAnswers(), 1);
    clearModalAnswers();
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_EQ(catalog.cassettes.itemCount, 1);
}

TEST_F(CassettePanelTest, ThePaneFollowsTheSelectionAndIsEmptiedWhenItsCassetteGoes) {
    CCassette* a = addCassette(catalog, 1, "a", 240, {{"A", 0, 600}});
    CCassette* b = addCassette(catalog, 2, "b", 180, {{"B1", 0, 600}, {"B2", 600, 1200}});
    create();
    clickRow(1);
    EXPECT_EQ(panel->detail()->cassette(), b);
    EXPECT_EQ(paneField(1007), QStringLiteral("002"));
    EXPECT_EQ(paneField(1009), QStringLiteral("180"));
    EXPECT_EQ(paneFilmRows(), 2);
    // The selection moves by keyboard here and through selectCassette() further down. The pane has
    // to follow both, not only the mouse.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(panel->detail()->cassette(), a);
    EXPECT_EQ(paneField(1008), QStringLiteral("a"));
    panel->selectCassette(b);
    EXPECT_EQ(panel->detail()->cassette(), b);

    whenModal(acceptDialog);
    panel->onDeleteCassette();
    EXPECT_EQ(panel->detail()->cassette(), nullptr);
    EXPECT_TRUE(paneField(1007).isEmpty());
    EXPECT_EQ(paneFilmRows(), 0);

    // Deleting a cassette the pane does not show leaves the pane alone.
    addCassette(catalog, 3, "c", 240);
    // The cassette was put straight into the catalogue, which the panel does not notice by itself.
    // fillAll() rebuilds the rows, and the pane stays empty because nothing is selected
    // afterwards.
    panel->fillAll();
    EXPECT_EQ(panel->detail()->cassette(), nullptr);
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(0, Qt::ControlModifier); // a loses the selection last; the pane keeps showing it
    EXPECT_EQ(panel->detail()->cassette(), a);
    EXPECT_EQ(panel->getSelectedCassettes().size(), 1u);
    whenModal(acceptDialog);
    // Only c is selected now, so c is deleted while the pane shows a. The pane is emptied for its
    // own cassette alone, so a and its one film stay in view.
    panel->onDeleteCassette();
    EXPECT_EQ(panel->detail()->cassette(), a);
    EXPECT_EQ(paneFilmRows(), 1);
}

TEST_F(CassettePanelTest, HeaderClicksSortAscendingAndFillAllRestoresCatalogueOrder) {
    addCassette(catalog, 3,
                "\xC8"
                "esko",
                100);
    addCassette(catalog, 1, "Zet", 240, {{"A", 0, 36000}});
    addCassette(catalog, 2, "ahoj", 60);
    addCassette(catalog, 1, "Alfa", 60);
    create();
    // This is "ahoj", which changes rows as the sorts go on. The selection must follow the
    // cassette and not stay on a row number.
    CCassette* selected = catalog.cassettes.getAt(2);
    panel->selectCassette(selected);
    // The cases build on each other, so their order matters. Free times are 100 for Česko, 240 -
    // 600 = -360 for Zet, and 60 for both ahoj and Alfa. In the catalogue ahoj stands before Alfa,
    // so the last case would come out the other way round if the sort started from catalogue order
    // instead of the rows shown.
    const struct {
        int column;
        QStringList labels;
    } cases[] = {
        {0,
         {QStringLiteral("Zet"), QStringLiteral("Alfa"), QStringLiteral("ahoj"), QString::fromUtf8("Česko")}},
        {1,
         {QStringLiteral("Alfa"), QStringLiteral("Zet"), QStringLiteral("ahoj"), QString::fromUtf8("Česko")}},
        // Stable: Alfa and ahoj have the same free time and keep their order from the sort before.
        {2,
         {QStringLiteral("Zet"), QStringLiteral("Alfa"), QStringLiteral("ahoj"), QString::fromUtf8("Česko")}},
    };
    for (const auto& c : cases) {
        clickHeader(c.column);
        EXPECT_EQ(column(1), c.labels) << c.column;
        clickHeader(c.column); // the same order again, never descending
        EXPECT_EQ(column(1), c.labels) << c.column;
        EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{selected}) << c.column;
    }
    panel->fillAll();
    EXPECT_EQ(column(1), (QStringList{QString::fromUtf8("Česko"), QStringLiteral("Zet"),
                                      QStringLiteral("ahoj"), QStringLiteral("Alfa")}));
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
    EXPECT_EQ(catalog.cassettes.getAt(0)->number, 3);
}

// Row numbers count from 0. With true the search starts at the top row, with false below the
// selected one. Case is ignored, so "abc" finds "Abcd" in row 1, while "The ABC murders" matches
// only when the text may stand anywhere in the title.
TEST_F(CassettePanelTest, FindSelectsTheNextCassetteWithAMatchingFilm) {
    addCassette(catalog, 1, "none", 240);
    CCassette* one =
        addCassette(catalog, 2, "one", 240, {{"Xyz abc", 0, 60}, {"Abcd", 60, 120}, {"abc 2", 120, 180}});
    CCassette* two = addCassette(catalog, 3, "two", 240, {{"The ABC murders", 0, 60}});
    CCassette* three = addCassette(catalog, 4, "three", 240, {{"abc", 0, 60}});
    create();
    const int prefix = 0x1;
    const int anywhere = 0x101;

    EXPECT_EQ(panel->findFilm("abc", prefix, true), 1);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{one});
    EXPECT_EQ(panel->detail()->cassette(), one);
    // Onward: the further matches on the same cassette are passed over.
    EXPECT_EQ(panel->findFilm("abc", prefix, false), 3);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{three});
    // Nothing below the last row: no wrap, the selection stays.
    EXPECT_EQ(panel->findFilm("abc", prefix, false), -1);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{three});

    EXPECT_EQ(panel->findFilm("murders", prefix, true), -1);
    EXPECT_EQ(panel->findFilm("murders", anywhere, true), 2);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{two});
    EXPECT_EQ(panel->findFilm("", prefix, true), 1); // the first cassette with any film
    // A null text finds nothing, unlike an empty one, and a failed search leaves the selection
    // alone, so the cassette found just before is still selected.
    EXPECT_EQ(panel->findFilm(nullptr, prefix, true), -1);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{one});

    // After a sort the search follows the rows shown: by label "three" comes before "two".
    clickHeader(1);
    // The search goes on from the selected row, so the start is set again after the sort. The rows
    // are now none, one, three, two, and row 2 is "three"; in catalogue order it would have been
    // "two".
    panel->selectCassette(one);
    EXPECT_EQ(panel->findFilm("abc", anywhere, false), 2);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{three});

    catalog.cassettes.clear();
    panel->fillAll();
    EXPECT_EQ(panel->findFilm("", prefix, true), -1);
}

// Both cassettes have the same number and label, so only the address can tell them apart.
// Selecting a cassette that is not in the list clears the selection instead of keeping the old
// one.
TEST_F(CassettePanelTest, SelectCassetteFindsTheRowByPointer) {
    CCassette* a = addCassette(catalog, 1, "same", 240);
    CCassette* b = addCassette(catalog, 1, "same", 240);
    create();
    EXPECT_EQ(panel->findCassetteRow(b), 1);
    EXPECT_EQ(panel->findCassetteRow(a), 0);
    EXPECT_EQ(panel->findCassetteRow(nullptr), -1);
    CCassette stranger;
    EXPECT_EQ(panel->findCassetteRow(&stranger), -1);
    panel->selectCassette(b);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{b});
    panel->selectCassette(&stranger);
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
}

TEST_F(CassettePanelTest, TheButtonsCarryTheirIconsAndTheFindButtonAsksTheFrame) {
    create();
    const struct {
        int id;
        const char* tip;
    } buttons[] = {{40007, "Nová"}, {40008, "Změny"}, {40009, "Odstranit"}, {40016, "Najdi"}};
    for (const auto& b : buttons) {
        QPushButton* pushButton = button(b.id);
        ASSERT_NE(pushButton, nullptr);
        EXPECT_EQ(pushButton->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_FALSE(pushButton->icon().isNull()) << b.id;
    }
    int asked = 0;
    QObject::connect(panel, &CCassettePanel::findRequested, [&] { ++asked; });
    QTest::mouseClick(button(40016), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
}

TEST_F(CassettePanelTest, KeysInTheDetailPaneLeaveTheFramesEditCommandsAlone) {
    addCassette(catalog, 1, "a", 240, {{"A", 0, 600}});
    create();
    // The frame binds Insert, Enter and Delete to new, change and delete cassette.
    std::vector<int> triggered;
    // These actions stand in for the frame's menu commands. As shortcuts of the host window they
    // could fire whichever child has the focus, so the pane has to hold on to its own keys.
    const struct {
        int command;
        QList<QKeySequence> keys;
    } commands[] = {
        {40007, {QKeySequence(Qt::Key_Insert)}},
        {40008, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
        {40009, {QKeySequence(Qt::Key_Delete)}},
    };
    for (const auto& c : commands) {
        auto* action = new QAction(&host);
        action->setShortcuts(c.keys);
        host.addAction(action);
        // The lambda takes a copy of the number, since c is only a reference inside this loop and
        // the action is triggered much later.
        const int command = c.command;
        QObject::connect(action, &QAction::triggered,
                         [&triggered, command] { triggered.push_back(command); });
    }
    clickRow(0);
    ASSERT_NE(panel->detail()->cassette(), nullptr);
    auto* paneFilms = control<QTableView>(panel->detail(), 1010);
    // With a film row selected, Delete has something it could act on, so the row count checked at
    // the end means that the pane did not remove the film.
    paneFilms->selectRow(0);

    // Escape is bound to no command. It is sent because it might close or hide the pane, which
    // must still be visible after all the keys.
    const Qt::Key keys[] = {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete, Qt::Key_Escape};
    for (int id : {1010, 1007, 1008, 1009}) {
        auto* widget = control<QWidget>(panel->detail(), id);
        widget->setFocus();
        ASSERT_TRUE(widget->hasFocus()) << id;
        for (Qt::Key key : keys)
            QTest::keyClick(widget, key);
        // The text after << is evaluated only when the check fails, so front() is read only when
        // triggered holds at least one command.
        EXPECT_TRUE(triggered.empty())
            << "a key in pane control " << id << " ran command " << triggered.front();
        triggered.clear();
    }
    EXPECT_TRUE(panel->detail()->isVisible());
    EXPECT_EQ(paneFilmRows(), 1);

    // The same keys in the cassette list are the frame's commands.
    list->setFocus();
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Delete})
        QTest::keyClick(list, key);
    EXPECT_EQ(triggered, (std::vector<int>{40007, 40008, 40009}));
}
