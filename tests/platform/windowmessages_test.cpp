/*
 * Checks that window messages reach a QObject as registered Qt event types, and that a send is
 * handled before it returns. The receiver keeps type, wParam and lParam in order of arrival, and
 * the tests read that list back. Both tests register the types first, since the ids are compared
 * and sent only after that.
 */
#include "platform/windowmessages.h"

#include "model/cassette.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Received {
    QEvent::Type type;
    int wParam;
    CCassette* lParam;
};

class Receiver : public QObject {
public:
    std::vector<Received> received;

protected:
    bool event(QEvent* e) override {
        if (e->type() == KL_KAZ_CHANGED || e->type() == RLFW_SEL_KAZ) {
            // The cast relies on the type check above: an event of either id is taken to be a
            // WindowMessageEvent.
            auto* m = static_cast<WindowMessageEvent*>(e);
            received.push_back({m->type(), m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(WindowMessages, RegisteredOnceWithDistinctIds) {
    registerWindowMessages();
    const QEvent::Type sel = RLFW_SEL_KAZ;
    const QEvent::Type changed = KL_KAZ_CHANGED;
    EXPECT_GE(int(sel), int(QEvent::User));
    EXPECT_GE(int(changed), int(QEvent::User));
    EXPECT_NE(sel, changed);

    // Registering again must keep the ids, or comparisons with an id stored earlier would fail.
    registerWindowMessages();
    EXPECT_EQ(RLFW_SEL_KAZ, sel);
    EXPECT_EQ(KL_KAZ_CHANGED, changed);
}

TEST(WindowMessages, HandledBeforeSendReturns) {
    registerWindowMessages();
    Receiver receiver;
    CCassette record;
    CCassette* cassette = &record;

    sendWindowMessage(&receiver, KL_KAZ_CHANGED, 1, cassette);
    // No event loop has run yet, so a message that was merely posted would leave the size at 0
    // here.
    ASSERT_EQ(receiver.received.size(), 1u);
    sendWindowMessage(&receiver, KL_KAZ_CHANGED, 0, cassette);
    sendWindowMessage(&receiver, RLFW_SEL_KAZ, 0, nullptr);

    // Nothing is left queued for the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.received.size(), 3u);
    EXPECT_EQ(receiver.received[0].type, KL_KAZ_CHANGED);
    EXPECT_EQ(receiver.received[0].wParam, 1);
    EXPECT_EQ(receiver.received[0].lParam, cassette);
    EXPECT_EQ(receiver.received[1].wParam, 0);
    EXPECT_EQ(receiver.received[1].lParam, cassette);
    EXPECT_EQ(receiver.received[2].type, RLFW_SEL_KAZ);
    EXPECT_EQ(receiver.received[2].lParam, nullptr);
}
