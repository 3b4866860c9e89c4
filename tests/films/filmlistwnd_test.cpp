#include "films/filmlistwnd.h"

#include "films/filmrows.h"
#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/tempdir.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the main frame: records every window message it is sent.
class FrameStub : public QObject {
public:
    struct Message {
        QEvent::Type type;
        int wParam;
        CCassette* lParam;
    };
    std::vector<Message> received;

protected:
    bool event(QEvent* e) override {
        if (e->type() == RLFW_SEL_KAZ || e->type() == KL_KAZ_CHANGED) {
            const auto* m = static_cast<WindowMessageEvent*>(e);
            received.push_back({m->type(), m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
};

class FilmListTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerWindowMessages();
        startupDirectory.assign(temp.path().c_str());
        settings = std::make_unique<CSettings>(CSettings::FirstRun::DoNotWrite);
        settings->showHoursMinutes = 0;
    }

    // Creates the window over the catalogue as built so far and shows it, so mouse events reach it.
    void create() {
        wnd = new CFilmListWnd(&catalog, settings.get(), &frame, &parent);
        parent.resize(1000, 500);
        wnd->setGeometry(0, 0, 1000, 500);
        parent.show();
        wnd->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    QTableView* list() const { return wnd->listCtrl(); }
    QAbstractItemModel* model() const { return list()->model(); }

    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }

    // The titles of the rows of wnd, or of another list.
    std::vector<std::string> shownTitles(CFilmListWnd* of = nullptr) const {
        std::vector<std::string> result;
        for (const CFilm* film : (of != nullptr ? of : wnd)->rows())
            result.emplace_back(film->title.data());
        return result;
    }

    // create(), and beside wnd a second list on the same catalogue that is not shown, filled.
    CFilmListWnd* createWithHiddenTwin() {
        create();
        auto* hidden = new CFilmListWnd(&catalog, settings.get(), &frame, &parent);
        hidden->hide();
        hidden->fillAll();
        return hidden;
    }

    // Runs a step on wnd and then on another list, as both hear every message of an edit.
    auto bothLists(CFilmListWnd* other) {
        return [this, other](auto&& step) {
            step(wnd);
            step(other);
        };
    }

    std::vector<int> selectedRows() const {
        std::vector<int> result;
        for (int row = 0; row < model()->rowCount(); ++row)
            if (list()->selectionModel()->isRowSelected(row, QModelIndex()))
                result.push_back(row);
        return result;
    }

    void clickHeader(int column) {
        QHeaderView* header = list()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QPoint rowPoint(int row) const { return list()->visualRect(model()->index(row, 0)).center(); }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rowPoint(row));
    }

    CFilm* film(CCassette* cassette, int index) { return cassette->films.getAt(index); }

    TempDir temp;
    std::unique_ptr<CSettings> settings;
    CCatalog catalog;
    FrameStub frame;
    QWidget parent;
    CFilmListWnd* wnd = nullptr; // a child of parent
};

TEST_F(FilmListTest, WindowAndListAreSetUpAsTheFrameExpects) {
    addCassette(catalog, 1, "", {{"a", 0, 60}});
    wnd = new CFilmListWnd(&catalog, settings.get(), &frame, &parent);
    EXPECT_EQ(wnd->parentWidget(), &parent);
    EXPECT_FALSE(wnd->isVisibleTo(&parent));
    EXPECT_EQ(wnd->objectName(), QStringLiteral("filmy"));
    EXPECT_EQ(findControl<CFilmListWnd>(&parent, 1000), wnd);
    EXPECT_EQ(findControl<QTableView>(&parent, 1101), list());

    const char* const headers[] = {"film", "druh", "délka", "kazeta", "začátek", "konec"};
    const int widths[] = {200, 90, 70, 250, 70, 70};
    const bool right[] = {false, false, true, false, true, true};
    ASSERT_EQ(model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(headers[column]));
        EXPECT_GE(list()->columnWidth(column), widths[column]) << "at least the layout's width";
        const int alignment = model()->index(0, column).data(Qt::TextAlignmentRole).toInt();
        EXPECT_EQ((alignment & Qt::AlignRight) != 0, right[column]);
    }
    EXPECT_FALSE(list()->verticalHeader()->isVisible());
    // Catalogue order, which a click on "kazeta" gives, shows as that column's indicator.
    EXPECT_TRUE(list()->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(list()->horizontalHeader()->sortIndicatorSection(), int(FilmColumn::Cassette));
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(model()->flags(model()->index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(FilmListTest, EmptyCatalogueOrCassettesWithoutFilmsGiveNoRows) {
    create();
    EXPECT_EQ(wnd->rowCount(), 0);
    EXPECT_EQ(wnd->findFilm("a", kMatchTitle | kMatchAnywhere, true), -1);
    wnd->selectFilm(nullptr);
    EXPECT_TRUE(wnd->getSelectedFilms().empty());

    addCassette(catalog, 1, "", {});
    addCassette(catalog, 2, "x", {});
    wnd->fillAll();
    EXPECT_EQ(wnd->rowCount(), 0);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(wnd->findFilm("", kMatchTitle, true), -1);
}

TEST_F(FilmListTest, CellsShowTheRecordsThroughTheCodec) {
    addCassette(catalog, 7, "",
                {{"\xC8"
                  "apek",
                  0, 5400, true, "drama"}});
    addCassette(catalog, 12,
                "Poh\xE1"
                "dky",
                {{"Kratky", 3600, 3659, true,
                  "\x9A"
                  "kola"}});
    create();
    ASSERT_EQ(wnd->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), QString::fromUtf8("Čapek"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("drama"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("90 min."));
    EXPECT_EQ(cell(0, 3), QStringLiteral("007 "));
    EXPECT_EQ(cell(0, 4), QStringLiteral("00:00:00"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("01:30:00"));
    EXPECT_EQ(cell(1, 1), QString::fromUtf8("škola"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("0 min."));
    EXPECT_EQ(cell(1, 3), QString::fromUtf8("012 Pohádky"));

    settings->showHoursMinutes = 1;
    wnd->fillAll();
    EXPECT_EQ(cell(0, 2), QStringLiteral("1:30"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("0:00"));

    // Out of range asks give nothing.
    EXPECT_FALSE(model()->index(2, 0).data().isValid());
    EXPECT_FALSE(model()->index(0, 6).data().isValid());
}

TEST_F(FilmListTest, HeaderClicksSortAscendingAndKazetaRestoresCatalogueOrder) {
    addCassette(catalog, 1, "",
                {{"\xC8"
                  "apek",
                  0, 3599, true, "b"},
                 {"alfa", 100, 3640, true, "a"}});
    addCassette(catalog, 2, "", {{"Zorro", 50, 3650, true, "c"}});
    create();
    const std::vector<std::string> catalogueOrder = {"\xC8"
                                                     "apek",
                                                     "alfa", "Zorro"};
    ASSERT_EQ(shownTitles(), catalogueOrder);

    clickHeader(int(FilmColumn::Title));
    const std::vector<std::string> byTitle = {"Zorro", "alfa",
                                              "\xC8"
                                              "apek"};
    EXPECT_EQ(shownTitles(), byTitle);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Zorro"));
    clickHeader(int(FilmColumn::Title));
    EXPECT_EQ(shownTitles(), byTitle) << "a second click sorts the same way";

    // 3540 s and 3599 s both show 59 min. but keep their order by seconds.
    clickHeader(int(FilmColumn::Length));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"alfa",
                                                       "\xC8"
                                                       "apek",
                                                       "Zorro"}));
    clickHeader(int(FilmColumn::Genre));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"alfa",
                                                       "\xC8"
                                                       "apek",
                                                       "Zorro"}));
    clickHeader(int(FilmColumn::Start));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"\xC8"
                                                       "apek",
                                                       "Zorro", "alfa"}));
    clickHeader(int(FilmColumn::End));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"\xC8"
                                                       "apek",
                                                       "alfa", "Zorro"}));
    // The indicator says which column, always ascending, also after a second click on it.
    clickHeader(int(FilmColumn::End));
    EXPECT_EQ(list()->horizontalHeader()->sortIndicatorSection(), int(FilmColumn::End));
    EXPECT_EQ(list()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeader(int(FilmColumn::Title));
    clickRow(1);
    ASSERT_EQ(selectedRows(), std::vector<int>{1});
    clickHeader(int(FilmColumn::Cassette));
    EXPECT_EQ(shownTitles(), catalogueOrder);
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(FilmListTest, SortingKeepsTheSelectedFilmsSelected) {
    CCassette* c = addCassette(catalog, 1, "", {{"d", 0, 1}, {"abc 1", 0, 1}, {"c", 0, 1}, {"abc 2", 0, 1}});
    create();
    clickRow(0);                         // "d"
    clickRow(2, Qt::ControlModifier);    // "c"
    clickHeader(int(FilmColumn::Title)); // abc 1, abc 2, c, d
    EXPECT_EQ(selectedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(wnd->getSelectedFilms(), (std::vector<CFilm*>{film(c, 2), film(c, 0)}));
    EXPECT_EQ(list()->currentIndex().row(), 2) << "the current row follows its film";
}

TEST_F(FilmListTest, GetSelectedFilmsIsInRowOrder) {
    CCassette* c = addCassette(catalog, 1, "", {{"a", 0, 1}, {"b", 0, 1}, {"c", 0, 1}, {"d", 0, 1}});
    create();
    clickRow(3);
    clickRow(0, Qt::ControlModifier);
    EXPECT_EQ(wnd->getSelectedFilms(), (std::vector<CFilm*>{film(c, 0), film(c, 3)}));

    // Shift+Down from row 0 extends the selection to row 1; Ctrl keeps row 3 out of it.
    clickRow(0);
    QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(wnd->getSelectedFilms(), (std::vector<CFilm*>{film(c, 0), film(c, 1)}));

    list()->selectAll();
    EXPECT_EQ(wnd->getSelectedFilms().size(), 4u);
}

TEST_F(FilmListTest, AnEditedCassetteMovesToTheEndWhateverTheOrder) {
    CCassette* a = addCassette(catalog, 1, "A", {{"m", 0, 1}, {"b", 0, 1}});
    CCassette* b = addCassette(catalog, 2, "B", {{"k", 0, 1}, {"a", 0, 1}});
    addCassette(catalog, 3, "C", {{"z", 0, 1}, {"c", 0, 1}});
    create();
    clickHeader(int(FilmColumn::Title));
    ASSERT_EQ(shownTitles(), (std::vector<std::string>{"a", "b", "c", "k", "m", "z"}));
    clickRow(2); // "c"

    // The panel announces the change while the old films exist, replaces them, then reports again.
    wnd->onCassetteChanged(b, true);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"b", "c", "m", "z"}));
    EXPECT_EQ(selectedRows(), std::vector<int>{1}) << "the selection stays on its film";
    CCassette edited(*b);
    edited.films.append(makeFilm({"new", 0, 1}));
    edited.label.assign("B2");
    b->copyFrom(edited);
    wnd->onCassetteChanged(b, false);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"b", "c", "m", "z", "k", "a", "new"}));
    EXPECT_EQ(cell(6, 3), QStringLiteral("002 B2"));
    EXPECT_EQ(wnd->findFilmRow(film(b, 0)), 4);

    // Reported again without removal: the rows are rewritten in place, none is added.
    a->label.assign("A2");
    wnd->onCassetteChanged(a, false);
    EXPECT_EQ(wnd->rowCount(), 7);
    EXPECT_EQ(cell(0, 3), QStringLiteral("001 A2"));

    // A removed cassette: its rows go before it is destroyed.
    wnd->onCassetteChanged(a, true);
    catalog.cassettes.removeAt(0);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"c", "z", "k", "a", "new"}));
    wnd->onCassetteChanged(nullptr, true);
    wnd->onCassetteChanged(nullptr, false);
    EXPECT_EQ(wnd->rowCount(), 5);
}

