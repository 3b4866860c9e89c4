#pragma once

#include <QObject>
#include <QWidget>

// Control and command ids as the program numbers them, kept as a property on each widget or action so
// that code and tests can find a control by its number.
void setControlId(QObject* object, int id);
int controlId(const QObject* object); // -1 when none
QObject* findByControlId(const QObject* root, int id);

template <typename T> T* findControl(const QObject* root, int id) {
    return qobject_cast<T*>(findByControlId(root, id));
}
