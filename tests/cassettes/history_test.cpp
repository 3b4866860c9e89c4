// The catalogue's history under the cassette panel and the film list, as the frame wires them: random
// edits undone and redone, what undo selects, and how little one cassette's undo touches.
#include "cassettes/cassetteform.h"
#include "cassettes/cassettepanel.h"
#include "cassettes/cassetterowmodel.h"
#include "cassettes/cataloghistory.h"
#include "films/filmlistwnd.h"
#include "films/filmrowmodel.h"
#include "films/filmrows.h"
#include "tests/cassettes/cassettefixture.h"
#include "tests/support/xorshift.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Stands in for the frame: hands every KL_KAZ_CHANGED to the film list, checking that the cassette is
// in the catalogue whenever the message says so.
class FilmFrame : public QObject {
public:
    // The film list is not known yet. It has to be set before the first message arrives, because
    // event() calls it without a check.
    explicit FilmFrame(CCatalog* catalog) : catalog(catalog) {}

    bool event(QEvent* e) override {
        if (e->type() != KL_KAZ_CHANGED)
            return QObject::event(e);
        const auto* m = static_cast<WindowMessageEvent*>(e);
        ++messages;
        // Looked up by address before the film list is told. The count is checked in the test and
        // not here, so a wrong message does not stop the run.
        if (catalog->cassettes.indexOf(m->lParam) < 0)
            ++messagesOutsideTheCatalogue; // 1 comes before a cassette leaves, 0 after it came in
        films->onCassetteChanged(m->lParam, m->wParam != 0);
        return true;
    }

    CCatalog* catalog;
    CFilmListWnd* films = nullptr;
    int messages = 0;
    int messagesOutsideTheCatalogue = 0;
};

// The catalogue in its saved form, so that two states can be compared in full, with all that is
// written to a file.
std::string savedBytes(const CCatalog& catalog) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    EXPECT_TRUE(catalog.writeBinary(file));
    // The buffer and its size are sure to be up to date only after the stream is flushed or
    // closed, so this comes before they are read. The buffer is then ours to free.
    std::fclose(file);
    // The size is given because the saved data may contain zero bytes, at which a plain C string
    // would end.
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

// Gives the addresses in catalogue order and not copies, so a comparison also tells whether they
// are the very same objects.
std::vector<CCassette*> cassettesOf(const CCatalog& catalog) {
    std::vector<CCassette*> out;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        out.push_back(node->item);
    return out;
}

// A text with a byte above 0x7F now and then, as Czech labels have.
std::string someText(XorShift32& random, const char* stem) {
    std::string text = stem + std::to_string(random() % 1000);
    // About every third text gets a byte from 0x80 to 0xFE, since the remainder is at most 0x7E.
    if (random() % 3 == 0)
        text += char(0x80 + random() % 0x7F);
    return text;
}

void addFilms(CCassette& cassette, XorShift32& random, int count) {
    for (int i = 0; i < count; ++i) {
        // The start is kept because the end is counted from it: 0 to 7999 seconds are added, so a
        // film may be empty but never ends before it starts. Films of one cassette may overlap.
        const int32_t start = int32_t(random() % 10000);
        const std::string title = someText(random, "film ");
        const std::string genre = someText(random, "druh ");
        cassette.films.append(makeFilm(
            {title.c_str(), start, start + int32_t(random() % 8000), random() % 2 == 0, genre.c_str()}));
    }
}

