/*
 * Converts texts between code page 1250 bytes and UTF-16 one character at a time through the
 * model's table. The overloads for C strings and CText end in the one that takes a length.
 */
#include "platform/cp1250.h"

#include <cstring>

QString fromCp1250(const char* bytes, qsizetype length) {
    QString result(length, Qt::Uninitialized);
    QChar* out = result.data();
    // Plain char may be signed, so without the cast a byte such as 0x8A would reach the table as a
    // negative number.
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(cp1250ToUnicode(static_cast<unsigned char>(bytes[i])));
    return result;
}

QString fromCp1250(const char* bytes) {
    if (bytes == nullptr)
        return {};
    return fromCp1250(bytes, qsizetype(std::strlen(bytes)));
}

QString fromCp1250(const CText& text) {
    return fromCp1250(text.data());
}

QByteArray toCp1250(const QString& text) {
    QByteArray result;
    // Enough for the whole result, since a UTF-16 unit yields at most one byte.
    result.reserve(text.size());
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t unicode = in[i].unicode();
        // A character outside the basic plane is one '?', not two.
        if (in[i].isHighSurrogate() && i + 1 < n && in[i + 1].isLowSurrogate()) {
            unicode = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        const int byte = unicodeToCp1250(unicode);
        result.append(byte < 0 ? '?' : char(byte));
    }
    return result;
}

void assignCp1250(CText& target, const QString& text) {
    target.assign(toCp1250(text).constData());
}
