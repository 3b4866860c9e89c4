#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& args, const QString& workDir = QString()) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(240000))
        return {-1, QStringLiteral("did not run: ") + program};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
}

QString folder(const char* variable, const char* built) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromUtf8(built) : value;
}

QString sourceFile(const char* relative) {
    return folder("RALO_SOURCE_DIR", RALO_SOURCE_DIR_BUILT) + QLatin1Char('/') + QString::fromUtf8(relative);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectValidDesktopEntry(const QString& path) {
    ASSERT_TRUE(haveTool("desktop-file-validate"));
    const ToolRun result = run(QStringLiteral("desktop-file-validate"), {path});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(QStringLiteral("error"))) << result.output.toStdString();
}

void expectValidMetainfo(const QString& path) {
    if (!haveTool("appstreamcli"))
        return;
    const ToolRun result =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

TEST(InstalledFiles, DesktopEntryStartsRaloWithTheFile) {
    const QString entry = sourceFile("resources/desktop/ralo3.desktop");
    expectValidDesktopEntry(entry);
    const QByteArray text = readFile(entry);
    for (const char* line : {"Exec=ralo %f\n", "MimeType=application/x-ralo-catalog;\n", "Icon=ralo3\n",
                             "Type=Application\n", "Name=Ralo 3\n"})
        EXPECT_TRUE(text.contains(line)) << line;
}

TEST(InstalledFiles, MetainfoIsValidAndNamesTheEntry) {
    const QString metainfo = sourceFile("resources/desktop/cz.ralo.Ralo3.metainfo.xml");
    expectValidMetainfo(metainfo);
    const QByteArray text = readFile(metainfo);
    EXPECT_TRUE(text.contains("<id>cz.ralo.Ralo3</id>"));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">ralo3.desktop</launchable>"));
    EXPECT_TRUE(text.contains("<mediatype>application/x-ralo-catalog</mediatype>"));
}

// One test builds the package once: the build tree's cpack must not run twice at the same time.
TEST(DebianPackage, HoldsTheProgramsTheDesktopFilesAndItsDependencies) {
#ifndef RALO_HAVE_PROGRAMS
    GTEST_SKIP() << "ralo and ralo-cli are not part of this build";
#else
    for (const char* tool : {"cpack", "dpkg-deb"})
        ASSERT_TRUE(haveTool(tool)) << tool;
    const QString build = folder("RALO_BINARY_DIR", RALO_BINARY_DIR_BUILT);
    TempDir scratch;
    const QString out = QString::fromStdString(scratch.file("package"));
    const QString root = QString::fromStdString(scratch.file("root"));
    const ToolRun packed = run(QStringLiteral("cpack"),
                               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                build + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out},
                               build);
    ASSERT_EQ(packed.exitCode, 0) << packed.output.toStdString();
    const QStringList debs = QDir(out).entryList({QStringLiteral("ralo3_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << packed.output.toStdString();
    const QString deb = out + QLatin1Char('/') + debs.first();

    const ToolRun fields =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Version"),
             QStringLiteral("Depends"), QStringLiteral("Maintainer"), QStringLiteral("Description")});
    ASSERT_EQ(fields.exitCode, 0) << fields.output.toStdString();
    EXPECT_TRUE(fields.output.contains(QStringLiteral("Package: ralo3\n"))) << fields.output.toStdString();
    EXPECT_TRUE(fields.output.contains(QStringLiteral("Version: 3.0.0"))) << fields.output.toStdString();
    EXPECT_TRUE(fields.output.contains(QStringLiteral("Maintainer: "))) << fields.output.toStdString();
    const QString depends =
        fields.output.section(QStringLiteral("Depends: "), 1).section(QLatin1Char('\n'), 0, 0);
    for (const char* package :
         {"libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "libqt6gui6", "libqt6core6",
          "qt6-qpa-plugins", "qt6-translations-l10n", "libc6", "libstdc++6"})
        EXPECT_TRUE(depends.contains(QString::fromUtf8(package)))
            << package << " in " << depends.toStdString();

    const ToolRun extracted = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output.toStdString();
    for (const char* file : {"usr/bin/ralo", "usr/bin/ralo-cli"}) {
        const QFileInfo info(root + QLatin1Char('/') + QString::fromUtf8(file));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << file;
    }
    const QString share = root + QStringLiteral("/usr/share/");
    EXPECT_TRUE(readFile(share + QStringLiteral("icons/hicolor/scalable/apps/ralo3.svg")).contains("<svg"));
    EXPECT_EQ(readFile(share + QStringLiteral("mime/packages/ralo3.xml")),
              readFile(sourceFile("resources/desktop/ralo3-mime.xml")));
    const QString entry = share + QStringLiteral("applications/ralo3.desktop");
    EXPECT_TRUE(readFile(entry).contains("Exec=ralo %f\n"));
    expectValidDesktopEntry(entry);
    const QString metainfo = share + QStringLiteral("metainfo/cz.ralo.Ralo3.metainfo.xml");
    ASSERT_TRUE(QFile::exists(metainfo));
    expectValidMetainfo(metainfo);
#endif
}

} // namespace