class HistoryTest : public WidgetTest {
protected:
    // Call this after the catalogue has been filled. The tests add their first cassettes directly,
    // past the history, so the lists have to find them when they are made.
    void create() {
        panel = new CCassettePanel(&catalog, settings.get(), &frame, &host);
        films = new CFilmListWnd(&catalog, settings.get(), &frame, &host);
        // The frame passes messages on to this list, so it must be known before the first edit.
        frame.films = films;
        history = panel->catalogHistory();
        // The two signals enclose every edit, so that the film list can gather the messages that
        // come between them. Both must be connected before the history is used.
        QObject::connect(history, &CatalogHistory::editStarting, films, &CFilmListWnd::beginChanges);
        QObject::connect(history, &CatalogHistory::editFinished, films, &CFilmListWnd::endChanges);
        panel->show();
        host.resize(700, 500);
        panel->setGeometry(0, 0, 700, 500);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        list = panel->listCtrl();
        filmModel = qobject_cast<FilmRowModel*>(films->listCtrl()->model());
        // The testers check the models on each signal they send, and a broken rule, such as rows
        // removed without notice, ends the run at once.
        panelTester = std::make_unique<QAbstractItemModelTester>(
            list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        filmTester = std::make_unique<QAbstractItemModelTester>(
            filmModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Both lists show the catalogue as it is: the cassette rows in catalogue order (nothing is sorted
    // here), the film rows exactly those a fresh fill makes, with the same texts, in whatever order.
    void expectListsFollow(const std::string& when) {
        std::vector<CCassette*> shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown.push_back(qobject_cast<CassetteRowModel*>(list->model())->cassetteAt(row));
        ASSERT_EQ(shown, cassettesOf(catalog)) << when;

        using Row = std::tuple<CFilm*, CCassette*, std::string>;
        // The separator keeps cells apart: without it "ab" and "c" would look the same as "a" and
        // "bc".
        const auto texts = [](const FilmRow& row) {
            std::string all;
            for (int c = 0; c < kFilmColumnCount; ++c)
                all += filmCellText(row, FilmColumn(c), false) + '|';
            return all;
        };
        std::vector<Row> fresh;
        // Collected anew from the catalogue, past the model, so it shows what the rows should be
        // after any number of edits.
        for (const FilmRow& row : collectFilmRows(&catalog))
            fresh.emplace_back(row.film, row.cassette, texts(row));
        std::vector<Row> rows;
        for (int i = 0; i < filmModel->rowCount(); ++i) {
            const FilmRow* row = filmModel->rowAt(i);
            ASSERT_NE(row->film, nullptr) << when;
            rows.emplace_back(row->film, row->cassette, texts(*row));
        }
        // Both are sorted by address first. That order means nothing, but it is the same for both,
        // so the comparison finds missing, extra and doubled rows wherever the list keeps them.
        std::sort(fresh.begin(), fresh.end());
        std::sort(rows.begin(), rows.end());
        ASSERT_EQ(rows, fresh) << when;
        ASSERT_EQ(films->rows().size(), fresh.size()) << when;
    }

    // Declared first and so destroyed last, after the widgets and the frame that point to it.
    CCatalog catalog;
    TestSettings settings;
    FilmFrame frame{&catalog};
    QWidget host;
    CCassettePanel* panel = nullptr;
    CFilmListWnd* films = nullptr;
    CatalogHistory* history = nullptr;
    QTableView* list = nullptr;
    FilmRowModel* filmModel = nullptr;
    // The testers come last, so they are gone before the window and the lists made for it.
    std::unique_ptr<QAbstractItemModelTester> panelTester;
    std::unique_ptr<QAbstractItemModelTester> filmTester;
};

TEST_F(HistoryTest, RandomEditsUndoneGiveTheOriginalBytesAndRedoneTheEditedOnes) {
    // A fixed seed, so that a failing step comes up again at the same number.
    XorShift32 random(20261225);
    for (int i = 0; i < 25; ++i) {
        CCassette cassette(i + 1, TextBytes(someText(random, "kazeta ")), 240);
        addFilms(cassette, random, int(random() % 5));
        catalog.cassettes.append(cassette);
    }
    create();
    const std::string original = savedBytes(catalog);
    const std::vector<CCassette*> originalCassettes = cassettesOf(catalog);

    for (int step = 0; step < 200; ++step) {
        const std::vector<CCassette*> present = cassettesOf(catalog);
        // An empty catalogue has nothing to change or remove, so the step has to be an addition.
        // Otherwise 0 adds, 1 changes and 2 removes.
        const uint32_t kind = present.empty() ? 0 : random() % 3;
        if (kind == 0) {
            CItemList<CCassette> fresh;
            CCassette* added =
                fresh.append(CCassette(int32_t(random() % 200), TextBytes(someText(random, "nova ")), 180));
            addFilms(*added, random, int(random() % 4));
            // Half of the additions pass -1 instead of a position. The others use 0 up to the
            // number of cassettes, so both ends are possible places.
            const int index = random() % 2 == 0 ? -1 : int(random() % (present.size() + 1));
            history->addCassettes(fresh, index);
        } else if (kind == 1) {
            CCassette* target = present[random() % present.size()];
            // The edit is made on a copy, and the catalogue gets it through the history alone,
            // which can then undo it.
            CCassette edited(*target);
            edited.label.assign(someText(random, "zmena ").c_str());
            edited.number = int32_t(random() % 200);
            if (edited.films.itemCount > 0 && random() % 2 == 0)
                edited.films.removeAt(int(random() % uint32_t(edited.films.itemCount)));
            // Asked again, because the step above may have taken the last film away.
            if (edited.films.itemCount > 0)
                edited.films.getAt(0)->title.assign(someText(random, "jiny ").c_str());
            addFilms(edited, random, int(random() % 3));
            history->changeCassette(target, edited);
        } else {
            std::vector<CCassette*> doomed;
            // One to four cassettes, but no more than there are. With two present the count is 1
            // or 2, so the loop can find enough different ones and comes to an end.
            const size_t count = 1 + random() % std::min<size_t>(4, present.size());
            while (doomed.size() < count) {
                CCassette* pick = present[random() % present.size()];
                // A cassette drawn twice is passed over, since it can be removed only once.
                if (std::find(doomed.begin(), doomed.end(), pick) == doomed.end())
                    doomed.push_back(pick);
            }
            history->removeCassettes(doomed);
        }
        expectListsFollow("step " + std::to_string(step));
    }
    const std::string edited = savedBytes(catalog);
    // Makes sure that the edits left a trace, as otherwise the comparison after the undo would
    // prove nothing.
    ASSERT_NE(edited, original);
    EXPECT_EQ(frame.messagesOutsideTheCatalogue, 0);

    int undone = 0;
    while (history->stack().canUndo()) {
        history->stack().undo();
        expectListsFollow("undo " + std::to_string(++undone));
    }
    // One undo for each of the 200 edits: none was merged with another and none left out.
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(savedBytes(catalog), original);
    // Later undo steps refer to cassettes by address, so equal copies would not do.
    EXPECT_EQ(cassettesOf(catalog), originalCassettes) << "the very cassettes, back at their places";
    EXPECT_TRUE(history->isClean());

    int redone = 0;
    while (history->stack().canRedo()) {
        history->stack().redo();
        expectListsFollow("redo " + std::to_string(++redone));
    }
    // Redo has to lead through the same states forwards, to the bytes saved before the first undo.
    EXPECT_EQ(savedBytes(catalog), edited);
    EXPECT_EQ(frame.messagesOutsideTheCatalogue, 0);
}

TEST_F(HistoryTest, UndoOfADeleteBringsTheRowsBackSelectedAndRedoTakesThemAgain) {
    for (int i = 1; i <= 6; ++i)
        addCassette(catalog, i, "k", {{"f", 0, 60 * i}});
    create();
    const std::vector<CCassette*> before = cassettesOf(catalog);
    // Selects the second row, so that the detail pane holds a cassette that is about to be
    // removed.
    list->selectionModel()->select(QItemSelection(list->model()->index(1, 0), list->model()->index(1, 2)),
                                   QItemSelectionModel::Select);
    panel->deleteCassettes({1, 3, 4});
    // Rows 1, 3 and 4 are gone together, so the positions count from before the removal and do not
    // shift while it goes on.
    EXPECT_EQ(cassettesOf(catalog), (std::vector<CCassette*>{before[0], before[2], before[5]}));
    EXPECT_EQ(history->stack().undoText(), QStringLiteral("Odstranit kazety (3)"));
    EXPECT_EQ(panel->detail()->cassette(), nullptr) << "the pane let go of the removed cassette";

    history->stack().undo();
    EXPECT_EQ(cassettesOf(catalog), before);
    // All three are selected again, though only the first of them was before the removal. That one
    // also becomes the current row and the one in the pane.
    EXPECT_EQ(panel->getSelectedCassettes(), (std::vector<CCassette*>{before[1], before[3], before[4]}));
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(panel->detail()->cassette(), before[1]);
    EXPECT_EQ(films->rowCount(), 6);

    history->stack().redo();
    EXPECT_EQ(cassettesOf(catalog), (std::vector<CCassette*>{before[0], before[2], before[5]}));
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
    EXPECT_EQ(panel->detail()->cassette(), nullptr);
    // Each cassette has one film, so three of the six rows are left.
    EXPECT_EQ(films->rowCount(), 3);
    EXPECT_EQ(history->stack().undoText(), QStringLiteral("Odstranit kazety (3)"));
}

TEST_F(HistoryTest, UndoOfOneChangeTouchesOnlyThatCassettesRows) {
    for (int i = 1; i <= 40; ++i)
        addCassette(catalog, i, "k", {{"a", 0, 60}, {"b", 60, 120}});
    create();
    // Index 12 is the cassette numbered 13, which the undo text shows with three digits as 013.
    CCassette* target = catalog.cassettes.getAt(12);
    CCassette edited(*target);
    edited.films.append(makeFilm({"c", 120, 180}));
    history->changeCassette(target, edited);
    EXPECT_EQ(history->stack().undoText(), QStringLiteral("Změnit kazetu 013"));
    // 40 cassettes with two films each make 80 rows, and the new film is one more.
    EXPECT_EQ(films->rowCount(), 81);

    // The spies are set up after the change, so they count what the undo does and nothing else.
    QSignalSpy resets(filmModel, &QAbstractItemModel::modelReset);
    QSignalSpy removed(filmModel, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(filmModel, &QAbstractItemModel::rowsInserted);
    QSignalSpy panelResets(list->model(), &QAbstractItemModel::modelReset);
    history->stack().undo();
    EXPECT_EQ(resets.count() + panelResets.count(), 0);
    // Its three rows leave in one block, its two old films come back in one.
    ASSERT_EQ(removed.count(), 1);
    // The signal carries the parent, the first and the last row, both rows included, so the number
    // of rows is last - first + 1.
    EXPECT_EQ(removed[0][2].toInt() - removed[0][1].toInt() + 1, 3);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][2].toInt() - inserted[0][1].toInt() + 1, 2);
    // The same object has its two films back, so the address taken before the change is still
    // good.
    EXPECT_EQ(target->films.itemCount, 2);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{target});
}

TEST_F(HistoryTest, AnImportIsOneStepAndUndoTakesItAllBack) {
    for (int i = 1; i <= 3; ++i)
        addCassette(catalog, i, "stara", {{"f", 0, 60}});
    create();
    const std::string original = savedBytes(catalog);
    const std::vector<CCassette*> before = cassettesOf(catalog);
    CItemList<CCassette> imported;
    for (int i = 1; i <= 4; ++i) {
        CCassette* c = imported.append(CCassette(i, TextBytes("nova"), 240));
        c->films.append(makeFilm({"g", 0, 60}));
    }
    // Removes the first and the third cassette and adds the four new ones in a single step,
    // returning the addresses they have in the catalogue.
    const std::vector<CCassette*> joined =
        history->replaceCassettes({before[0], before[2]}, imported, QStringLiteral("Import (4)"));
    // The cassettes have left the list they were handed over in, so from here on they are reached
    // through the returned addresses.
    EXPECT_EQ(imported.itemCount, 0);
    // Stops the test on a wrong count, because the four entries are read by index below.
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_EQ(cassettesOf(catalog),
              (std::vector<CCassette*>{before[1], joined[0], joined[1], joined[2], joined[3]}));
    EXPECT_EQ(history->stack().count(), 1);
    expectListsFollow("after the import");

    history->stack().undo();
    EXPECT_EQ(savedBytes(catalog), original);
    expectListsFollow("after its undo");
    history->stack().redo();
    // Redo brings back the same four objects, not new copies, so the addresses from the import
    // still match.
    EXPECT_EQ(cassettesOf(catalog),
              (std::vector<CCassette*>{before[1], joined[0], joined[1], joined[2], joined[3]}));
    expectListsFollow("after its redo");
}

} // namespace
