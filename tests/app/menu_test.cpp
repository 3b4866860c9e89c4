// The commands the menus and the toolbar offer, with their ids and keys.
#include "tests/app/appfixture.h"

#include "platform/controlid.h"
#include "tests/support/mnemonics.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

// Checks the command surface of the main window against literal tables: ids, texts, shortcuts,
// tool tips, mnemonics and the sort menu. Most tests look an action up by its id or walk the
// actions of a bar or menu, then compare what they find in display order. The sort test also
// triggers items and follows the result into the list and its header, refreshing the menu before
// each reading because its items depend on the tab shown.
TEST_F(AppTest, MenuItemsCarryTheirCommandIdsAndKeys) {
    start();
    struct Item {
        int id;
        const char* menu;
        // The part after the tab is only the key as displayed in the menu. The shortcut that
        // really works is the separate field below, and the two can differ: 40008 shows Enter
        // while its first shortcut is Return.
        const char* text;
        const char* key; // portable text of the shortcut, "" for none
    } items[] = {
        {40001, "&Soubor", "&Nový", ""},
        {40002, "&Soubor", "&Otevřít\tCtrl+O", "Ctrl+O"},
        {40003, "&Soubor", "&Uložit\tCtrl+S", "Ctrl+S"},
        {40004, "&Soubor", "Uložit j&ako...", ""},
        {40020, "&Soubor", "&Export...", ""},
        {40021, "&Soubor", "Ko&pírovat\tCtrl+C", "Ctrl+C"},
        {40005, "&Soubor", "&Tisk seznamu filmů...\tCtrl+P", "Ctrl+P"},
        {40015, "&Soubor", "T&isk štítků...", ""},
        {40030, "&Soubor", "Náhle&d tisku seznamu...", ""},
        {40031, "&Soubor", "Náhled tisku &štítků...", ""},
        {40010, "&Soubor", "Na&stavení...", ""},
        {57665, "&Soubor", "&Konec", ""},
        {40007, "S&eznam", "&Přidat...\tIns", "Ins"},
        {40008, "S&eznam", "Z&měnit...\tEnter", "Return"},
        {40009, "S&eznam", "&Odstranit\tDel", "Del"},
        {40016, "&Hledej", "&Najdi...\tF7", "F7"},
        {40017, "&Hledej", "N&ajdi další\tF3", "F3"},
        {40032, "Hel&p", "&Nápověda\tF1", "F1"},
        {40006, "Hel&p", "&O programu...", ""},
    };
    for (const Item& item : items) {
        QAction* action = frame->action(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.text)) << item.id;
        // The portable form does not depend on the language of the desktop, so the expected keys
        // can be plain literals. An action without a shortcut gives an empty string.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(item.key))
            << item.id;
        // The menu is found through the action's parent, so an action owned by the frame and
        // merely added to a menu would fail here.
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr) << item.id;
        EXPECT_EQ(menu->title(), QString::fromUtf8(item.menu)) << item.id;
    }
    EXPECT_EQ(frame->action(40008)->shortcuts().size(), 2); // Return and the keypad's Enter

    // The top-level menus in order, in one bar; a separator puts Help at the bar's right end.
    QStringList titles;
    QMenuBar* bar = frame->menuBar();
    for (QAction* menu : bar->actions())
        titles << (menu->isSeparator() ? QStringLiteral("|") : menu->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Soubor"), QStringLiteral("S&eznam"),
                                   QStringLiteral("&Hledej"), QStringLiteral("|"), QStringLiteral("Hel&p")}));
    // The separator counts as an entry: index 2 is Hledej, 3 the separator and 4 Help.
    const QList<QAction*> menus = bar->actions();
    const QRect find = bar->actionGeometry(menus.at(2));
    const QRect help = bar->actionGeometry(menus.at(4));
    // The gap must be wider than the Hledej title itself. If that title is 60 pixels wide and ends
    // at 150, Help has to start beyond 210.
    EXPECT_GT(help.left(), find.right() + find.width()) << "Help is not apart at the right";
    // Help may end short of the bar's right edge by about its own width at most, which leaves room
    // for margins of the style.
    EXPECT_GE(help.right(), bar->width() - help.width());
    // A desktop's global menu would take the bar out of the window.
    EXPECT_FALSE(bar->isNativeMenuBar());
}

