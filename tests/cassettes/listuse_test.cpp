// The cassette panel and its dialogs as a user meets them: deleting many cassettes with the film list
// beside it, the keyboard, double clicks, columns that fit their values, remembered widths and
// accessible names.
#include "cassettes/cassettedlg.h"
#include "cassettes/cassetteform.h"
#include "cassettes/cassettepanel.h"
#include "cassettes/cassetterows.h"
#include "cassettes/filmdlg.h"
#include "cassettes/finddlg.h"
#include "films/filmlistwnd.h"
#include "films/filmrowmodel.h"
#include "platform/cp1250.h"
#include "tests/cassettes/cassettefixture.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

// Stands in for the frame: hands every KL_KAZ_CHANGED to a real film list, after checking that no film
// row points at a film whose cassette has left the catalogue.
class FilmFrame : public QObject {
public:
    explicit FilmFrame(CCatalog* catalog) : catalog(catalog) {}

    bool event(QEvent* e) override {
        // Anything but the catalogue message goes on to QObject. The static_cast below checks
        // nothing, so it relies on this test of the event type.
        if (e->type() != KL_KAZ_CHANGED)
            return QObject::event(e);
        const auto* m = static_cast<WindowMessageEvent*>(e);
        // Looked up before the film list reacts, so the flag tells whether the cassette was still
        // in the catalogue when its message arrived.
        messages.push_back({m->wParam, m->lParam, catalog->cassettes.indexOf(m->lParam) >= 0});
        const QCursor* cursor = QApplication::overrideCursor();
        // Once false it stays false, so a single message handled without the wait cursor shows at
        // the end. With no messages at all it stays true, so a test has to check the number of
        // messages as well.
        waitCursor = waitCursor && cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        const auto* model = qobject_cast<FilmRowModel*>(films->listCtrl()->model());
        // Counted before onCassetteChanged below, while the list still holds the rows it had when
        // the message came. A null entry is passed over: it points at no film.
        for (const CFilm* film : model->films())
            if (film != nullptr && catalog->cassetteOfFilm(film) == nullptr)
                ++rowsOfDestroyedFilms;
        films->onCassetteChanged(m->lParam, m->wParam != 0);
        return true;
    }

    struct Message {
        int wParam;
        // Kept after the cassette may have been deleted, so tests compare the address and must not
        // follow it.
        CCassette* cassette;
        bool inCatalog;
    };
    CCatalog* catalog;
    // Set by create(). event() uses it without a null check, so it has to be set before the first
    // KL_KAZ_CHANGED is delivered.
    CFilmListWnd* films = nullptr;
    std::vector<Message> messages;
    int rowsOfDestroyedFilms = 0;
    bool waitCursor = true; // shown while every message was handled
};

// The width the view's delegate asks for the cells of the column, over every row in view.
int cellsNeed(const QTableView* view, int column) {
    // QTableView overrides sizeHintForColumn as protected, while QAbstractItemView declares it
    // public. The cast makes the call compile, and the virtual call still reaches the table's
    // version.
    return static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
}

