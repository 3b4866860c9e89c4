#include "tests/app/accessibility.h"

#include "platform/controlid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QScrollBar>

namespace {

bool reachable(const QWidget* widget) {
    // Scroll bars and the viewports of scroll areas are parts of the control they belong to.
    if (qobject_cast<const QScrollBar*>(widget) != nullptr)
        return false;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()))
        if (area->viewport() == widget)
            return false;
    // An editable combo box's line edit is the box itself to a screen reader.
    if (qobject_cast<const QComboBox*>(widget->parentWidget()) != nullptr)
        return false;
    // The table's corner button is a part of the table, like its header.
    if (widget->inherits("QTableCornerButton"))
        return false;
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr)
        return true;
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The name a screen reader announces: the accessible name, or what Qt derives from the control's text
// or its label buddy.
QString spokenName(QWidget* widget) {
    if (!widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name).trimmed() : QString();
}

bool inside(const QWidget* widget, const QList<QWidget*>& skip) {
    for (const QWidget* part : skip)
        if (part == widget || part->isAncestorOf(widget))
            return true;
    return false;
}

} // namespace

QStringList unnamedControls(QWidget* root, const QList<QWidget*>& skip) {
    QStringList unnamed;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (widget->window() != root->window())
            continue; // a window of its own (a combo box's popup, the guide) is walked on its own
        if (inside(widget, skip) || !reachable(widget) || !spokenName(widget).isEmpty())
            continue;
        unnamed << QStringLiteral("%1 \"%2\" id %3")
                       .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                       .arg(controlId(widget));
    }
    return unnamed;
}