TEST_F(FilmListTest, CzechOrderSortsATitleEditedInPlaceByItsNewText) {
    CCassette* a = addCassette(catalog, 1, "A", {{"i", 0, 1}, {"ch", 0, 1}, {"h", 0, 1}});
    create();
    wnd->setCzechOrder(true);
    clickHeader(int(FilmColumn::Title));
    ASSERT_EQ(shownTitles(), (std::vector<std::string>{"h", "ch", "i"}));
    // The film keeps its address; the place its old title had must not stay with it.
    film(a, 0)->title.assign("c");
    wnd->onCassetteChanged(a, false);
    clickHeader(int(FilmColumn::Genre));
    clickHeader(int(FilmColumn::Title));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"c", "h", "ch"}));
}

TEST_F(FilmListTest, RemovingAScatteredCassetteKeepsTheOthers) {
    // After a sort by start, the big cassette's films lie in many separate blocks of rows.
    CCassette big;
    big.number = 1;
    CCassette small;
    small.number = 2;
    for (int i = 0; i < 50; ++i) {
        const std::string title = "big " + std::to_string(i);
        big.films.append(makeFilm({title.c_str(), 10 * i, 10 * i + 1}));
        const std::string other = "small " + std::to_string(i);
        small.films.append(makeFilm({other.c_str(), 10 * i + 5, 10 * i + 6}));
    }
    CCassette* first = catalog.cassettes.append(big);
    CCassette* second = catalog.cassettes.append(small);
    create();
    clickHeader(int(FilmColumn::Start));
    ASSERT_EQ(wnd->findFilmRow(film(second, 20)), 41);
    wnd->selectFilm(film(second, 20));
    list()->selectionModel()->setCurrentIndex(model()->index(41, 0), QItemSelectionModel::NoUpdate);

    wnd->onCassetteChanged(first, true);
    ASSERT_EQ(wnd->rowCount(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(wnd->rows()[size_t(i)], film(second, i));
    EXPECT_EQ(wnd->getSelectedFilms(), std::vector<CFilm*>{film(second, 20)});
    EXPECT_EQ(list()->currentIndex().row(), 20);
}

TEST_F(FilmListTest, FindFilmSearchesFromStartOrAfterTheSelection) {
    CCassette* c = addCassette(
        catalog, 1, "",
        {{"Abc jedna", 0, 1}, {"Jiny", 0, 1}, {"abc dva", 0, 1}, {"Dalsi", 0, 1}, {"ABC posledni", 0, 1}});
    create();
    const int options = kMatchTitle;

    EXPECT_EQ(wnd->findFilm("abc", options, true), 0);
    EXPECT_EQ(selectedRows(), std::vector<int>{0});
    EXPECT_EQ(wnd->findFilm("abc", options, false), 2);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_EQ(wnd->getSelectedFilms(), std::vector<CFilm*>{film(c, 2)});

    // The last row is found and selected.
    EXPECT_EQ(wnd->findFilm("abc", options, false), 4);
    EXPECT_EQ(selectedRows(), std::vector<int>{4});
    // From the last row nothing is tested: no hit, the selection stays.
    EXPECT_EQ(wnd->findFilm("abc", options, false), -1);
    EXPECT_EQ(selectedRows(), std::vector<int>{4});
    // The walk does not go round to the top.
    EXPECT_EQ(wnd->findFilm("jiny", options, false), -1);
    EXPECT_EQ(wnd->findFilm("jiny", options, true), 1);

    EXPECT_EQ(wnd->findFilm("", options, true), -1);
    EXPECT_EQ(wnd->findFilm(nullptr, options, true), -1);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});

    // Only the start of the title unless the whole title is searched.
    EXPECT_EQ(wnd->findFilm("posledni", options, true), -1);
    EXPECT_EQ(wnd->findFilm("posledni", options | kMatchAnywhere, true), 4);

    // Several rows selected: the search starts after the first of them.
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    EXPECT_EQ(wnd->findFilm("abc", options, false), 2);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
}