// Puts a cassette panel and a film list over one catalogue, with FilmFrame passing the panel's
// messages on to the film list. A test adds its cassettes first, then calls create(), and only
// after that may it use list, panel or films.
class ListUseTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Column widths outlive the panel they were dragged in, so one left by another test would
        // change the widths measured here.
        QSettings().clear();
    }
    void TearDown() override {
        QSettings().clear();
        WidgetTest::TearDown();
    }

    void create(int width = 700) {
        panel = new CCassettePanel(&catalog, settings.get(), &frame, &host);
        films = new CFilmListWnd(&catalog, settings.get(), &frame, &host);
        frame.films = films;
        // As the frame does: the film list takes a whole edit's messages before its rows change.
        QObject::connect(panel->catalogHistory(), &CatalogHistory::editStarting, films,
                         &CFilmListWnd::beginChanges);
        // Pairs with beginChanges above: the film list drops its removed rows when the edit
        // finishes, so a test can count them as soon as the delete call returns.
        QObject::connect(panel->catalogHistory(), &CatalogHistory::editFinished, films,
                         &CFilmListWnd::endChanges);
        panel->show();
        host.resize(width, 500);
        // The host has no layout, so the panel has to be sized by hand together with it. The film
        // list is built but not shown.
        panel->setGeometry(0, 0, width, 500);
        host.show();
        // Key presses and setFocus depend on an active window, so the tests cannot start typing
        // before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        list = panel->listCtrl();
        // The tester checks the model each time it signals a change. In Fatal mode a wrong row
        // count or a badly announced removal ends the run at the place where it happens.
        panelTester = std::make_unique<QAbstractItemModelTester>(
            list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        filmTester = std::make_unique<QAbstractItemModelTester>(
            films->listCtrl()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Clicks the middle of the row's cell in column 1. The row has to be scrolled into view,
    // because the rectangle of a hidden row lies outside the viewport.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualRect(list->model()->index(row, 1)).center());
    }

    // Returns the raw code page 1250 bytes in the order of the rows. Each row is followed without
    // a null check, so call it between edits and not during one.
    std::vector<std::string> filmTitles() {
        std::vector<std::string> titles;
        for (const CFilm* film : films->rows())
            titles.emplace_back(film->title.data());
        return titles;
    }

    // Every cassette with two films whose titles sort apart from the catalogue order.
    void addFive() {
        // Cassette 1 gets m and c, 2 gets z and a, 3 gets k and e, 4 gets b and y, 5 gets \xE8 and
        // d. Sorted by title, the films of one cassette are therefore scattered among the others.
        const char* const titles[][2] = {{"m", "c"}, {"z", "a"}, {"k", "e"}, {"b", "y"}, {"\xE8", "d"}};
        for (int i = 0; i < 5; ++i)
            addCassette(catalog, i + 1, "x", 240, {{titles[i][0], 0, 60}, {titles[i][1], 60, 120}});
    }

    TestSettings settings;
    CCatalog catalog;
    FilmFrame frame{&catalog};
    // Members are destroyed from the last to the first: the model testers go before the host, and
    // the host takes the panel and film list with it while the settings, catalogue and frame they
    // were given still exist.
    QWidget host;
    CCassettePanel* panel = nullptr; // children of host
    CFilmListWnd* films = nullptr;
    QTableView* list = nullptr;
    std::unique_ptr<QAbstractItemModelTester> panelTester;
    std::unique_ptr<QAbstractItemModelTester> filmTester;
};

} // namespace

TEST_F(ListUseTest, DeletingThreeOfFiveKeepsTheFilmRowsRightAndInTheirOrder) {
    addFive();
    create();
    films->sortByColumn(int(FilmColumn::Title));
    // \xE8 is č in code page 1250. It is expected after z and not after c, so the order is that of
    // the byte values and not of the Czech alphabet.
    ASSERT_EQ(filmTitles(), (std::vector<std::string>{"a", "b", "c", "d", "e", "k", "m", "y", "z", "\xE8"}));
    std::vector<CCassette*> all;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        all.push_back(node->item);

    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    clickRow(4, Qt::ControlModifier);
    // The answer has to be queued first, because the delete call does not return until its modal
    // question has been answered.
    whenModal(acceptDialog);
    panel->onDeleteCassette();

    ASSERT_EQ(frame.messages.size(), 3u);
    const CCassette* expected[] = {all[0], all[2], all[4]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.messages[i].wParam, 1);
        EXPECT_EQ(frame.messages[i].cassette, expected[i]);
        // The message has to come while the cassette is still in the catalogue, so that the film
        // list can match its rows to it before they go.
        EXPECT_TRUE(frame.messages[i].inCatalog) << i;
    }
    EXPECT_EQ(frame.rowsOfDestroyedFilms, 0);
    // Cassettes 2 and 4 are left, their films in the order of the sort.
    const std::vector<std::string> left = {"a", "b", "y", "z"};
    EXPECT_EQ(filmTitles(), left);
    EXPECT_EQ(films->listCtrl()->model()->rowCount(), 4);
    // Row 0 is film a, which belongs to cassette 2: the cell shows the number padded to three
    // digits and then the label.
    EXPECT_EQ(films->listCtrl()->model()->index(0, 3).data().toString(), QStringLiteral("002 x"));
    // All films here last 60 seconds. Sorting by another column in between makes the next title
    // sort a real change of column.
    films->sortByColumn(int(FilmColumn::Length));
    films->sortByColumn(int(FilmColumn::Title));
    EXPECT_EQ(filmTitles(), left) << "a sort after the change keeps the order of the unchanged rows";
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_TRUE(panel->getSelectedCassettes().empty());
}