TEST_F(AppTest, HelpMenuOpensFromTheKeyboard) {
    start();
    // The letter comes from the title "Hel&p", so moving the ampersand there means changing this
    // key too.
    press(Qt::Key_P, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "Alt+P opened no menu";
    EXPECT_EQ(popup->title(), QStringLiteral("Hel&p"));
    // An open popup grabs the input, so it is closed before the test ends.
    popup->close();
}

TEST_F(AppTest, ToolbarSitsInTheTabRowWithSevenButtonsAndTheirTips) {
    start();
    EXPECT_EQ(frame->tabWidget()->cornerWidget(Qt::TopRightCorner), frame->toolBarWidget());
    // Each button becomes its id and tip in one string and each separator a bar, so a single
    // comparison covers order, grouping, ids and tips.
    QStringList order;
    for (QAction* action : frame->toolBarWidget()->actions()) {
        if (action->isSeparator()) {
            order << QStringLiteral("|");
            // Separators have no icon and must not reach the icon check below.
            continue;
        }
        order << QString::number(controlId(action)) + QLatin1Char(' ') + action->toolTip();
        EXPECT_FALSE(action->icon().isNull()) << controlId(action);
    }
    EXPECT_EQ(order, (QStringList{
                         QString::fromUtf8("40001 Nový seznam"), QString::fromUtf8("40002 Otevřít seznam"),
                         QString::fromUtf8("40003 Uložit seznam"), QString::fromUtf8("40004 Uložit jako..."),
                         QStringLiteral("|"), QStringLiteral("40005 Tisk"), QStringLiteral("40020 Export"),
                         QStringLiteral("|"), QString::fromUtf8("40021 Kopírovat")}));
    EXPECT_EQ(controlId(frame->tabWidget()), 201);
    EXPECT_EQ(controlId(frame->panel()), 108);
    EXPECT_EQ(controlId(frame->films()), 1000);
}

// Alt and one letter reach every menu and, in it, every item that has a letter, each its own.
TEST_F(AppTest, MnemonicsAreUniqueInTheBarAndInEveryMenu) {
    start();
    const QList<QAction*> menus = frame->menuBar()->actions();
    expectUniqueMnemonics(menus, QStringLiteral("menu bar"));
    int items = 0;
    for (const QAction* menu : menus) {
        // The separator in the menu bar has no menu behind it.
        if (menu->menu() == nullptr)
            continue;
        // Letters need to be unique only within one menu, so the same letter may appear again in
        // another.
        expectUniqueMnemonics(menu->menu()->actions(), menu->text());
        for (const QAction* item : menu->menu()->actions())
            items += item->isSeparator() ? 0 : 1;
    }
    // Guards against menus that are empty or not yet filled, over which the uniqueness checks
    // would pass without testing anything.
    EXPECT_GT(items, 15);
    EXPECT_EQ(frame->action(40001)->text(), QString::fromUtf8("&Nový"));
    EXPECT_EQ(frame->action(40010)->text(), QString::fromUtf8("Na&stavení..."));
}

// "Seznam > Řadit podle" sorts the list shown by any of its columns, the one sorted by ticked; the header
// shows the same column's sort indicator.
TEST_F(AppTest, SortByMenuOffersTheColumnsOfTheListShown) {
    start();
    QMenu* menu = frame->sortMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8("&Řadit podle"));
    auto items = [&] {
        // Sends the signal a real opening would send, so the menu is brought up to date without a
        // popup on the screen. A ticked item gets a star in front of its text.
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (const QAction* item : menu->actions())
            texts << (item->isChecked() ? QStringLiteral("*") : QString()) + item->text();
        return texts;
    };
    // No star is expected here: the cassette list starts with no column ticked, unlike the film
    // list below.
    EXPECT_EQ(items(), (QStringList{QString::fromUtf8("&Číslo"), QStringLiteral("&Kazeta"),
                                    QStringLiteral("&Volno")}));
    expectUniqueMnemonics(menu->actions(), menu->title());
    // An item's position in the menu equals its column number, so the third item sorts by column
    // 2.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(frame->panel()->sortedBy(), 2);
    QHeaderView* header = frame->panel()->listCtrl()->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(items().at(2), QStringLiteral("*&Volno"));

    showTab(1);
    const QStringList films = items();
    // Stops the test before the index 3 below could run past the end of a shorter list.
    ASSERT_EQ(films.size(), 6);
    EXPECT_TRUE(films.at(3).startsWith(QLatin1Char('*'))) << "catalogue order is the kazeta column's";
    expectUniqueMnemonics(menu->actions(), menu->title());
    // The menu now holds the film columns because items() was called after the tab changed.
    // Without that call this would trigger an entry left from the cassette list.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(frame->films()->sortedBy(), 0);
    EXPECT_EQ(frame->films()->listCtrl()->horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_TRUE(items().at(0).startsWith(QLatin1Char('*')));
    // A header click ticks its column too.
    frame->films()->sortByColumn(1);
    // Column 0 was the ticked one until now, so the star at 1 shows that the tick moved with the
    // sort.
    EXPECT_TRUE(items().at(1).startsWith(QLatin1Char('*')));
}
