#include "settingsdialogs/association.h"

#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// Q_INIT_RESOURCE must stand outside any namespace; the library is static, so nothing else pulls the
// compiled resource in.
static void initAssociationResource() {
    Q_INIT_RESOURCE(association);
}

namespace {

// The texts live once, in resources/desktop/, and the icon in resources/icons/; the package installs
// the same files.
QByteArray resourceText(const QString& name) {
    initAssociationResource();
    QFile file(QStringLiteral(":/association/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool isReservedInExec(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Control characters are not in the list, but a desktop would take some of them for blanks.
    return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool saveAtomically(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void runTool(const QString& name, const QString& folder) {
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {folder});
    if (process.waitForStarted())
        process.waitForFinished(30000);
}

} // namespace

QString userDataDirectory() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString quoteExecArgument(const QString& path) {
    bool quote = false;
    for (QChar c : path)
        quote = quote || isReservedInExec(c);
    QString result;
    if (quote)
        result += QLatin1Char('"');
    for (QChar c : path) {
        if (c == QLatin1Char('%'))
            result += QLatin1Char('%');
        else if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                           c == QLatin1Char('\\')))
            result += QLatin1Char('\\');
        result += c;
    }
    if (quote)
        result += QLatin1Char('"');
    return result;
}

QString escapeDesktopValue(const QString& value) {
    QString result;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QByteArray desktopEntryText(const QString& programPath) {
    // The packaged entry starts "ralo" from the PATH; here the Exec line names the running program.
    const QByteArray exec = "Exec=" + escapeDesktopValue(quoteExecArgument(programPath)).toUtf8() + " %f";
    QByteArray result;
    for (const QByteArray& line : resourceText(QStringLiteral("ralo3.desktop")).split('\n')) {
        if (line.isEmpty())
            continue;
        result += line.startsWith("Exec=") ? exec : line;
        result += '\n';
    }
    return result;
}

QByteArray mimeInfoXml() {
    return resourceText(QStringLiteral("ralo3.xml"));
}

QByteArray programIconSvg() {
    return resourceText(QStringLiteral("ralo3.svg"));
}

AssociationFiles associationFiles(const QString& dataDir) {
    return {dataDir + QStringLiteral("/applications/ralo3.desktop"),
            dataDir + QStringLiteral("/mime/packages/ralo3.xml"),
            dataDir + QStringLiteral("/icons/hicolor/scalable/apps/ralo3.svg")};
}

bool writeAssociation(const QString& dataDir, const QString& programPath) {
    const AssociationFiles files = associationFiles(dataDir);
    const bool written = saveAtomically(files.mimePackage, mimeInfoXml()) &&
                         saveAtomically(files.icon, programIconSvg()) &&
                         saveAtomically(files.desktopEntry, desktopEntryText(programPath));
    runTool(QStringLiteral("update-mime-database"), dataDir + QStringLiteral("/mime"));
    runTool(QStringLiteral("update-desktop-database"), dataDir + QStringLiteral("/applications"));
    return written;
}

void associateCatalogFiles(QWidget* parent) {
    writeAssociation(userDataDirectory(), QCoreApplication::applicationFilePath());
    showMessage(parent, QStringLiteral("OK"), QStringLiteral("Asociace"), MessageButtons::Ok);
}