// The current row goes with the film selected, so Down after a find goes on below it.
TEST_F(FilmListTest, SelectFilmTakesTheCurrentRowAlongAndScrollsTheFilmIntoView) {
    CCassette cassette;
    cassette.number = 1;
    for (int i = 0; i < 300; ++i)
        cassette.films.append(makeFilm({("film " + std::to_string(i)).c_str(), i, i + 1}));
    CCassette* c = catalog.cassettes.append(cassette);
    create();
    clickRow(1);
    ASSERT_EQ(list()->currentIndex().row(), 1);

    wnd->selectFilm(film(c, 250));
    EXPECT_EQ(selectedRows(), std::vector<int>{250});
    EXPECT_EQ(list()->currentIndex().row(), 250);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(selectedRows(), std::vector<int>{251});
    const QRect shown = list()->visualRect(model()->index(250, 0));
    EXPECT_TRUE(list()->viewport()->rect().contains(shown)) << "the whole row is in view";

    // A film without a row leaves no row selected.
    const CFilm stranger;
    wnd->selectFilm(&stranger);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(wnd->findFilmRow(&stranger), -1);
    EXPECT_EQ(wnd->findFilmRow(nullptr), -1);
}

TEST_F(FilmListTest, DoubleClickAsksTheFrameForTheFilmsCassette) {
    addCassette(catalog, 1, "", {{"a", 0, 1}});
    CCassette* second = addCassette(catalog, 2, "", {{"b", 0, 1}, {"c", 0, 1}});
    create();
    clickHeader(int(FilmColumn::Title));

    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    ASSERT_EQ(frame.received.size(), 1u);
    EXPECT_EQ(frame.received[0].type, RLFW_SEL_KAZ);
    EXPECT_EQ(frame.received[0].wParam, 0);
    EXPECT_EQ(frame.received[0].lParam, second);

    // Below the last row there is no film: the message goes with a null cassette.
    const QPoint below(20, list()->visualRect(model()->index(2, 0)).bottom() + 40);
    ASSERT_LT(below.y(), list()->viewport()->height());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    ASSERT_EQ(frame.received.size(), 2u);
    EXPECT_EQ(frame.received[1].type, RLFW_SEL_KAZ);
    EXPECT_EQ(frame.received[1].lParam, nullptr);
}

