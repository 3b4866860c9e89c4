// Undo and redo as a user meets them: the "S&eznam" items, Ctrl+Z after a delete, the "*" following the
// history back to the saved state, and New and Open starting a history of their own.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "cassettes/cataloghistory.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

namespace {

// Command ids as frame->action() takes them. The first test checks that the two actions found this
// way are also the first two items of the list menu.
constexpr int kUndo = 40033;
constexpr int kRedo = 40034;

std::vector<int> selectedRows(QTableView* view) {
    std::vector<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no row order, so the rows are sorted to compare equal to an
    // ascending list such as {0, 1, 3}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class UndoTest : public AppTest {
protected:
    // Deletes the given list rows the way a user does. The list needs the focus for the Delete key
    // to reach it, and the answer to the confirmation is set up before the key press, because the
    // modal dialog runs inside that press.
    void deleteRows(const std::vector<int>& rows) {
        selectPanelRows(rows);
        frame->panel()->listCtrl()->setFocus();
        whenModal(acceptDialog);
        press(Qt::Key_Delete);
    }
    // The text without its mnemonic's "&".
    QString text(int id) const { return frame->action(id)->text().remove(QLatin1Char('&')); }
    bool enabled(int id) const { return frame->action(id)->isEnabled(); }
};

TEST_F(UndoTest, TheListMenuStartsWithUndoAndRedoThatNameTheStepAndGreyWithNothingThere) {
    start({writeFile("a.rlo", numbered(4).bytes)});
    QMenu* menu = nullptr;
    for (QAction* top : frame->menuBar()->actions())
        if (top->text() == QStringLiteral("S&eznam"))
            menu = top->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], frame->action(kUndo));
    EXPECT_EQ(items[1], frame->action(kRedo));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], frame->action(40007));
    EXPECT_EQ(frame->action(kUndo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // The comparison includes the order: Ctrl+Y must come first, as QAction::shortcut() returns
    // the first entry.
    EXPECT_EQ(frame->action(kRedo)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));

    // The texts with no step to name: no colon and no step name, just the verb and, after the tab,
    // the shortcut.
    const struct {
        const char* undo;
        const char* redo;
    } nothing = {"Zpět\tCtrl+Z", "Znovu\tCtrl+Y"};
    EXPECT_EQ(text(kUndo), QString::fromUtf8(nothing.undo));
    EXPECT_EQ(text(kRedo), QString::fromUtf8(nothing.redo));
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));

    // Three of the four cassettes go, which gives the "(3)" in the step's name and leaves one
    // cassette, the count that each redo below must reach again.
    deleteRows({0, 2, 3});
    EXPECT_EQ(text(kUndo), QString::fromUtf8("Zpět: Odstranit kazety (3)\tCtrl+Z"));
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(kUndo), QString::fromUtf8(nothing.undo));
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_EQ(text(kRedo), QString::fromUtf8("Znovu: Odstranit kazety (3)\tCtrl+Y"));
    EXPECT_TRUE(enabled(kRedo));

    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cassettes().size(), 1u) << "Ctrl+Shift+Z redoes";
    // Undone once more so that Ctrl+Y has a step to redo; without this the count would already be
    // 1 from the redo before it.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cassettes().size(), 1u) << "and so does Ctrl+Y";

    // The cassette dialog's OK, with its number in the name.
    selectPanelRows({0});
    answerCassetteDialog(QStringLiteral("Jiná"), {});
    press(Qt::Key_Return);
    // Rows 0, 2 and 3 were deleted, so the cassette edited here is number 2, shown padded to three
    // digits.
    EXPECT_EQ(text(kUndo), QString::fromUtf8("Zpět: Změnit kazetu 002\tCtrl+Z"));
    // Still there while "Filmy" is shown, where add, change and remove are greyed.
    showTab(1);
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_FALSE(enabled(40009));
}

