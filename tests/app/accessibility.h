#pragma once

#include <QStringList>
#include <QWidget>

// Every control under root that a keyboard user can reach (it takes the focus by Tab) or that is a
// button, and that a screen reader would announce without a name: one line per control with its class,
// object name and control id. Empty when every such control has a name. Hidden controls count too (a
// tab not shown yet, a pane filled later), since the user reaches them a moment later.
// Controls inside a widget of `skip` are left out.
QStringList unnamedControls(QWidget* root, const QList<QWidget*>& skip = {});
