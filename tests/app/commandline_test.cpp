// `ralo --help` and `ralo --version` run as a user runs them: a process in a folder of its own.
#include "tests/support/tempdir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
};

// No display at all: a program that tried to open a window would fail to start.
ProcessRun runRalo(const TempDir& dir, const QStringList& args) {
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(qgetenv("RALO_BINARY_DIR")) + QStringLiteral("/app/ralo"));
    process.setArguments(args);
    process.setWorkingDirectory(QString::fromStdString(dir.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.start();
    ProcessRun run;
    run.finished = process.waitForFinished(20000);
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

} // namespace

TEST(CommandLineProcess, HelpAndVersionPrintAndExitWithoutAWindowOrRaloIni) {
    const struct {
        const char* option;
        const char* says;
    } cases[] = {
        {"--help", "Použití: ralo [SOUBOR.rlo]"},
        {"--version", "ralo " RALO_VERSION},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const ProcessRun run = runRalo(dir, {QString::fromUtf8(c.option)});
        ASSERT_TRUE(run.finished) << c.option;
        EXPECT_EQ(run.exitCode, 0) << c.option;
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.says))) << run.out.toStdString();
        EXPECT_FALSE(fileExists(dir.file("ralo.ini"))) << c.option;
    }
}

TEST(CommandLineProcess, AnythingElseNeedsTheDisplay) {
    // The control for the test above: without a display a real start does not get far.
    TempDir dir;
    const ProcessRun run = runRalo(dir, {QStringLiteral("--"), QStringLiteral("--help")});
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.out.contains(QStringLiteral("Použití")));
}
