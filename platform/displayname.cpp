#include "platform/displayname.h"

#include "model/printablename.h"

#include <QFile>

#include <climits>
#include <string>
#include <unistd.h>

namespace {

// Where a cut may fall: never between the two halves of a surrogate pair.
qsizetype cutPoint(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() ? at - 1 : at;
}

} // namespace

QString displayName(const char* path) {
    if (path == nullptr || path[0] == 0)
        return {};
    std::string bytes = path;
    if (bytes[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            bytes = std::string(cwd) + (bytes.starts_with("./") ? bytes.substr(1) : "/" + bytes);
    }
    QString shown = QString::fromStdString(printableName(bytes));
    if (shown.size() <= kShownNameLength)
        return shown;
    // A third before the cut, the rest after it: the file's own name is at the end.
    const qsizetype head = cutPoint(shown, kShownNameLength / 3);
    const qsizetype tail = cutPoint(shown, shown.size() - (kShownNameLength - 1 - kShownNameLength / 3));
    return shown.left(head) + QChar(0x2026) + shown.mid(tail);
}

QString displayName(const QString& path) {
    return displayName(QFile::encodeName(path).constData());
}