TEST_F(ListUseTest, DeletingEveryCassetteEmptiesBothLists) {
    addFive();
    create();
    films->sortByColumn(int(FilmColumn::Genre));
    list->setFocus();
    list->selectAll();
    whenModal(acceptDialog);
    panel->onDeleteCassette();
    ASSERT_EQ(frame.messages.size(), 5u);
    for (const FilmFrame::Message& message : frame.messages) {
        EXPECT_EQ(message.wParam, 1);
        EXPECT_TRUE(message.inCatalog);
    }
    EXPECT_EQ(frame.rowsOfDestroyedFilms, 0);
    EXPECT_TRUE(frame.waitCursor);
    // Override cursors form a stack for the whole application, so one set without its matching
    // restore would still be found here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and gone afterwards";
    EXPECT_EQ(catalog.cassettes.itemCount, 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(films->rows().empty());
    EXPECT_EQ(films->listCtrl()->model()->rowCount(), 0);
    // The detail pane must let go of the deleted cassette, or it would keep a pointer to freed
    // memory.
    EXPECT_EQ(panel->detail()->cassette(), nullptr);
}

TEST_F(ListUseTest, TheFilmRowsLeaveTogetherWhenTheEditEnds) {
    addFive();
    create();
    films->sortByColumn(int(FilmColumn::Title));
    const auto* model = qobject_cast<FilmRowModel*>(films->listCtrl()->model());
    // The spies start after the sort, so they count just what the deletion signals.
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    list->selectAll();
    // All five cassettes are selected but two are named: the 6 rows left of 10 show that the
    // argument decides and not the selection.
    panel->deleteCassettes({1, 3});
    // Nothing else runs: the rows are gone when the edit returns, one removal for each of the two
    // blocks they form after the sort, not one for each cassette's.
    EXPECT_EQ(films->listCtrl()->model()->rowCount(), 6);
    EXPECT_EQ(std::count(model->films().begin(), model->films().end(), nullptr), 0);
    EXPECT_EQ(removals.count(), 2);
    // A model reset would make the view lose its selection and current row, so the rows have to
    // leave through proper removals.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(frame.rowsOfDestroyedFilms, 0);
}

TEST_F(ListUseTest, KeysMoveTheCurrentRowAndTheSelectionTogether) {
    // Sixty rows are more than the 500 pixel high view can show, so Page Down has somewhere to
    // stop before the end.
    for (int i = 1; i <= 60; ++i)
        addCassette(catalog, i, ("kazeta " + std::to_string(i)).c_str(), 240);
    create();
    list->setFocus();
    clickRow(3);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool last; // else the first row
    } ends[] = {{Qt::Key_End, Qt::NoModifier, true},
                {Qt::Key_Home, Qt::NoModifier, false},
                {Qt::Key_End, Qt::ControlModifier, true},
                {Qt::Key_Home, Qt::ControlModifier, false}};
    // End and Home take turns, starting from row 3, so each key has to move the row and none can
    // pass by leaving it where it was.
    for (const auto& c : ends) {
        QTest::keyClick(list, c.key, c.modifiers);
        const int row = c.last ? 59 : 0;
        EXPECT_EQ(list->currentIndex().row(), row) << c.key;
        EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{catalog.cassettes.getAt(row)})
            << c.key;
        EXPECT_EQ(panel->detail()->cassette(), catalog.cassettes.getAt(row)) << c.key;
    }
    QTest::keyClick(list, Qt::Key_PageDown);
    const int down = list->currentIndex().row();
    // The row a page ends on depends on the font and the height of the view, so the test asks just
    // for more than one step down.
    EXPECT_GT(down, 1);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{catalog.cassettes.getAt(down)});
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(panel->getSelectedCassettes(), std::vector<CCassette*>{catalog.cassettes.getAt(0)});

    // In the film list too.
    films->show();
    panel->hide();
    // A hidden widget cannot take the focus, and create() shows only the panel, so the film list
    // had to be shown first.
    films->listCtrl()->setFocus();
    QTest::keyClick(films->listCtrl(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(films->getSelectedFilms().empty()) << "no films in this catalogue";
}

TEST_F(ListUseTest, CtrlEndThenEnterOpensTheLastCassette) {
    for (int i = 1; i <= 40; ++i)
        addCassette(catalog, i, "k", 240);
    create();
    // The frame's accelerator for command 40008.
    auto* change = new QAction(&host);
    change->setShortcut(QKeySequence(Qt::Key_Return));
    host.addAction(change);
    QObject::connect(change, &QAction::triggered, panel, &CCassettePanel::onChangeCassette);

    QString number;
    // The dialog is read and then rejected, so the cassette stays as it was. The lambda holds
    // number by reference and runs inside the Return key press below.
    whenModal([&](QWidget* dialog) {
        number = findControl<QLineEdit>(dialog, 1007)->text();
        rejectDialog(dialog);
    });
    list->setFocus();
    // Starts on cassette 3, so a Return that still acted on the clicked row would give 003 and not
    // 040.
    clickRow(2);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(number, QStringLiteral("040"));
}

TEST_F(ListUseTest, ADoubleClickOnACassetteOpensItsChangeDialog) {
    addCassette(catalog, 1, "a", 240);
    addCassette(catalog, 2, "b", 240, {{"F", 0, 60}});
    create();
    QString label;
    whenModal([&](QWidget* dialog) {
        label = findControl<QLineEdit>(dialog, 1008)->text();
        rejectDialog(dialog);
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualRect(list->model()->index(1, 1)).center());
    EXPECT_EQ(label, QStringLiteral("b"));
    // The dialog was rejected, so no change may be announced to the frame.
    EXPECT_TRUE(frame.messages.empty());

    // Below the last row there is no cassette: nothing opens.
    whenModal(rejectDialog);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(20, list->visualRect(list->model()->index(1, 1)).bottom() + 30));
    // The queued answer was not used, which proves that no dialog opened. It is then cleared so
    // that it cannot answer a later one.
    EXPECT_EQ(pendingModalAnswers(), 1);
    clearModalAnswers();
}

TEST_F(ListUseTest, NumbersAndFreeTimesFitTheirCellsAndTheLabelTakesTheRest) {
    addCassette(catalog, 1000, "a", 240);
    // 240 minutes of film on a 38 minute tape leave 38 - 240 = -202 minutes, and the minus sign
    // makes a wide cell. The number 1000 above likewise has one digit more than the usual three.
    addCassette(catalog, -5, "b", 38, {{"film", 0, 240 * 60}});
    create(600);
    ASSERT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("1000"));
    ASSERT_EQ(list->model()->index(1, 2).data().toString(), QStringLiteral("-202 min."));
    const QFontMetrics metrics = list->fontMetrics();
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        // The delegate's own measure of every row's cell, and the header's.
        EXPECT_GE(list->columnWidth(column), cellsNeed(list, column));
        EXPECT_GE(list->columnWidth(column), list->horizontalHeader()->sectionSizeHint(column));
    }
    // Measured from the font itself, so the check does not rest on the delegate's own size hint
    // alone.
    EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("1000")) + 6);
    EXPECT_GE(list->columnWidth(2), metrics.horizontalAdvance(QStringLiteral("-202 min.")) + 6);
    EXPECT_GE(list->columnWidth(0), 30);
    EXPECT_GE(list->columnWidth(2), 60);

    const int narrow = list->columnWidth(1);
    host.resize(1200, 500);
    panel->setGeometry(0, 0, 1200, 500);
    QCoreApplication::processEvents();
    // The host grows by 600 pixels and the label column has to take at least 500 of them. The sum
    // below then proves that the three columns fill the viewport exactly.
    EXPECT_GE(list->columnWidth(1), narrow + 500);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // The whole label as a tooltip, for a label its column cuts short.
    EXPECT_EQ(list->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("a"));

    // Hours and minutes: the free time column still fits.
    settings.get()->showHoursMinutes = 1;
    // The setting is written straight into the structure, which tells nobody, so the panel is
    // filled again to show it.
    panel->fillAll();
    EXPECT_GE(list->columnWidth(2), cellsNeed(list, 2));

    // Another font: the columns are measured again.
    QFont big = list->font();
    big.setPointSize(big.pointSize() * 3);
    list->setFont(big);
    for (int column = 0; column < 3; ++column) {
        EXPECT_GE(list->columnWidth(column), cellsNeed(list, column)) << column;
        EXPECT_GE(list->columnWidth(column), list->horizontalHeader()->sectionSizeHint(column)) << column;
    }
    EXPECT_GE(list->verticalHeader()->defaultSectionSize(), QFontMetrics(big).height());
}

