/*
 * Checks that .rlo files get tied to this program on a Linux desktop through an entry, a MIME
 * package and an icon. The first tests work on the entry text: execArguments reads an Exec value
 * back the way a launcher would, and awkward program paths must survive the trip, with
 * desktop-file-validate and gio as outside judges where they are installed. The later tests use a
 * fixture that points XDG_DATA_HOME into a temporary folder and run writeAssociation or the
 * dialogs above it. Answers to dialogs have to be queued before the call that opens them.
 */
#include "platform/errortext.h"
#include "settingsdialogs/association.h"
#include "settingsdialogs/settingscommand.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a desktop makes of an Exec value, following the freedesktop.org desktop entry rules: first the string
// escapes of the file, then the split into arguments with their quoting, then the field codes. Returns
// nothing where those rules call the value invalid.
std::optional<QStringList> execArguments(const QString& fileValue, const QString& file) {
    // First pass, the string escapes of the file. A lone backslash at the very end is copied as it
    // is; the second pass then rejects it, because a backslash is reserved outside quotes and
    // needs a following character inside them.
    QString value;
    for (qsizetype i = 0; i < fileValue.size(); ++i) {
        const QChar c = fileValue[i];
        if (c != QLatin1Char('\\') || i + 1 == fileValue.size()) {
            value += c;
            continue;
        }
        const QChar e = fileValue[++i];
        value += e == QLatin1Char('s')   ? QChar(u' ')
                 : e == QLatin1Char('n') ? QChar(u'\n')
                 : e == QLatin1Char('t') ? QChar(u'\t')
                 : e == QLatin1Char('r') ? QChar(u'\r')
                                         : e;
        // The character was already appended above, which does no harm: an unknown escape drops
        // the whole value. Four backslashes in the file become two here, and the quoting pass
        // turns those two into one.
        if (e != QLatin1Char('s') && e != QLatin1Char('n') && e != QLatin1Char('t') &&
            e != QLatin1Char('r') && e != QLatin1Char('\\'))
            return std::nullopt; // no such string escape
    }

    // Characters that may stand only inside double quotes. The space is missing from the set
    // because it separates arguments and is handled before this set is looked at.
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    QString current;
    // inArgument is kept apart from current being empty, so that "" counts as an empty argument
    // while a run of several spaces adds none.
    bool inArgument = false, quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                // Inside quotes a backslash may only precede a double quote, a backtick, a dollar
                // sign or another backslash. Anything else makes the value invalid instead of
                // being taken literally.
                if (i + 1 == value.size() || !QStringLiteral("\"`$\\").contains(value[i + 1]))
                    return std::nullopt;
                current += value[++i];
            } else if (c == QLatin1Char('`') || c == QLatin1Char('$')) {
                return std::nullopt; // must have been escaped
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ')) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            // A quote may also open in the middle of an argument: a"b c"d is read as the single
            // argument ab cd.
            quoted = inArgument = true;
        } else if (reserved.contains(c)) {
            return std::nullopt; // must have been quoted
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last argument has no space after it to push it out, so it is added here.
    if (inArgument)
        args << current;

    // Third pass, the field codes. It runs after the split, so a file name with spaces put in for
    // %f remains one argument.
    QStringList result;
    for (const QString& arg : args) {
        if (arg == QStringLiteral("%f")) {
            result << file;
            continue;
        }
        QString plain;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%')) {
                plain += arg[i];
            } else if (i + 1 < arg.size() && arg[i + 1] == QLatin1Char('%')) {
                // The second percent sign is consumed together with the first. /tmp/%%f/ralo
                // therefore gives /tmp/%f/ralo, and the f is not mistaken for a field code.
                plain += arg[++i];
            } else {
                return std::nullopt; // a field code inside an argument
            }
        }
        result << plain;
    }
    return result;
}

