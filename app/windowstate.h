#pragma once

#include <QByteArray>
#include <QSize>

// The main window's size and position between runs, kept with QSettings in the user's config folder
// (never in ralo.ini). Empty when nothing was stored yet.
QByteArray loadWindowGeometry();
void storeWindowGeometry(const QByteArray& geometry);

// The size of the very first window: 800 x 600, but never more than the screen's available area leaves
// for the window with its title bar and borders.
QSize firstWindowSize(const QSize& available);
