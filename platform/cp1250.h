#pragma once

#include "model/text.h"

#include <QByteArray>
#include <QString>

// The one crossing between record texts (code page 1250) and Qt. All 256 byte values map to Unicode and
// back unchanged (undefined bytes map to U+0080 + n); a character code page 1250 cannot hold becomes '?'.
QString fromCp1250(const char* bytes);
QString fromCp1250(const CText& text);
QByteArray toCp1250(const QString& text);
void assignCp1250(CText& target, const QString& text);

// The same for a byte range that may hold NUL bytes.
QString fromCp1250(const char* bytes, qsizetype length);

// One character: the Unicode of a byte, and the byte of a character (-1 when code page 1250 has none).
char16_t cp1250ToUnicode(unsigned char byte);
int unicodeToCp1250(char32_t unicode);