// Enter, the keypad's Enter and Space on a row ask for its cassette as the double click does; with no
// row selected nothing is asked.
TEST_F(FilmListTest, EnterOrSpaceOnARowAsksForItsCassette) {
    CCassette* first = addCassette(catalog, 1, "", {{"a", 0, 1}});
    CCassette* second = addCassette(catalog, 2, "", {{"b", 0, 1}, {"c", 0, 1}});
    create();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_TRUE(frame.received.empty());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        CCassette* cassette;
    } cases[] = {{Qt::Key_Return, Qt::NoModifier, 2, second},
                 {Qt::Key_Enter, Qt::KeypadModifier, 0, first},
                 {Qt::Key_Space, Qt::NoModifier, 1, second}};
    for (const auto& c : cases) {
        frame.received.clear();
        clickRow(c.row);
        QTest::keyClick(list(), c.key, c.modifiers);
        ASSERT_EQ(frame.received.size(), 1u) << c.row;
        EXPECT_EQ(frame.received[0].type, RLFW_SEL_KAZ);
        EXPECT_EQ(frame.received[0].lParam, c.cassette) << c.row;
    }
}

TEST_F(FilmListTest, ModelKeepsItsContractThroughEveryChange) {
    std::vector<QString> complaints;
    static std::vector<QString>* sink = nullptr;
    sink = &complaints;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type != QtDebugMsg)
                sink->push_back(message);
        });

    CCassette* a = addCassette(catalog, 1, "A", {{"m", 0, 60}, {"b", 0, 30}});
    CCassette* b = addCassette(catalog, 2, "B", {{"k", 0, 10}, {"a", 0, 90}});
    create();
    {
        QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        for (int column = 0; column < 6; ++column)
            wnd->sortByColumn(column);
        wnd->onCassetteChanged(b, true);
        b->films.append(makeFilm({"new", 0, 1}));
        wnd->onCassetteChanged(b, false);
        wnd->onCassetteChanged(a, false);
        wnd->onCassetteChanged(a, true);
        wnd->fillAll();
        catalog.cassettes.clear();
        wnd->fillAll();
        EXPECT_EQ(wnd->rowCount(), 0);
    }
    qInstallMessageHandler(previous);
    sink = nullptr;
    for (const QString& complaint : complaints)
        ADD_FAILURE() << complaint.toStdString();
}

