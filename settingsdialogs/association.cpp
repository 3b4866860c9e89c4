/*
 * Registers a program for the current user as the opener of catalogue files. The path arrives as
 * raw bytes and is checked first; then a MIME package, an icon and a desktop entry, all taken from
 * compiled-in resources, are written below a data directory. Only the entry is altered, its Exec
 * and TryExec lines taking the program's path. The desktop's databases are refreshed after the
 * writes, and a refused path or failed write comes back as a text, empty on success, which ends in
 * a message box.
 */
#include "settingsdialogs/association.h"

#include "platform/errortext.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cerrno>
#include <climits>
#include <unistd.h>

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

// Why the file could not be written (the file and the reason), or an empty text.
QString saveAtomically(const QString& path, const QByteArray& bytes) {
    const auto failed = [&path] { return QStringLiteral("%1: %2").arg(path, errorText(errno)); };
    // Cleared so that an error left by earlier, unrelated calls is not reported as the reason.
    errno = 0;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1: %2").arg(folder, errorText(errno));
    // The bytes go to a temporary file that replaces the target only in commit(), so a failed
    // write leaves an existing file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (file.write(bytes) != bytes.size()) {
        // Built before cancelWriting, whose own system calls may change errno.
        const QString reason = failed();
        file.cancelWriting();
        return reason;
    }
    return file.commit() ? QString() : failed();
}

// Best effort: a missing tool or folder is passed over, and neither the exit code nor a timeout
// reaches the caller. The wait blocks for at most 30 seconds once the tool has started.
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
    // A relative XDG_DATA_HOME is ignored, as the base directory specification asks.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Applies the Exec quoting only; the result must still pass through escapeDesktopValue. A path
// without reserved characters stays unquoted.
QString quoteExecArgument(const QString& path) {
    bool quote = false;
    for (QChar c : path)
        quote = quote || isReservedInExec(c);
    QString result;
    if (quote)
        result += QLatin1Char('"');
    for (QChar c : path) {
        // A percent sign starts a field code in Exec, so it is doubled whether or not the argument
        // is quoted.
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

// This layer comes after the Exec quoting, because a desktop undoes it first. For /a$b,
// quoteExecArgument gives "/a\$b" and this function turns that into "/a\\$b".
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
    // The packaged entry starts "ralo" from the PATH; here the Exec line names the running program, and
    // TryExec the same file, so that desktops drop the entry once the program is gone (TryExec is a plain
    // string: no Exec quoting).
    const QByteArray exec = "Exec=" + escapeDesktopValue(quoteExecArgument(programPath)).toUtf8() + " %f";
    const QByteArray tryExec = "TryExec=" + escapeDesktopValue(programPath).toUtf8();
    QByteArray result;
    for (const QByteArray& line : resourceText(QString::fromUtf8(kDesktopEntryName)).split('\n')) {
        // Drops blank lines, including the empty piece split() yields after a final newline; each
        // kept line gets its own newline below.
        if (line.isEmpty())
            continue;
        result += line.startsWith("Exec=") ? exec : line.startsWith("TryExec=") ? tryExec : line;
        result += '\n';
    }
    return result;
}

// Takes bytes rather than a QString because the conversion would replace malformed sequences and
// hide them. Stateless makes a sequence cut off at the end count as an error too.
QString programPathProblem(const QByteArray& programPath) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString runs the decoder, so hasError() is meaningful only after
    // this line.
    const QString decoded = utf8.decode(programPath);
    if (utf8.hasError() || programPath.contains('\0'))
        return QString::fromUtf8("cesta k programu není text v kódování UTF-8, jaký záznam pro "
                                 "spouštění vyžaduje");
    if (decoded.contains(QLatin1Char('%')))
        return QString::fromUtf8("cesta k programu obsahuje znak %, se kterým jej spouštěče nenajdou");
    return {};
}

QByteArray runningProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no NUL and cuts silently, so a completely filled buffer may hold a truncated
    // path and the fallback is used instead.
    if (length > 0 && size_t(length) < sizeof buffer)
        return QByteArray(buffer, length);
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

QByteArray mimeInfoXml() {
    return resourceText(QStringLiteral("ralo3.xml"));
}

QByteArray programIconSvg() {
    return resourceText(QStringLiteral("ralo3.svg"));
}

// writeAssociation hands the mime and applications folders to the update tools by name, so a
// change to these paths must be made there as well.
AssociationFiles associationFiles(const QString& dataDir) {
    return {dataDir + QStringLiteral("/applications/") + QString::fromUtf8(kDesktopEntryName),
            dataDir + QStringLiteral("/mime/packages/ralo3.xml"),
            dataDir + QStringLiteral("/icons/hicolor/scalable/apps/ralo3.svg")};
}

QString writeAssociation(const QString& dataDir, const QByteArray& programPath) {
    const QString problem = programPathProblem(programPath);
    if (!problem.isEmpty())
        return problem;
    const AssociationFiles files = associationFiles(dataDir);
    // The desktop entry comes last: it is written only once the type package and icon are in
    // place. The first failure skips the remaining files but does not remove those already
    // written.
    QString failure = saveAtomically(files.mimePackage, mimeInfoXml());
    if (failure.isEmpty())
        failure = saveAtomically(files.icon, programIconSvg());
    if (failure.isEmpty())
        failure = saveAtomically(files.desktopEntry, desktopEntryText(QString::fromUtf8(programPath)));
    runTool(QStringLiteral("update-mime-database"), dataDir + QStringLiteral("/mime"));
    runTool(QStringLiteral("update-desktop-database"), dataDir + QStringLiteral("/applications"));
    return failure;
}

// Reports either outcome to the user; true means all three files were written, whatever the
// database tools did.
bool associateCatalogFiles(QWidget* parent, const QByteArray& programPath) {
    const QString failure = writeAssociation(userDataDirectory(), programPath);
    const QString caption = QStringLiteral("Asociace");
    if (failure.isEmpty()) {
        showMessage(parent, QString::fromUtf8("Soubory .rlo se nyní otevírají v Ralo 3."), caption,
                    MessageButtons::Ok);
        return true;
    }
    showMessage(parent, QString::fromUtf8("Soubory *.rlo se nepodařilo přiřadit programu: %1.").arg(failure),
                caption, MessageButtons::Ok, MessageIcon::Warning);
    return false;
}