// Finds the first line that begins with Exec= and returns the rest of it, still escaped. A
// TryExec= line does not match, as the key must stand at the start of the line. Splitting at
// newlines relies on a newline in the path having been escaped by the writer. Without an Exec line
// the result is empty, which execArguments reads as a valid list of no arguments.
QString execLine(const QByteArray& entry) {
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

struct ToolRun {
    // Stays -1 when the tool did not start, ran out of time or crashed, so a comparison with 0
    // fails in those cases too.
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end, for at most 60 seconds. Standard error is merged into the output so that
// a failed expectation can print the tool's complaint.
ToolRun runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

QString tempPath(const TempDir& dir, const char* name) {
    return QString::fromStdString(dir.file(name));
}

// Replaces the file's former content. The file is closed when the function returns, so another
// process can read or execute it right afterwards. The assertion ends only this helper, not the
// test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a check that it contains some text fails without
// a separate test for existence.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Program paths a desktop must hand back whole.
const QStringList kAwkwardPaths = {
    QStringLiteral("/usr/bin/ralo"),
    QStringLiteral("/opt/Ralo 3/ralo"),
    QStringLiteral("/home/eva/\"uvozovky\"/ralo"),
    QStringLiteral("/tmp/$HOME/ralo"),
    QStringLiteral("/tmp/`id`/ralo"),
    QStringLiteral("/tmp/back\\slash/ralo"),
    QStringLiteral("/tmp/two\\\\slashes\\/ralo"),
    QStringLiteral("/tmp/it's/ralo"),
    QStringLiteral("/tmp/tab\tand\nnewline/ralo"),
    QString::fromUtf8("/tmp/Všechno (kopie) & ; | < > ~ * ? #/ralo"),
    QStringLiteral("/tmp/100%/ralo"),
    QStringLiteral("/tmp/%f/ralo"),
    QStringLiteral("/tmp/%%\\$`\" %u/ralo"),
};

TEST(DesktopExec, EveryPathComesBackAsOneArgumentBesideTheFile) {
    // The space in the file name shows whether the file is handed over as one argument or split in
    // two.
    const QString file = QStringLiteral("/home/eva/Moje kazety.rlo");
    for (const QString& path : kAwkwardPaths) {
        SCOPED_TRACE(path.toStdString());
        const QString exec = execLine(desktopEntryText(path));
        const auto args = execArguments(exec, file);
        ASSERT_TRUE(args.has_value()) << exec.toStdString();
        EXPECT_EQ(*args, QStringList({path, file})) << exec.toStdString();
    }
}

TEST(DesktopExec, QuotesOnlyWhereTheDesktopRulesAsk) {
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/usr/bin/ralo")), QStringLiteral("/usr/bin/ralo"));
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/a/100%/ralo")), QStringLiteral("/a/100%%/ralo"));
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/opt/Ralo 3/ralo")), QStringLiteral("\"/opt/Ralo 3/ralo\""));
    // Read without the C++ escapes: the path /a\b $c becomes "/a\\b \$c". The space forces the
    // quotes, and within them the backslash and the dollar sign each get a backslash.
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/a\\b $c")), QStringLiteral("\"/a\\\\b \\$c\""));
    // On top, the file's string escaping doubles the backslash once more.
    EXPECT_EQ(execLine(desktopEntryText(QStringLiteral("/a\\b"))), QStringLiteral("\"/a\\\\\\\\b\" %f"));
}

TEST(DesktopExec, DesktopFileValidateAcceptsTheEntries) {
    if (!haveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    TempDir dir;
    for (const QString& path : kAwkwardPaths) {
        SCOPED_TRACE(path.toStdString());
        // Each path reuses the same file name, and writeFile truncates, so the validator sees one
        // entry at a time.
        const QString entry = tempPath(dir, "cz.ralo.Ralo3.desktop");
        writeFile(entry, desktopEntryText(path));
        const ToolRun run = runTool(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("error"))) << run.output.toStdString();
    }
}

