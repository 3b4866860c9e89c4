/*
 * Reserves two event ids at run time, both None until registration, and delivers events carrying
 * an id, a number and a cassette pointer directly to one receiver.
 */
#include "platform/windowmessages.h"

#include <QCoreApplication>

QEvent::Type RLFW_SEL_KAZ = QEvent::None;
QEvent::Type KL_KAZ_CHANGED = QEvent::None;

void registerWindowMessages() {
    // Registered once for the whole run; a second call keeps the ids.
    if (RLFW_SEL_KAZ != QEvent::None)
        return;
    RLFW_SEL_KAZ = QEvent::Type(QEvent::registerEventType());
    KL_KAZ_CHANGED = QEvent::Type(QEvent::registerEventType());
}

void sendWindowMessage(QObject* receiver, QEvent::Type message, int wParam, CCassette* lParam) {
    if (receiver == nullptr)
        return;
    // Can live on the stack because sendEvent, unlike postEvent, never takes ownership.
    WindowMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
}
