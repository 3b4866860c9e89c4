/*
 * Pairs each push on Qt's override-cursor stack with one pop, so instances nest.
 */
#include "platform/waitcursor.h"

#include <QApplication>

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}