// Holds programPathProblem and writeAssociation to the same verdict. Both take raw bytes, since a
// Linux path need not be valid UTF-8, and both return an empty text for a path they accept.
TEST(DesktopExec, PathsNoLauncherCouldStartAreRefused) {
    struct Case {
        QByteArray path;
        bool refused;
    };
    const Case cases[] = {
        {"/usr/bin/ralo", false},
        {"/opt/Ralo 3/ralo", false},
        {"/home/eva/Filmy (kopie)/$HOME/`ralo`", false},
        {"/home/eva/\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD/ralo", false}, // UTF-8 "žluťoučký"
        {"/home/eva/\xBElu\x9Dou\xE8k\xFD/ralo", true},                  // the same in ISO-8859-2
        {"/tmp/\xC3/ralo", true},                                        // cut sequence
        {"/tmp/\xC0\xAF/ralo", true},                                    // overlong "/"
        {"/tmp/\xED\xA0\x80/ralo", true},                                // a surrogate
        {"/tmp/100%/ralo", true},
        {"/tmp/bin/ra%lo", true},
        {"/tmp/%f/ralo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(!programPathProblem(c.path).isEmpty(), c.refused);
        // A new folder for each case; otherwise the entry written for an accepted path would still
        // be there when a refused one is checked.
        TempDir dir;
        const QString dataHome = QString::fromStdString(dir.path());
        const QString failure = writeAssociation(dataHome, c.path);
        EXPECT_EQ(failure, programPathProblem(c.path));
        // A refused path leaves nothing behind: no entry that launchers would hide or fail on.
        EXPECT_EQ(QFile::exists(associationFiles(dataHome).desktopEntry), !c.refused);
    }
}

// GLib, which GNOME launches with, gets every path back from the entry that the association accepts;
// the ones it refuses (a '%': GLib looks for the program before it turns %% into %) GLib cannot launch.
TEST(DesktopExec, GioLaunchesWhatTheAssociationAcceptsAndNothingElse) {
    if (!haveTool("gio"))
        GTEST_SKIP() << "gio is not installed";
    TempDir dir;
    // The started script reports its arguments through this FIFO, because the exit code of gio
    // does not tell what the program received.
    const QString fifo = tempPath(dir, "arguments");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    // The space and the $1 would come back changed if the name were split or expanded by a shell
    // on the way.
    const QString file = QStringLiteral("/tmp/Moje kazety $1.rlo");
    int refused = 0;
    for (const QString& path : kAwkwardPaths) {
        // Only these paths are created for real, below the temporary folder: /tmp/it's/ralo
        // becomes the folder's path followed by /tmp/it's/ralo.
        if (!path.startsWith(QStringLiteral("/tmp/")))
            continue;
        SCOPED_TRACE(path.toStdString());
        const QString program = QString::fromStdString(dir.path()) + path;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
        // The script writes its own path and its first argument, each followed by a newline. Its
        // redirection blocks until someone has the FIFO open for reading.
        writeFile(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$1\" > '" + fifo.toUtf8() + "'\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString entry = tempPath(dir, "cz.ralo.Ralo3.desktop");
        writeFile(entry, desktopEntryText(program));
        // Refused paths are settled before the FIFO is opened, so this branch has no descriptor to
        // close. The entry is still written and gio must fail on it, which shows that the refusal
        // matches what GLib can do.
        if (!programPathProblem(program.toUtf8()).isEmpty()) {
            ++refused;
            EXPECT_NE(runTool(QStringLiteral("gio"), {QStringLiteral("launch"), entry, file}).exitCode, 0);
            continue;
        }

        // The read end has to be open before the launch, or the script would block on its
        // redirection. O_NONBLOCK lets this open return at once; without it the call would itself
        // wait for a writer that is started only afterwards.
        const int fd = open(fifo.toUtf8().constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        const ToolRun run = runTool(QStringLiteral("gio"), {QStringLiteral("launch"), entry, file});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        QByteArray received;
        // The program writes once and closes; a generous bound only keeps a failed launch from hanging.
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (run.exitCode != 0 || poll(&p, 1, 30000) <= 0)
                break;
            char buffer[512];
            // Once the script has closed its end, poll returns and read gives 0, which ends the
            // loop. Until then the pieces are joined, however many writes the script needed.
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        close(fd);
        // Compared as one text and not line by line, because one of the paths contains a newline
        // itself.
        EXPECT_EQ(QString::fromUtf8(received), program + QLatin1Char('\n') + file + QLatin1Char('\n'));
    }
    EXPECT_GT(refused, 0) << "the table has paths with a %";
}

// Gives each test a data folder of its own through XDG_DATA_HOME. The environment belongs to the
// whole process, so TearDown has to put the former value back for the tests that follow.
class Association : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Copied into a string before setenv below, which may invalidate the pointer from getenv.
        // An empty optional means the variable was not set, which is different from set but empty.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            savedDataHome = old;
        // A subfolder that does not exist yet, with a space in its name. The code under test has
        // to create it, and a test can put a plain file in its place.
        dataHome = QString::fromStdString(dir.path()) + QStringLiteral("/data home");
        setenv("XDG_DATA_HOME", dataHome.toUtf8().constData(), 1);
    }
    void TearDown() override {
        if (savedDataHome)
            setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        DialogTest::TearDown();
    }
    // Answers the notice and remembers what it said.
    void expectNotice() {
        // Has to be called before the code that opens the notice, since that call does not return
        // until the notice is closed. The texts are kept in the fixture because the dialog may be
        // gone when the test compares them.
        whenModal([this](QWidget* d) {
            noticeText = messageText(d);
            noticeCaption = d->windowTitle();
            acceptDialog(d);
        });
    }

    QString dataHome;
    std::optional<std::string> savedDataHome;
    QString noticeText, noticeCaption;
};

TEST_F(Association, UserDataDirectoryFollowsXdgDataHome) {
    EXPECT_EQ(userDataDirectory(), dataHome);
    // An empty or relative value counts as not set, as the XDG base directory rules ask, and the
    // default below the home folder is used.
    for (const char* value : {"", "relative/share"}) {
        SCOPED_TRACE(value);
        setenv("XDG_DATA_HOME", value, 1);
        EXPECT_EQ(userDataDirectory(), QDir::homePath() + QStringLiteral("/.local/share"));
    }
}

TEST_F(Association, WritesEntryAndTypeForTheRunningProgramAndSaysOk) {
    expectNotice();
    EXPECT_TRUE(associateCatalogFiles(nullptr));
    EXPECT_EQ(noticeText, QString::fromUtf8("Soubory .rlo se nyní otevírají v Ralo 3."));
    EXPECT_EQ(noticeCaption, QStringLiteral("Asociace"));

    const AssociationFiles files = associationFiles(dataHome);
    EXPECT_EQ(files.desktopEntry, dataHome + QStringLiteral("/applications/cz.ralo.Ralo3.desktop"));
    EXPECT_EQ(files.mimePackage, dataHome + QStringLiteral("/mime/packages/ralo3.xml"));
    const QByteArray entry = readFile(files.desktopEntry);
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    for (const char* line : {"Type=Application\n", "Name=Ralo 3\n", "MimeType=application/x-ralo-catalog;\n",
                             "Terminal=false\n", "Icon=ralo3\n", "StartupWMClass=ralo\n"})
        EXPECT_TRUE(entry.contains(line)) << line;
    // Parses the line instead of comparing its text, so the check holds wherever the test is
    // built. The running program is the test binary itself.
    const auto args = execArguments(execLine(entry), QStringLiteral("/x.rlo"));
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, QStringList({QCoreApplication::applicationFilePath(), QStringLiteral("/x.rlo")}));
    EXPECT_EQ(readFile(files.mimePackage), mimeInfoXml());
    EXPECT_EQ(files.icon, dataHome + QStringLiteral("/icons/hicolor/scalable/apps/ralo3.svg"));
    EXPECT_TRUE(readFile(files.icon).contains("<svg"));
    EXPECT_TRUE(mimeInfoXml().contains("type=\"application/x-ralo-catalog\""));
}

