#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Exclamation, Question, Warning };

// A modal message box with the program's exact text, caption and buttons (Czech button texts come from
// Qt's translation). Returns the button pressed: QMessageBox::Ok, Cancel, Yes or No.
QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageButtons buttons, MessageIcon icon = MessageIcon::None);
