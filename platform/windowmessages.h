#pragma once

#include <QEvent>
#include <QObject>

class CCassette;

// The two registered window messages. registerWindowMessages() runs once at start-up, RLFW_SEL_KAZ
// first; the ids are QEvent types. Both are delivered synchronously with sendWindowMessage.
extern QEvent::Type RLFW_SEL_KAZ;
extern QEvent::Type KL_KAZ_CHANGED;
void registerWindowMessages();

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(QEvent::Type type, int wParam, CCassette* lParam)
        : QEvent(type), wParam(wParam), lParam(lParam) {}
    int wParam;
    CCassette* lParam;
};

// Returns when the receiver has handled the message.
void sendWindowMessage(QObject* receiver, QEvent::Type message, int wParam, CCassette* lParam);
