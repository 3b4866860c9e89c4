// One main for every test executable: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    setenv("RALO_SOURCE_DIR", RALO_SOURCE_DIR_DEFAULT, 0);
    setenv("RALO_BINARY_DIR", RALO_BINARY_DIR_DEFAULT, 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
