#pragma once

#include "tests/support/catalogfixture.h"

#include "model/catalog.h"
#include "platform/controlid.h"
#include "platform/windowmessages.h"
#include "settings/settings.h"
#include "tests/support/modal.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Settings read from an empty folder: the defaults, nothing written.
class TestSettings {
public:
    TestSettings() {
        startupDirectory.assign(dir.path().c_str());
        settings = std::make_unique<CSettings>(CSettings::FirstRun::DoNotWrite);
    }
    CSettings* get() { return settings.get(); }

private:
    TempDir dir;
    std::unique_ptr<CSettings> settings;
};

// Stands in for the frame: records every KL_KAZ_CHANGED and whether its cassette was still in the
// catalogue while the message was handled.
class MessageRecorder : public QObject {
public:
    struct Message {
        int wParam;
        CCassette* cassette;
        bool inCatalog;
        int filmCount;
    };

    explicit MessageRecorder(CCatalog* catalog) : catalog(catalog) {}

    bool event(QEvent* e) override {
        if (e->type() == KL_KAZ_CHANGED) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            const bool present = catalog->cassettes.indexOf(m->lParam) >= 0;
            messages.push_back({m->wParam, m->lParam, present, present ? m->lParam->films.itemCount : -1});
            return true;
        }
        return QObject::event(e);
    }

    std::vector<Message> messages;

private:
    CCatalog* catalog;
};

template <typename T> T* control(const QObject* root, int id) {
    T* found = findControl<T>(root, id);
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

// Types text as the keyboard would, letters outside ASCII included (QTest only knows ASCII keys).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() > 0x20 && ch.unicode() < 0x7F) {
            QTest::keyClick(widget, char(ch.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Runs after the current handler returns, so that a dialog opened from an answer to another dialog
// does not block the answer that opened it.
inline void later(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

// Every test starts with the window messages registered and ends with no answer left over.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { registerWindowMessages(); }
    void TearDown() override {
        EXPECT_EQ(pendingModalAnswers(), 0) << "a dialog that was expected did not open";
        clearModalAnswers();
    }
};
