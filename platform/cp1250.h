#pragma once

#include "model/cp1250.h"
#include "model/text.h"

#include <QByteArray>
#include <QString>

// The one crossing between record texts (code page 1250) and Qt, on the model's table: all 256 byte
// values map to Unicode and back unchanged; a character code page 1250 cannot hold becomes '?'.
QString fromCp1250(const char* bytes);
QString fromCp1250(const CText& text);
QByteArray toCp1250(const QString& text);
void assignCp1250(CText& target, const QString& text);

// The same for a byte range that may hold NUL bytes.
QString fromCp1250(const char* bytes, qsizetype length);
