/*
 * Checks the files that go out with the programs by running the system's own tools on them:
 * validators for the desktop entry and metainfo, groff and man for the manual pages, cpack,
 * dpkg-deb and lintian for the Debian package. The run helper starts each tool and returns its
 * exit code and output, which the tests then search. The same desktop checks serve the source tree
 * and the unpacked package. Source and build folders come from the environment or else from paths
 * compiled in. Some tools are required and fail a test when absent; man, dpkg-parsechangelog and
 * lintian are optional.
 */
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

namespace {

// An exit code of -1 means that the tool did not start, ran out of time or crashed, so a
// comparison with 0 covers these cases too.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    QString all() const { return out + err; }
};

ToolRun run(const QString& program, const QStringList& args, const QString& workDir = QString(),
            const QStringList& environment = {}) {
    QProcess process;
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    // setEnvironment replaces the whole environment, so the extra entries are added to the
    // inherited one; without it the tool would lose PATH and the rest.
    if (!environment.isEmpty()) {
        QStringList env = QProcess::systemEnvironment();
        env << environment;
        process.setEnvironment(env);
    }
    process.start(program, args);
    // Finishing may take up to 240000 ms, four minutes. On failure the reason goes into err, so a
    // caller that prints err or all() shows which program did not run.
    if (!process.waitForStarted() || !process.waitForFinished(240000))
        return {-1, {}, QStringLiteral("did not run: ") + program};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Looks the program up in PATH without starting it.
bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

// A variable that is set but empty counts as unset, and the compiled-in path is used.
QString folder(const char* variable, const char* built) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromUtf8(built) : value;
}

QString sourceFile(const QString& relative) {
    return folder("RALO_SOURCE_DIR", RALO_SOURCE_DIR_BUILT) + QLatin1Char('/') + relative;
}

// A file that cannot be opened gives the same empty array as an empty file; no failure is reported
// here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString gunzip(const QString& path) {
    // With -dc gzip writes to standard output and leaves the packed file alone. The bytes are
    // decoded as UTF-8, so callers turn them back with toUtf8 before comparing.
    const ToolRun unpacked = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    EXPECT_EQ(unpacked.exitCode, 0) << path.toStdString() << unpacked.err.toStdString();
    return unpacked.out;
}

// The value of `key` in the [Desktop Entry] group of a desktop entry, empty when it has none.
QString desktopValue(const QString& path, const char* key) {
    // The '=' belongs to the prefix, so a translated key such as Name[cs]= does not match Name.
    // The first line in the file that begins with the prefix gives the value: for Icon, a line
    // Icon=abc returns abc.
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray& line : readFile(path).split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    return {};
}

void expectValidDesktopEntry(const QString& path) {
    // An ASSERT in a helper leaves only the helper; the calling test is marked failed but goes on.
    ASSERT_TRUE(haveTool("desktop-file-validate"));
    const ToolRun result = run(QStringLiteral("desktop-file-validate"), {path});
    EXPECT_EQ(result.exitCode, 0) << result.all().toStdString();
    // A zero exit code is not enough: the validator must also have nothing to say.
    EXPECT_TRUE(result.all().trimmed().isEmpty()) << result.all().toStdString();
}