TEST_F(ListUseTest, WidthsTheUserDragsComeBackInANewPanel) {
    addCassette(catalog, 1, "a", 240);
    create();
    list->horizontalHeader()->resizeSection(2, 150);
    QTableView* filmView = films->listCtrl();
    filmView->horizontalHeader()->resizeSection(int(FilmColumn::Genre), 170);

    CCatalog other;
    // Declared after the catalogue, so the panels and film list it owns are destroyed while that
    // catalogue still exists.
    QWidget secondHost;
    // An empty catalogue and no settings: the 150 pixels can come only from the remembered width.
    auto* second = new CCassettePanel(&other, nullptr, &frame, &secondHost);
    EXPECT_EQ(second->listCtrl()->columnWidth(2), 150);
    EXPECT_LT(second->listCtrl()->columnWidth(0), 150) << "only the column the user dragged";
    auto* secondFilms = new CFilmListWnd(&other, nullptr, &frame, &secondHost);
    EXPECT_EQ(secondFilms->listCtrl()->columnWidth(int(FilmColumn::Genre)), 170);

    // A width below what the values need comes back as their width.
    list->horizontalHeader()->resizeSection(0, 5);
    // Uses the first catalogue again, so column 0 has a number to measure against the 5 pixels
    // dragged above.
    auto* third = new CCassettePanel(&catalog, nullptr, &frame, &secondHost);
    EXPECT_GE(third->listCtrl()->columnWidth(0), cellsNeed(third->listCtrl(), 0));
}