TEST_F(UndoTest, CtrlZAfterDeletingThreeBringsThemBackAtTheirRowsSelectedWithTheirFilms) {
    start({writeFile("a.rlo", numbered(5).bytes)});
    const std::vector<CCassette*> before = cassettes();
    const size_t filmCount = filmRows().size();
    deleteRows({0, 1, 3});
    ASSERT_EQ(panelRows().size(), 2u);
    // In this catalogue the cassette at row i holds i + 1 films, so deleting rows 0, 1 and 3 takes
    // 1 + 2 + 4 = 7 films off the list.
    ASSERT_EQ(filmRows().size(), filmCount - 1 - 2 - 4);
    // Drops the messages sent by the deletion, so that the count of three below covers the undo
    // alone.
    spy->changes.clear();

    press(Qt::Key_Z, Qt::ControlModifier);
    // These are pointers, so the undo must put the same cassette objects back in their old order;
    // equal copies at other addresses would fail.
    EXPECT_EQ(cassettes(), before);
    EXPECT_EQ(panelRows(), before);
    EXPECT_EQ(selectedRows(frame->panel()->listCtrl()), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(frame->panel()->getSelectedCassettes(),
              (std::vector<CCassette*>{before[0], before[1], before[3]}));
    EXPECT_EQ(panelCell(3, 1), QStringLiteral("Kazeta 4"));
    EXPECT_EQ(filmRows().size(), filmCount);
    // Each came back reported with 0, in the catalogue by then.
    ASSERT_EQ(spy->changes.size(), 3u);
    for (const ChangeMessage& change : spy->changes) {
        EXPECT_EQ(change.wParam, 0);
        EXPECT_TRUE(change.inCatalog);
    }
}

TEST_F(UndoTest, UndoingBackToTheSavedStateClearsTheMarkAndClosingAsksNothing) {
    const std::string path = writeFile("a.rlo", numbered(4).bytes);
    start({path});
    deleteRows({1});
    EXPECT_TRUE(title().endsWith(QLatin1Char('*')));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(title().endsWith(QLatin1Char('*'))) << "back to what Open read";
    EXPECT_FALSE(frame->isModified());
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(title().endsWith(QLatin1Char('*')));

    // Saving moves the clean point but keeps the history. In steps applied: saved at 1, the next
    // delete makes 2, undo returns to 1 (clean), another undo gives 0 (modified), and redo reaches
    // 1 again.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(title().endsWith(QLatin1Char('*')));
    deleteRows({0});
    EXPECT_TRUE(frame->isModified());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(frame->isModified()) << "back to what Save wrote";
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(frame->isModified()) << "before the save is not the file either";
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(frame->isModified());
    EXPECT_EQ(title(), QStringLiteral("Ralo 3: ") + QString::fromStdString(path));

    // Set only now, with the history back at the saved step, so a save question on closing would
    // fail the test.
    failOnAnyDialog();
    EXPECT_TRUE(frame->close()) << "Konec asks nothing";
}

TEST_F(UndoTest, NewAndOpenStartWithAnEmptyHistory) {
    const std::string other = writeFile("b.rlo", numbered(2).bytes);
    start({writeFile("a.rlo", numbered(3).bytes)});
    deleteRows({0});
    ASSERT_TRUE(enabled(kUndo));
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); }); // the save question
    frame->action(40001)->trigger();                                    // Nový
    EXPECT_TRUE(cassettes().empty());
    EXPECT_FALSE(enabled(kUndo));
    // A greyed Undo alone would also fit a history whose steps were all undone; a count of 0 shows
    // that no redoable step is left either.
    EXPECT_EQ(frame->catalogHistory()->stack().count(), 0);
    EXPECT_FALSE(frame->isModified());

    CItemList<CCassette> fresh;
    fresh.append(CCassette(1, TextBytes("nova"), 240));
    // Goes straight to the history instead of through the dialog; the step must still name itself
    // after the cassette's number, 1 shown as 001.
    frame->catalogHistory()->addCassettes(fresh);
    EXPECT_EQ(text(kUndo), QString::fromUtf8("Zpět: Přidat kazetu 001\tCtrl+Z"));
    // A step named after a file keeps its "&" as a letter, not a mnemonic.
    CItemList<CCassette> imported;
    imported.append(CCassette(2, TextBytes("import"), 240));
    frame->catalogHistory()->replaceCassettes({}, imported, QStringLiteral("Import R&B.csv"));
    // Reads the action's raw text, since text() strips each "&": "R&&B" and an unescaped "R&B"
    // would both come out as "RB".
    EXPECT_EQ(frame->action(kUndo)->text(), QString::fromUtf8("&Zpět: Import R&&B.csv\tCtrl+Z"));
    // The two steps above are unsaved, so Open first asks about saving and then for a file; the
    // answers are set up in that order.
    whenModal([](QWidget* box) { clickButton(box, QMessageBox::No); });
    answerFileDialog(other);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(cassettes().size(), 2u);
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));
    EXPECT_EQ(frame->catalogHistory()->stack().count(), 0);
    // The catalogue just opened must count as unmodified, so closing it has nothing to ask.
    failOnAnyDialog();
    EXPECT_TRUE(frame->close());
}