void expectValidMetainfo(const QString& path) {
    ASSERT_TRUE(haveTool("appstreamcli"));
    // No network access keeps the result independent of the connection, and no colour keeps escape
    // codes out of the output, where they would stop the patterns below from matching at the start
    // of a line.
    const ToolRun result =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                             QStringLiteral("--no-net"), QStringLiteral("--no-color"), path});
    EXPECT_EQ(result.exitCode, 0) << result.all().toStdString();
    // Pedantic notes (P:) are allowed, each argued in packaging/README.md; nothing worse.
    for (const QString& line : result.all().split(QLatin1Char('\n')))
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^[EWI]: ")).match(line).hasMatch())
            << line.toStdString();
    const QString argued = QString::fromUtf8(readFile(sourceFile(QStringLiteral("packaging/README.md"))));
    // Skips the location after "P: " and captures the tag: "P: abc:12 some-tag" gives some-tag.
    // The tag has to occur somewhere in the README's text; if the README cannot be read, every tag
    // fails.
    const QRegularExpression pedantic(QStringLiteral("^P: [^ ]+ ([a-z0-9-]+)"),
                                      QRegularExpression::MultilineOption);
    for (auto it = pedantic.globalMatch(result.all()); it.hasNext();) {
        const QString tag = it.next().captured(1);
        EXPECT_TRUE(argued.contains(tag)) << "packaging/README.md does not argue " << tag.toStdString();
    }
}

// What the metainfo says, read as XML.
struct Metainfo {
    QString id, launchable, developer, releaseVersion, releaseDate;
    QStringList urls, czech; // home page, screenshot and other addresses; the elements with a Czech text
    bool contentRating = false;
};

// Walks the XML once with a stack of open element names, whose last but one entry is the parent of
// the current element. Each start element pushes its name and must be popped exactly once, either
// at its end element or by hand after readElementText; otherwise later parents would be wrong.
Metainfo readMetainfo(const QString& path) {
    Metainfo info;
    QXmlStreamReader xml(readFile(path));
    QStringList open;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::EndElement) {
            open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        open << name;
        const QString parent = open.size() > 1 ? open[open.size() - 2] : QString();
        // A translated paragraph directly inside the description is noted as "description", since
        // the language stands on the paragraph and not on its parent. Other elements are noted
        // under their own name.
        if (xml.attributes().value(QStringLiteral("xml:lang")) == QStringLiteral("cs"))
            info.czech << (parent == QStringLiteral("description") ? parent : name);
        if (name == QStringLiteral("content_rating"))
            info.contentRating = true;
        // Once a version has been stored, later releases are passed over, so the first one listed
        // has to be the current one.
        if (name == QStringLiteral("release") && info.releaseVersion.isEmpty()) {
            info.releaseVersion = xml.attributes().value(QStringLiteral("version")).toString();
            info.releaseDate = xml.attributes().value(QStringLiteral("date")).toString();
        }
        // Translated elements stop here, so a Czech text cannot overwrite the untranslated value.
        // Their name stays on the stack until their end element is read.
        if (xml.attributes().hasAttribute(QStringLiteral("xml:lang")))
            continue;
        // Other elements may be called id as well; the component's own is the one directly below
        // the root.
        if (name == QStringLiteral("id") && parent == QStringLiteral("component"))
            info.id = xml.readElementText();
        else if (name == QStringLiteral("launchable"))
            info.launchable = xml.readElementText();
        else if (name == QStringLiteral("developer_name"))
            info.developer = xml.readElementText();
        else if (name == QStringLiteral("image") || name == QStringLiteral("url"))
            info.urls << xml.readElementText();
        else
            continue;
        open.removeLast(); // readElementText consumed the end element
    }
    // The loop also ends on malformed XML, so without this check a broken file would look like one
    // with missing values.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return info;
}