TEST_F(FilmListTest, ManyCassettesRemovedInARowLeaveTogetherAndTheSelectionStays) {
    std::vector<CCassette*> cassettes;
    for (int c = 0; c < 40; ++c) {
        CCassette cassette;
        cassette.number = c + 1;
        for (int f = 0; f < 3; ++f) {
            // Titles interleave the cassettes once sorted, so each one's rows lie far apart.
            const std::string title = std::string(1, char('a' + f)) + std::to_string(100 + c);
            cassette.films.append(makeFilm({title.c_str(), 0, 60 * (c + 1)}));
        }
        cassettes.push_back(catalog.cassettes.append(cassette));
    }
    create();
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    clickHeader(int(FilmColumn::Title));
    // Films of a kept cassette (1) and of a removed one (2) selected; the current row on a kept film.
    wnd->selectFilm(film(cassettes[1], 2));
    list()->selectionModel()->select(model()->index(wnd->findFilmRow(film(cassettes[2], 0)), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list()->selectionModel()->setCurrentIndex(model()->index(wnd->findFilmRow(film(cassettes[1], 2)), 0),
                                              QItemSelectionModel::NoUpdate);
    std::vector<CFilm*> expected;
    for (CFilm* shown : wnd->rows())
        if (catalog.cassetteOfFilm(shown)->number % 2 == 0)
            expected.push_back(shown);

    // As the panel deletes: each cassette announced, then destroyed.
    for (int c = 0; c < 40; c += 2) {
        wnd->onCassetteChanged(cassettes[size_t(c)], true);
        for (int row = 0; row < model()->rowCount(); ++row)
            EXPECT_NE(model()->index(row, 3).data().toString(),
                      QString::fromLatin1("%1 ").arg(c + 1, 3, 10, QLatin1Char('0')));
        catalog.cassettes.removeAt(catalog.cassettes.indexOf(cassettes[size_t(c)]));
    }
    EXPECT_EQ(wnd->rows(), expected);
    EXPECT_EQ(model()->rowCount(), 60);
    EXPECT_EQ(wnd->getSelectedFilms(), std::vector<CFilm*>{film(cassettes[1], 2)});
    EXPECT_EQ(list()->currentIndex().row(), wnd->findFilmRow(film(cassettes[1], 2)));
}

TEST_F(FilmListTest, OneBlockOfRowsLeavesWithoutAReset) {
    CCassette* a = addCassette(catalog, 1, "", {{"a1", 0, 1}, {"a2", 0, 1}});
    CCassette* b = addCassette(catalog, 2, "", {{"b1", 0, 1}});
    CCassette* c = addCassette(catalog, 3, "", {{"c1", 0, 1}});
    create();
    clickRow(3);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(model(), &QAbstractItemModel::rowsRemoved);
    // One edit of the catalogue that takes out both cassettes.
    wnd->beginChanges();
    wnd->onCassetteChanged(a, true);
    wnd->onCassetteChanged(b, true);
    wnd->endChanges();
    EXPECT_EQ(wnd->rowCount(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 1) << "one removal for the rows of both cassettes";
    EXPECT_EQ(wnd->getSelectedFilms(), std::vector<CFilm*>{film(c, 0)});
}

TEST_F(FilmListTest, ASecondClickOnTheSameHeaderChangesNothing) {
    CCassette* c = addCassette(catalog, 1, "", {{"b", 0, 60}, {"a", 0, 30}, {"c", 0, 90}});
    create();
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    clickHeader(int(FilmColumn::Title));
    ASSERT_EQ(resets.count(), 1);
    clickHeader(int(FilmColumn::Title));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"a", "b", "c"}));

    // A change in between may spoil the order: the next click sorts again.
    film(c, 0)->title.assign("z");
    wnd->onCassetteChanged(c, false);
    clickHeader(int(FilmColumn::Title));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"a", "c", "z"}));
    clickHeader(int(FilmColumn::Length));
    clickHeader(int(FilmColumn::Title));
    EXPECT_EQ(resets.count(), 4);
}

