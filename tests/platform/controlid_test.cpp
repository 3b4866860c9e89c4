/*
 * Checks that an integer id set on a QObject reads back, and that a search from a root finds
 * widgets and actions by it. One window holds nested widgets, a menu action and an action without
 * a parent, so that each way of hanging below the root is looked up.
 */
#include "platform/controlid.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ControlId, UnsetIsMinusOne) {
    QObject object;
    EXPECT_EQ(controlId(&object), -1);
    setControlId(&object, 1006);
    EXPECT_EQ(controlId(&object), 1006);
}

TEST(ControlId, FindsNestedWidgetsAndActions) {
    QMainWindow frame;
    auto* central = new QWidget(&frame);
    frame.setCentralWidget(central);
    auto* panel = new QWidget(central);
    auto* edit = new QLineEdit(panel);
    setControlId(panel, 108);
    setControlId(edit, 1001);

    QMenu* menu = frame.menuBar()->addMenu(QStringLiteral("&Soubor"));
    QAction* save = menu->addAction(QStringLiteral("Uložit"));
    setControlId(save, 40003);

    // An action without a parent, only added to a widget.
    QAction orphan(QStringLiteral("Tisk"));
    setControlId(&orphan, 40005);
    // This link is the only tie between orphan and frame, so a search through child objects alone
    // would miss it.
    panel->addAction(&orphan);

    EXPECT_EQ(findByControlId(&frame, 108), panel);
    EXPECT_EQ(findControl<QLineEdit>(&frame, 1001), edit);
    EXPECT_EQ(findControl<QAction>(&frame, 40003), save);
    EXPECT_EQ(findControl<QAction>(&frame, 40005), &orphan);
    EXPECT_EQ(findByControlId(&frame, 4711), nullptr);
    // The wrong type gives null rather than a bad cast.
    EXPECT_EQ(findControl<QPushButton>(&frame, 1001), nullptr);
    // Only below the root.
    EXPECT_EQ(findByControlId(panel, 108), nullptr);
    EXPECT_EQ(findByControlId(nullptr, 108), nullptr);
}
