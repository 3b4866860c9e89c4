#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>

// The dialogs' number field: digits only, right-aligned, with its control id.
QLineEdit* makeNumberEdit(QWidget* parent, int id);

// A field read as a signed decimal number; an empty field or text that is no number gives 0, as the
// dialogs validate nothing.
int32_t numberFromText(const QString& text);
int32_t readNumber(const QLineEdit* edit);
void showNumber(QLineEdit* edit, int32_t value);