// The title and the cassette's label share what a wide window leaves.
TEST_F(FilmListTest, LongLengthsAndLateTimesFitAndTitleAndCassetteShareTheRest) {
    addCassette(catalog, 7, "Dlouh\xE1 kazeta s dlouh\xFDm n\xE1zvem, kter\xFD se nikam nevejde",
                {{"short", 0, 60}, {"Nejdel\x9A\xED film", 360000, 360000 + 6000000}});
    create();
    const int before = list()->columnWidth(int(FilmColumn::Title));
    const int cassetteBefore = list()->columnWidth(int(FilmColumn::Cassette));
    for (FilmColumn column : {FilmColumn::Length, FilmColumn::Start, FilmColumn::End}) {
        const int c = int(column);
        EXPECT_GE(list()->columnWidth(c), static_cast<QAbstractItemView*>(list())->sizeHintForColumn(c)) << c;
        EXPECT_GE(list()->columnWidth(c), list()->horizontalHeader()->sectionSizeHint(c)) << c;
    }
    EXPECT_EQ(cell(1, int(FilmColumn::Length)), QStringLiteral("100000 min."));
    settings->showHoursMinutes = 1;
    wnd->fillAll();
    EXPECT_GE(list()->columnWidth(int(FilmColumn::Length)),
              static_cast<QAbstractItemView*>(list())->sizeHintForColumn(int(FilmColumn::Length)));

    parent.resize(1600, 500);
    wnd->setGeometry(0, 0, 1600, 500);
    QCoreApplication::processEvents();
    const int grown = list()->columnWidth(int(FilmColumn::Title)) - before;
    const int cassetteGrown = list()->columnWidth(int(FilmColumn::Cassette)) - cassetteBefore;
    EXPECT_GE(grown + cassetteGrown, 500);
    EXPECT_LE(std::abs(grown - cassetteGrown), 2) << grown << " " << cassetteGrown;
    int total = 0;
    for (int column = 0; column < kFilmColumnCount; ++column)
        total += list()->columnWidth(column);
    EXPECT_EQ(total, list()->viewport()->width());
    EXPECT_EQ(list()->horizontalScrollBar()->maximum(), 0);
    // Texts a column may cut show whole as tooltips; numbers need none.
    EXPECT_EQ(model()->index(1, int(FilmColumn::Cassette)).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("007 Dlouhá kazeta s dlouhým názvem, který se nikam nevejde"));
    EXPECT_EQ(model()->index(1, int(FilmColumn::Title)).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("Nejdelší film"));
    EXPECT_FALSE(model()->index(1, int(FilmColumn::Length)).data(Qt::ToolTipRole).isValid());
}

