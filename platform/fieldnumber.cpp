/*
 * Reads numbers from typed text, either from its start or as a whole, and restricts a field to
 * digits.
 */
#include "platform/fieldnumber.h"

#include <QByteArray>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cerrno>
#include <cstdlib>

int32_t leadingNumber(const QString& text) {
    // Only ASCII blanks, signs and digits count, so Latin-1 keeps every character that can.
    const QByteArray bytes = text.toLatin1();
    // strtoll sets errno on overflow but does not clear it, so an ERANGE left by an earlier call
    // would turn a good number into 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(bytes.constData(), &end, 10);
    if (end == bytes.constData() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

int32_t wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void acceptDigitsOnly(QLineEdit* edit) {
    // The field owns the validator as its parent.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}