TEST_F(Association, TheDatabasesLearnTheType) {
    // An empty text means success, and it is expected whether or not the two database tools below
    // are installed.
    ASSERT_EQ(writeAssociation(dataHome, "/usr/bin/ralo"), QString());
    // globs2, magic and the type's own XML file are generated by update-mime-database from the
    // package file. Finding the type in them shows that the tool was run on this data folder and
    // accepted the XML.
    if (haveTool("update-mime-database")) {
        EXPECT_TRUE(
            readFile(dataHome + QStringLiteral("/mime/globs2")).contains("application/x-ralo-catalog:*.rlo"));
        EXPECT_TRUE(readFile(dataHome + QStringLiteral("/mime/magic")).contains("RALO03"));
        const QByteArray type = readFile(dataHome + QStringLiteral("/mime/application/x-ralo-catalog.xml"));
        EXPECT_TRUE(type.contains("<comment>Seznam kazet</comment>")) << type.toStdString();
    }
    if (haveTool("update-desktop-database")) {
        EXPECT_TRUE(readFile(dataHome + QStringLiteral("/applications/mimeinfo.cache"))
                        .contains("application/x-ralo-catalog=cz.ralo.Ralo3.desktop;"));
    }
}

// TryExec names the program the entry starts: once it is gone (a purged package, a deleted build), the
// desktop no longer offers the entry for catalogues.
TEST_F(Association, TheEntryDisappearsWithItsProgram) {
    const QString program = QString::fromStdString(dir.path()) + QStringLiteral("/Ralo 3 $HOME/ralo");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).absolutePath()));
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(writeAssociation(dataHome, program.toUtf8()), QString());
    const QByteArray entry = readFile(associationFiles(dataHome).desktopEntry);
    // TryExec holds a plain path and no command line, so the space and the dollar sign stand there
    // without the quotes that Exec needs. The leading newline ties the match to the start of a
    // line.
    EXPECT_TRUE(entry.contains("\nTryExec=" + program.toUtf8() + "\n")) << entry.toStdString();
    if (!haveTool("gio") || !haveTool("update-desktop-database"))
        GTEST_SKIP() << "gio or update-desktop-database is not installed";
    // Only this run's data folder: no installed entry may answer for the type.
    const bool hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    // qgetenv returns an empty array both for an unset and for an empty variable, hence the
    // separate flag above.
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QString::fromStdString(dir.file("no-system-data")).toUtf8());
    auto offered = [] {
        return runTool(QStringLiteral("gio"),
                       {QStringLiteral("mime"), QStringLiteral("application/x-ralo-catalog")})
            .output.contains(QStringLiteral("cz.ralo.Ralo3.desktop"));
    };
    EXPECT_TRUE(offered());
    // Nothing rebuilds the database between the two questions, so mimeinfo.cache still lists the
    // entry. Only the missing TryExec program can make it disappear.
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_FALSE(offered());
    if (hadDirs)
        qputenv("XDG_DATA_DIRS", savedDirs);
    else
        qunsetenv("XDG_DATA_DIRS");
}