// A list that is not shown takes its rows when it is shown (or asked for them): from the catalogue as it
// is then, holding none of one that went meanwhile, and with the widths its films need.
TEST_F(FilmListTest, AListNotShownTakesItsRowsWhenShown) {
    addCassette(catalog, 1, "", {{"stary", 0, 60}});
    wnd = new CFilmListWnd(&catalog, settings.get(), &frame, &parent);
    auto* view = wnd->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(wnd->rows().size(), 1u) << "asked for, the rows are there before the list is shown";
    {
        // As Open does: the old cassettes live until the list has been refilled.
        CItemList<CCassette> old;
        old.splice(catalog.cassettes);
        addCassette(catalog, 2, "", {{"prvni", 0, 60}, {"druhy", 360000, 2000000000}});
        wnd->fillAll();
        EXPECT_EQ(view->model()->rowCount(), 0) << "no row is left of the films about to go";
    }
    parent.resize(1000, 500);
    wnd->setGeometry(0, 0, 1000, 500);
    parent.show();
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"prvni", "druhy"}));
    EXPECT_EQ(cell(1, int(FilmColumn::End)), QStringLiteral("555555:33:20"));
    EXPECT_GE(view->columnWidth(int(FilmColumn::End)),
              static_cast<QAbstractItemView*>(view)->sizeHintForColumn(int(FilmColumn::End)));
}

