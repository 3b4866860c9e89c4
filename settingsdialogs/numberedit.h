#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>

// The dialogs' number field: digits only, right-aligned, with its control id.
QLineEdit* makeNumberEdit(QWidget* parent, int id);

// A field read by the whole-number rule of platform/fieldnumber.h.
int32_t readNumber(const QLineEdit* edit);
void showNumber(QLineEdit* edit, int32_t value);