// The desktop entry and the metainfo as they ship, wherever they are: the component id is the entry's
// file name, the window class matches the executable.
void expectDesktopFilesAgree(const QString& entry, const QString& metainfo) {
    expectValidDesktopEntry(entry);
    expectValidMetainfo(metainfo);
    EXPECT_EQ(desktopValue(entry, "StartupWMClass"), QStringLiteral("ralo"));
    EXPECT_EQ(desktopValue(entry, "MimeType"), QStringLiteral("application/x-ralo-catalog;"));
    EXPECT_EQ(desktopValue(entry, "Icon"), QStringLiteral("ralo3"));

    const Metainfo info = readMetainfo(metainfo);
    EXPECT_EQ(info.id + QStringLiteral(".desktop"), QFileInfo(entry).fileName());
    EXPECT_EQ(info.launchable, QFileInfo(entry).fileName());
    EXPECT_FALSE(info.developer.isEmpty());
    EXPECT_TRUE(info.contentRating);
    EXPECT_EQ(info.releaseVersion, QStringLiteral(RALO_VERSION));
    // Checks the shape of the date, not whether the day exists.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^20\\d\\d-\\d\\d-\\d\\d$")).match(info.releaseDate).hasMatch())
        << info.releaseDate.toStdString();
    for (const char* translated : {"name", "summary", "description"})
        EXPECT_TRUE(info.czech.contains(QString::fromUtf8(translated))) << "no Czech " << translated;
    // No address without a real home behind it: a release that has one adds its home page and screenshots
    // (packaging/README.md).
    EXPECT_TRUE(info.urls.isEmpty()) << info.urls.join(QLatin1Char(' ')).toStdString();
}

// Works on the source tree, so it needs neither built programs nor a package.
TEST(InstalledFiles, DesktopEntryAndMetainfoAgreeAndValidate) {
    const QString entry = sourceFile(QStringLiteral("resources/desktop/cz.ralo.Ralo3.desktop"));
    expectDesktopFilesAgree(entry,
                            sourceFile(QStringLiteral("resources/desktop/cz.ralo.Ralo3.metainfo.xml")));
    EXPECT_EQ(desktopValue(entry, "Exec"), QStringLiteral("ralo %f"));
    EXPECT_EQ(desktopValue(entry, "TryExec"), QStringLiteral("ralo"));
}

// A page's path below the source folder and the headings it must have, spelled as they appear in
// the formatted text.
struct ManPage {
    const char* file;
    std::vector<const char*> sections;
};

const ManPage kManPages[] = {
    {"man/ralo.1",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"}},
    {"man/ralo-cli.1",
     {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES",
      "SEE ALSO"}},
    {"man/cs/ralo.1", {"JMÉNO", "POUŽITÍ", "POPIS", "VOLBY", "SOUBORY", "PROSTŘEDÍ", "PŘÍKLADY", "VIZ TAKÉ"}},
    {"man/cs/ralo-cli.1",
     {"JMÉNO", "POUŽITÍ", "POPIS", "PŘÍKAZY", "VOLBY", "NÁVRATOVÉ HODNOTY", "SOUBORY", "PŘÍKLADY",
      "VIZ TAKÉ"}},
};

// The page as a reader sees it, plain text.
QString rendered(const QString& page) {
    // The -k option lets groff take UTF-8 input. The letters after -P go to the terminal driver
    // and turn off escape sequences and overstriking, so that bold headings come out as plain text
    // that can be searched.
    const ToolRun shown =
        run(QStringLiteral("groff"), {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                                      QStringLiteral("-P-cbou"), page});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    return shown.out;
}

TEST(ManualPages, FormatWithoutAWarningAndHaveTheirSections) {
    ASSERT_TRUE(haveTool("groff"));
    for (const ManPage& page : kManPages) {
        const QString path = sourceFile(QString::fromUtf8(page.file));
        SCOPED_TRACE(page.file);
        ASSERT_TRUE(QFile::exists(path));
        // As lintian checks a page, and groff with every warning on.
        if (haveTool("man")) {
            // A fixed locale and a width of 80 columns keep line breaking, and with it the
            // warnings, independent of the machine. The page itself goes to standard output and is
            // ignored; warnings arrive in err.
            const ToolRun man =
                run(QStringLiteral("man"),
                    {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                     QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), path},
                    {}, {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("MANWIDTH=80")});
            EXPECT_EQ(man.exitCode, 0);
            EXPECT_TRUE(man.err.isEmpty()) << man.err.toStdString();
        }
        // With -z groff formats the page but prints none of it, so anything in either stream is a
        // complaint.
        const ToolRun groff =
            run(QStringLiteral("groff"), {QStringLiteral("-ww"), QStringLiteral("-z"), QStringLiteral("-k"),
                                          QStringLiteral("-man"), QStringLiteral("-Tutf8"), path});
        EXPECT_EQ(groff.exitCode, 0);
        EXPECT_TRUE(groff.all().isEmpty()) << groff.all().toStdString();

        const QString text = rendered(path);
        // The heading must fill a line from its first column, so the same word within a paragraph
        // does not count.
        for (const char* section : page.sections)
            EXPECT_TRUE(text.contains(QLatin1Char('\n') + QString::fromUtf8(section) + QLatin1Char('\n')))
                << section;
        EXPECT_TRUE(text.contains(QStringLiteral("ralo.ini")));
    }
    // Both programs' pages name the window state's file; ralo's also says where the association goes.
    for (const char* page : {"man/ralo.1", "man/cs/ralo.1"}) {
        // The names are searched in the formatted page, so one that was split across two lines
        // would not be found.
        const QString text = rendered(sourceFile(QString::fromUtf8(page)));
        for (const char* file : {"~/.config/Ralo/ralo3.conf", "cz.ralo.Ralo3.desktop", "--help", "--version"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(file))) << page << " " << file;
    }
}