TEST_F(FilmListTest, HomeEndAndPagesMoveTheSelectionWithTheCurrentRow) {
    CCassette cassette;
    cassette.number = 1;
    for (int i = 0; i < 200; ++i)
        cassette.films.append(makeFilm({("film " + std::to_string(i)).c_str(), i, i + 1}));
    CCassette* c = catalog.cassettes.append(cassette);
    create();
    list()->setFocus();
    clickRow(5);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row; // -1: somewhere past the row before
    } moves[] = {{Qt::Key_End, Qt::ControlModifier, 199},
                 {Qt::Key_Home, Qt::ControlModifier, 0},
                 {Qt::Key_End, Qt::NoModifier, 199},
                 {Qt::Key_Home, Qt::NoModifier, 0},
                 {Qt::Key_PageDown, Qt::NoModifier, -1}};
    for (const auto& move : moves) {
        QTest::keyClick(list(), move.key, move.modifiers);
        const int row = list()->currentIndex().row();
        if (move.row >= 0)
            EXPECT_EQ(row, move.row) << move.key;
        else
            EXPECT_GT(row, 1);
        EXPECT_EQ(wnd->getSelectedFilms(), std::vector<CFilm*>{film(c, row)}) << move.key;
    }
    // Shift extends the selection from the row where it started.
    const int from = list()->currentIndex().row();
    QTest::keyClick(list(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(list()->currentIndex().row(), 0);
    EXPECT_EQ(wnd->getSelectedFilms().size(), size_t(from + 1));
    QTest::keyClick(list(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(list()->currentIndex().row(), 199);
    EXPECT_EQ(wnd->getSelectedFilms().size(), size_t(200 - from));
}

} // namespace

// A list not shown while cassettes change, shown afterwards, holds the rows of a list shown all along:
// a changed cassette's rows at the end, in the order of the changes, a removed one's gone, none twice.
TEST_F(FilmListTest, AListNotShownDuringChangesEndsAsOneShownAllAlong) {
    CCassette* a = addCassette(catalog, 1, "A", {{"a1", 0, 1}});
    CCassette* b = addCassette(catalog, 2, "B", {{"b1", 0, 1}, {"b2", 0, 1}});
    CCassette* c = addCassette(catalog, 3, "C", {{"c1", 0, 1}});
    addCassette(catalog, 4, "D", {{"d1", 0, 1}});
    CFilmListWnd* hidden = createWithHiddenTwin();
    const auto both = bothLists(hidden);
    // One edit of two cassettes: every "about to change" first, then the edit, then every "changed".
    both([&](CFilmListWnd* w) {
        w->beginChanges();
        w->onCassetteChanged(c, true);
        w->onCassetteChanged(a, true);
    });
    c->films.append(makeFilm({"c2", 0, 1}));
    both([&](CFilmListWnd* w) {
        w->onCassetteChanged(a, false);
        w->onCassetteChanged(c, false);
        w->endChanges();
    });
    // A removal, then a change outside any edit frame.
    both([&](CFilmListWnd* w) { w->onCassetteChanged(b, true); });
    catalog.cassettes.removeAt(1);
    both([&](CFilmListWnd* w) { w->onCassetteChanged(a, true); });
    a->label.assign("A2");
    both([&](CFilmListWnd* w) { w->onCassetteChanged(a, false); });

    const std::vector<std::string> expected{"d1", "c1", "c2", "a1"};
    EXPECT_EQ(shownTitles(), expected);
    hidden->show();
    EXPECT_EQ(shownTitles(hidden), expected);
}

// Rows asked of a list not shown in the middle of an edit are made from the catalogue as it is then, the
// edited cassette at its place; its "changed" afterwards still moves it to the end, once.
TEST_F(FilmListTest, RowsAskedForInsideAnEditOfAListNotShownEndAsOneShownAllAlong) {
    CCassette* a = addCassette(catalog, 1, "A", {{"a1", 0, 1}});
    CCassette* b = addCassette(catalog, 2, "B", {{"b1", 0, 1}});
    addCassette(catalog, 3, "C", {{"c1", 0, 1}});
    CFilmListWnd* hidden = createWithHiddenTwin();
    const auto both = bothLists(hidden);
    both([&](CFilmListWnd* w) {
        w->beginChanges();
        w->onCassetteChanged(a, true);
        w->onCassetteChanged(b, true);
    });
    a->films.append(makeFilm({"a2", 0, 1}));
    catalog.cassettes.removeAt(1);
    // Something reads the hidden list's rows before the edit's "changed" comes.
    EXPECT_EQ(shownTitles(hidden), (std::vector<std::string>{"a1", "a2", "c1"}));
    both([&](CFilmListWnd* w) {
        w->onCassetteChanged(a, false);
        w->endChanges();
    });

    const std::vector<std::string> expected{"c1", "a1", "a2"};
    EXPECT_EQ(shownTitles(), expected);
    hidden->show();
    EXPECT_EQ(shownTitles(hidden), expected);
}