namespace {

// Every control the keyboard reaches has a name a screen reader can say.
void expectNamedControls(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Passed over are widgets that take no focus, those that hand it to a proxy, and those
        // that would stay hidden when root is shown.
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() != nullptr ||
            !widget->isVisibleTo(root))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " control " << controlId(widget) << " in "
            << root->metaObject()->className();
    }
}

QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

TEST_F(ListUseTest, EveryControlOfThePanelAndItsDialogsHasAName) {
    addCassette(catalog, 1, "a", 240, {{"F", 0, 60}});
    create();
    expectNamedControls(panel);
    EXPECT_EQ(accessibleName(findControl<QWidget>(panel->detail(), 1007)), QString::fromUtf8("Číslo kazety"));
    EXPECT_EQ(accessibleName(findControl<QWidget>(panel->detail(), 1008)), QString::fromUtf8("Název"));
    EXPECT_EQ(accessibleName(findControl<QWidget>(panel->detail(), 1009)), QString::fromUtf8("Délka"));

    // Opened with show() and not as modal dialogs, so the test goes on at once and needs no queued
    // answer.
    CCassetteDlg cassetteDialog(settings.get(), &host);
    cassetteDialog.show();
    expectNamedControls(&cassetteDialog);

    CFilmDlg filmDialog(settings.get(), &host);
    CFilm film;
    filmDialog.setFilm(&film);
    filmDialog.show();
    expectNamedControls(&filmDialog);
    const struct {
        int id;
        const char* name;
    } names[] = {{1014, "Začátek"}, {1015, "Titul"}, {1016, "Konec"}, {1017, "Druh"}};
    for (const auto& n : names)
        EXPECT_EQ(accessibleName(findControl<QWidget>(&filmDialog, n.id)), QString::fromUtf8(n.name)) << n.id;

    CFindDlg findDialog(&host);
    findDialog.show();
    expectNamedControls(&findDialog);
}

TEST_F(ListUseTest, ASecondSortOfTheCassettesByTheSameColumnChangesNothing) {
    addCassette(catalog, 2, "b", 240);
    addCassette(catalog, 1, "a", 240);
    create();
    QSignalSpy moves(list->model(), &QAbstractItemModel::layoutChanged);
    panel->sortByColumn(int(CassetteColumn::Number));
    panel->sortByColumn(int(CassetteColumn::Number));
    // The first sort turns b, a into a, b and signals one layout change. The second finds the
    // order already right and must signal nothing.
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("a"));

    // A changed cassette may no longer fit the order: the next sort puts it in place.
    clickRow(0);
    whenModal([](QWidget* dialog) {
        auto* number = findControl<QLineEdit>(dialog, 1007);
        number->setText(QStringLiteral("9"));
        acceptDialog(dialog);
    });
    panel->onChangeCassette();
    // Cassette 1 is now number 9 but still stands in row 0: a change does not move the row. The
    // next sort by the same column must therefore really run, and it puts cassette 2 first.
    ASSERT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("009"));
    panel->sortByColumn(int(CassetteColumn::Number));
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("b"));
}
