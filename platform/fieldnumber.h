#pragma once

#include <QString>

class QLineEdit;
#include <cstdint>

// The two ways the dialogs read a number typed into a field. Neither validates: a field that holds no
// number reads as 0.

// The cassette dialog's fields: leading blanks, an optional sign and decimal digits, up to the first other
// character ("12abc" is 12). A value outside int32 reads as 0.
int32_t leadingNumber(const QString& text);

// The settings dialogs' digit-only fields: the whole text, blanks around it allowed, is one decimal number
// ("12abc" is 0).
int32_t wholeNumber(const QString& text);

// Lets the field take digits only; a text set by the program is shown as it is.
void acceptDigitsOnly(QLineEdit* edit);