#ifdef RALO_HAVE_PROGRAMS
// Any name other than ralo leads to ralo-cli.
QString builtProgram(const char* name) {
    return folder("RALO_BINARY_DIR", RALO_BINARY_DIR_BUILT) +
           (QString::fromUtf8(name) == QStringLiteral("ralo") ? QStringLiteral("/app/ralo")
                                                              : QStringLiteral("/cli/ralo-cli"));
}

// The pages cannot fall behind the program: every command ralo-cli lists has its entry in both.
TEST(ManualPages, DescribeEveryCommandOfRaloCli) {
    const ToolRun help = run(builtProgram("ralo-cli"), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.all().toStdString();
    QStringList commands;
    // Matches a help line of two spaces, a lower-case word and a space. Options begin with a dash
    // and so do not match.
    const QRegularExpression line(QStringLiteral("^  ([a-z][a-z-]+) "), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help.out); it.hasNext();)
        commands << it.next().captured(1);
    // If the help changed its layout and the pattern found nothing, the loops below would pass
    // without checking anything; the minimum prevents that.
    ASSERT_GE(commands.size(), 5) << help.out.toStdString();
    for (const char* page : {"man/ralo-cli.1", "man/cs/ralo-cli.1"}) {
        const QString text = rendered(sourceFile(QString::fromUtf8(page)));
        // An entry starts on a new line after an indent of seven spaces, which tells it from a
        // mention in running text. The space after the name keeps a longer command with the same
        // beginning from matching.
        for (const QString& command : commands)
            EXPECT_TRUE(text.contains(QStringLiteral("\n       ") + command + QLatin1Char(' ')))
                << page << " has no entry for " << command.toStdString();
    }
}
#endif