// The second run has to replace the files and not append to them. The pattern *.desktop* at the
// end also catches leftovers that carry a suffix after the normal name.
TEST_F(Association, PressingTwiceLeavesTheSameFiles) {
    const AssociationFiles files = associationFiles(dataHome);
    ASSERT_EQ(writeAssociation(dataHome, "/opt/Ralo 3/ralo"), QString());
    const QByteArray entry = readFile(files.desktopEntry), type = readFile(files.mimePackage);
    ASSERT_EQ(writeAssociation(dataHome, "/opt/Ralo 3/ralo"), QString());
    EXPECT_EQ(readFile(files.desktopEntry), entry);
    EXPECT_EQ(readFile(files.mimePackage), type);
    // No temporary files are left beside them.
    EXPECT_EQ(QDir(dataHome + QStringLiteral("/applications"))
                  .entryList({QStringLiteral("*.desktop*")}, QDir::Files),
              QStringList({QStringLiteral("cz.ralo.Ralo3.desktop")}));
}

TEST_F(Association, AFailureIsReportedWithItsReasonInsteadOfOk) {
    struct Case {
        const char* what;
        QByteArray program;
        bool dataHomeIsAFile;
        QString reason;
    };
    // Each reason comes from the function that words it, so the table holds no message texts. The
    // short paths /\xE8 and /% have the same fault as the long ones, which requires the wording
    // not to depend on the path. The literal is split after \xE8 because the e that follows is a
    // hexadecimal digit and would be read as part of the escape.
    const Case cases[] = {
        {"data folder is a file", "/usr/bin/ralo", true, errorText(ENOTDIR)},
        {"path not UTF-8",
         "/opt/Kazety \xE8"
         "esky/ralo",
         false, programPathProblem("/\xE8")},
        {"path with %", "/opt/100%/ralo", false, programPathProblem("/%")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, be it a file or a folder. Without this the file from
        // the first case would make the later ones fail for the wrong reason.
        QFile::remove(dataHome);
        QDir(dataHome).removeRecursively();
        // With a file in the place of the folder, nothing can be created below it and the system
        // reports ENOTDIR.
        if (c.dataHomeIsAFile)
            writeFile(dataHome, "a file where the folder should be");
        expectNotice();
        EXPECT_FALSE(associateCatalogFiles(nullptr, c.program));
        EXPECT_EQ(noticeCaption, QStringLiteral("Asociace"));
        EXPECT_TRUE(noticeText.startsWith(QString::fromUtf8("Soubory *.rlo se nepodařilo přiřadit")))
            << noticeText.toStdString();
        EXPECT_TRUE(noticeText.contains(c.reason)) << noticeText.toStdString();
        EXPECT_FALSE(QFile::exists(associationFiles(dataHome).desktopEntry));
    }
}

TEST_F(Association, SettingsButtonAssociatesAndCancelKeepsIt) {
    CSettings settings(CSettings::FirstRun::SaveDefaults);
    // The three answers are used in this order: the settings dialog gets a click on 1050, the
    // notice that opens from it is accepted, and the settings dialog is then cancelled. The files
    // must exist all the same, because the button writes them at once and does not wait for OK.
    whenModal([](QWidget* d) { clickLater(d, 1050); });
    expectNotice();
    whenModal(rejectDialog);
    EXPECT_FALSE(runSettingsCommand(nullptr, &settings));
    EXPECT_EQ(noticeCaption, QStringLiteral("Asociace"));
    EXPECT_TRUE(QFile::exists(associationFiles(dataHome).desktopEntry));
    EXPECT_TRUE(QFile::exists(associationFiles(dataHome).mimePackage));
}

} // namespace
