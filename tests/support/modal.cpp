/*
 * Answers modal dialogs from inside the event loop that blocks the test. whenModal queues an
 * action and, unless polling already runs, starts a zero-delay timer; poll then re-arms itself
 * until the queue is empty. The queue, the last answered widget and the polling flag outlive a
 * single test.
 */
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>

namespace {

struct Answer {
    std::function<void(QWidget*)> action;
};

std::deque<Answer> answers;
QPointer<QWidget> lastAnswered;
bool polling = false;

void poll() {
    // Also ends polling after clearModalAnswers, which empties the queue but leaves the flag set.
    if (answers.empty()) {
        polling = false;
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog still closing must not use up the next answer. The QPointer turns null once its
    // widget is destroyed, so a new dialog at the same address still counts as new.
    if (modal != nullptr && modal->isVisible() && modal != lastAnswered.data()) {
        Answer answer = std::move(answers.front());
        answers.pop_front();
        lastAnswered = modal;
        answer.action(modal);
    }
    QTimer::singleShot(0, poll);
}

} // namespace

void whenModal(std::function<void(QWidget*)> action) {
    answers.push_back(Answer{std::move(action)});
    if (!polling) {
        polling = true;
        lastAnswered = QApplication::activeModalWidget();
        QTimer::singleShot(0, poll);
    }
}

int pendingModalAnswers() {
    return int(answers.size());
}

void clearModalAnswers() {
    answers.clear();
}

void clickButton(QWidget* dialog, int standardButton) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A box without this button is rejected below, like any other QDialog.
        if (QAbstractButton* b = box->button(QMessageBox::StandardButton(standardButton))) {
            b->click();
            return;
        }
    }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
}

void acceptDialog(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        for (auto b : {QMessageBox::Ok, QMessageBox::Yes})
            if (QAbstractButton* button = box->button(b)) {
                button->click();
                return;
            }
    }
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->accept();
}

void rejectDialog(QWidget* dialog) {
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
}

QString messageText(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->text();
    return {};
}
