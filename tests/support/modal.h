#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Answers a modal dialog or message box: once QApplication::activeModalWidget() is up (and is not the
// widget that was modal before), runs the action on it. Call before the code that opens the dialog.
// Answers queue up, so several dialogs opened one after the other are answered in order.
void whenModal(std::function<void(QWidget* dialog)> action);
// How many queued answers were not used yet.
int pendingModalAnswers();
// Drops every answer not used yet (call at the end of a test so a missed dialog cannot leak into the next).
void clearModalAnswers();

// Common answers.
void acceptDialog(QWidget* dialog); // QDialog::accept, or the OK/Yes button of a message box
void rejectDialog(QWidget* dialog); // QDialog::reject
void clickButton(QWidget* dialog, int standardButton); // a QMessageBox::StandardButton
QString messageText(QWidget* dialog);                  // the text of a QMessageBox
