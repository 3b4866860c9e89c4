// One main for every test executable: a QApplication on the offscreen platform, then GoogleTest.
#include "platform/appidentity.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    setenv("RALO_SOURCE_DIR", RALO_SOURCE_DIR_DEFAULT, 0);
    setenv("RALO_BINARY_DIR", RALO_BINARY_DIR_DEFAULT, 0);
    // Qt's own settings (the file dialogs' folders), desktop files, runtime files, recovery copies and
    // versions go into folders of this run, never into the user's home: nothing a test does stays behind
    // or leaks into the next run.
    TempDir home;
    const std::string config = home.file("config"), data = home.file("data"), runtime = home.file("runtime"),
                      state = home.file("state");
    for (const std::string& dir : {config, data, runtime, state})
        mkdir(dir.c_str(), 0700);
    // HOME too: CUPS takes a user's default printer from ~/.cups/lpoptions.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);

    QApplication app(argc, argv);
    // The same organisation and application names as the program, so QSettings reads its keys.
    setApplicationIdentity();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