// One test builds the package once: the build tree's cpack must not run twice at the same time.
TEST(DebianPackage, IsCompleteAndLintianClean) {
#ifndef RALO_HAVE_PROGRAMS
    GTEST_SKIP() << "ralo and ralo-cli are not part of this build";
#else
    for (const char* tool : {"cpack", "dpkg-deb", "gzip"})
        ASSERT_TRUE(haveTool(tool)) << tool;
    const QString build = folder("RALO_BINARY_DIR", RALO_BINARY_DIR_BUILT);
    TempDir scratch;
    const QString out = QString::fromStdString(scratch.file("package"));
    const QString root = QString::fromStdString(scratch.file("root"));
    // The package is written to the scratch folder by -B, apart from the build tree, although
    // cpack runs there and reads its configuration from it.
    const ToolRun packed = run(QStringLiteral("cpack"),
                               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                build + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out},
                               build);
    ASSERT_EQ(packed.exitCode, 0) << packed.all().toStdString();
    const QStringList debs = QDir(out).entryList({QStringLiteral("ralo3_*.deb")}, QDir::Files);
    // Exactly one package is expected, so debs.first() below is the one just built.
    ASSERT_EQ(debs.size(), 1) << packed.all().toStdString();
    const QString deb = out + QLatin1Char('/') + debs.first();

    const ToolRun fields =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
             QStringLiteral("Depends"), QStringLiteral("Recommends"), QStringLiteral("Suggests"),
             QStringLiteral("Homepage"), QStringLiteral("Maintainer"), QStringLiteral("Description")});
    ASSERT_EQ(fields.exitCode, 0) << fields.all().toStdString();
    EXPECT_TRUE(fields.out.contains(QStringLiteral("Package: ralo3\n"))) << fields.out.toStdString();
    EXPECT_TRUE(fields.out.contains(QStringLiteral("Version: " RALO_VERSION "\n")))
        << fields.out.toStdString();
    const QString maintainer =
        fields.out.section(QStringLiteral("Maintainer: "), 1).section(QLatin1Char('\n'), 0, 0);
    // The address needs a domain with a dot and a last part of at least two letters, so a user at
    // plain localhost is refused.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[^<>@]+ <[^<>@\\s]+@[a-z0-9-]+(\\.[a-z0-9-]+)*\\.[a-z]{2,}>$"))
            .match(maintainer)
            .hasMatch())
        << maintainer.toStdString();
    // Cuts the text between "\nName: " and the end of that line; an absent field gives an empty
    // string. The leading newline keeps Depends from matching Pre-Depends, but it also means that
    // a field on the first line of the output cannot be read this way.
    auto field = [&](const char* name) {
        return fields.out.section(QLatin1Char('\n') + QString::fromUtf8(name) + QStringLiteral(": "), 1)
            .section(QLatin1Char('\n'), 0, 0);
    };
    // The libraries with the versions dpkg-shlibdeps reads from their symbols, so that an older system
    // refuses the package instead of installing a program that cannot start; what is loaded at run time
    // (no linker sees it) by name.
    const QString depends = field("Depends");
    // The name must begin an entry and be followed by a version in brackets, so a longer package
    // name with the same start does not pass. It is escaped because the plus signs in libstdc++6
    // have a meaning in a pattern.
    for (const char* library :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6"})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|, )") +
                                       QRegularExpression::escape(QString::fromUtf8(library)) +
                                       QStringLiteral(" \\(>= [0-9][^)]*\\)(,|$)"))
                        .match(depends)
                        .hasMatch())
            << library << " with a version in " << depends.toStdString();
    for (const char* plain : {"qt6-qpa-plugins", "libqt6svg6", "qt6-translations-l10n", "fonts-liberation"})
        EXPECT_TRUE(depends.contains(QString::fromUtf8(plain))) << plain << " in " << depends.toStdString();
    EXPECT_EQ(field("Recommends"), QStringLiteral("qt6-gtk-platformtheme"));
    EXPECT_EQ(field("Suggests"), QStringLiteral("qt6-wayland"));
    EXPECT_FALSE(fields.out.contains(QStringLiteral("Homepage:"))) << "there is no real home page yet";

    // Unpacks the files into the scratch folder without installing them or running package
    // scripts.
    const ToolRun extracted = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.all().toStdString();
    for (const char* file : {"usr/bin/ralo", "usr/bin/ralo-cli"}) {
        const QFileInfo info(root + QLatin1Char('/') + QString::fromUtf8(file));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << file;
    }
    const QString share = root + QStringLiteral("/usr/share/");
    EXPECT_TRUE(readFile(share + QStringLiteral("icons/hicolor/scalable/apps/ralo3.svg")).contains("<svg"));
    EXPECT_EQ(readFile(share + QStringLiteral("mime/packages/ralo3.xml")),
              readFile(sourceFile(QStringLiteral("resources/desktop/ralo3-mime.xml"))));
    const QString entry = share + QStringLiteral("applications/cz.ralo.Ralo3.desktop");
    // Repeats the desktop checks on the packaged copies, which also proves that both files reached
    // their places.
    expectDesktopFilesAgree(entry, share + QStringLiteral("metainfo/cz.ralo.Ralo3.metainfo.xml"));
    EXPECT_EQ(desktopValue(entry, "Exec"), QStringLiteral("ralo %f"));
    EXPECT_EQ(desktopValue(entry, "TryExec"), QStringLiteral("ralo"));

    // The manual pages and the documents, compressed where Debian wants them so.
    for (const char* page : {"ralo.1", "ralo-cli.1", "cs/ralo.1", "cs/ralo-cli.1"}) {
        // The language folder comes before the section folder: man/cs/ralo.1 in the source becomes
        // man/cs/man1/ralo.1.gz, with mid(3) dropping "cs/".
        const QString name = QString::fromUtf8(page);
        const QString installed =
            share + QStringLiteral("man/") +
            (name.startsWith(QStringLiteral("cs/")) ? QStringLiteral("cs/man1/") + name.mid(3)
                                                    : QStringLiteral("man1/") + name) +
            QStringLiteral(".gz");
        EXPECT_EQ(gunzip(installed).toUtf8(), readFile(sourceFile(QStringLiteral("man/") + name))) << page;
    }
    const QString doc = share + QStringLiteral("doc/ralo3/");
    EXPECT_EQ(gunzip(doc + QStringLiteral("changelog.gz")).toUtf8(),
              readFile(sourceFile(QStringLiteral("packaging/changelog"))));
    EXPECT_EQ(readFile(doc + QStringLiteral("copyright")),
              readFile(sourceFile(QStringLiteral("packaging/copyright"))));
    EXPECT_TRUE(
        readFile(doc + QStringLiteral("copyright"))
            .startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_EQ(readFile(doc + QStringLiteral("README.md")), readFile(sourceFile(QStringLiteral("README.md"))));
    if (haveTool("dpkg-parsechangelog")) {
        const ToolRun parsed = run(QStringLiteral("dpkg-parsechangelog"),
                                   {QStringLiteral("-l"), sourceFile(QStringLiteral("packaging/changelog")),
                                    QStringLiteral("-S"), QStringLiteral("Version")});
        // The newest changelog entry must carry the program's version, so raising one without the
        // other fails here.
        EXPECT_EQ(parsed.out.trimmed(), QStringLiteral(RALO_VERSION)) << parsed.all().toStdString();
    }

    // Skipping ends the test at this point. The checks above have already run, and a failure among
    // them still counts.
    if (!haveTool("lintian"))
        GTEST_SKIP() << "lintian is not installed (packages.txt lists it): the package was not linted";
    // Info tags are shown as well, and a display limit of 0 means no limit; both are needed
    // because the loop below judges every tag from this output.
    const ToolRun lint =
        run(QStringLiteral("lintian"),
            {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), QStringLiteral("--display-info"),
             QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb});
    EXPECT_EQ(lint.exitCode, 0) << lint.all().toStdString();
    const QString argued = QString::fromUtf8(readFile(sourceFile(QStringLiteral("packaging/README.md"))));
    const QRegularExpression tag(QStringLiteral("^([EWIPX]): ralo3[^:]*: ([a-z0-9-]+)"),
                                 QRegularExpression::MultilineOption);
    for (auto it = tag.globalMatch(lint.out); it.hasNext();) {
        const auto match = it.next();
        EXPECT_EQ(match.captured(1), QStringLiteral("I")) << match.captured(0).toStdString();
        EXPECT_TRUE(argued.contains(match.captured(2)))
            << "packaging/README.md does not argue " << match.captured(2).toStdString();
    }
#endif
}

} // namespace
