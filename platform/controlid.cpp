/*
 * Stores a number on a QObject as a dynamic property and finds objects by it. The search walks the
 * tree below the root recursively, and the root itself is not tested.
 */
#include "platform/controlid.h"

#include <QAction>
#include <QVariant>

namespace {

const char* const kProperty = "controlId";

QObject* search(const QObject* parent, int id) {
    for (QObject* child : parent->children()) {
        if (controlId(child) == id)
            return child;
    }
    // Actions added to a widget need not be its children.
    if (const auto* widget = qobject_cast<const QWidget*>(parent)) {
        for (QAction* action : widget->actions()) {
            if (controlId(action) == id)
                return action;
        }
    }
    // A match among the direct children or actions wins over a deeper one; below that, one child's
    // whole subtree is searched before the next's.
    for (QObject* child : parent->children()) {
        if (QObject* found = search(child, id))
            return found;
    }
    return nullptr;
}

} // namespace

void setControlId(QObject* object, int id) {
    object->setProperty(kProperty, id);
}

int controlId(const QObject* object) {
    // An object without the property gives an invalid QVariant, so toInt clears ok.
    bool ok = false;
    const int id = object->property(kProperty).toInt(&ok);
    return ok ? id : -1;
}

QObject* findByControlId(const QObject* root, int id) {
    if (root == nullptr)
        return nullptr;
    return search(root, id);
}
