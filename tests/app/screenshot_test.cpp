// Pictures of the main window for the documentation: run with RALO_SCREENSHOTS=1 to write
// docs/kazety.png and docs/filmy.png from the sample catalogue.
#include "tests/app/appfixture.h"

#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

TEST_F(AppTest, ScreenshotsOfBothTabs) {
    const QByteArray source = qgetenv("RALO_SOURCE_DIR");
    if (qEnvironmentVariableIsEmpty("RALO_SCREENSHOTS") || source.isEmpty())
        GTEST_SKIP() << "set RALO_SCREENSHOTS to write the pictures";
    const std::string sample = source.toStdString() + "/resources/sample.rlo";
    ASSERT_TRUE(fileExists(sample));
    start({sample});
    ASSERT_GT(frame->filmList.rowCount(), 0);

    // The first cassette selected, so the detail pane shows something.
    selectPanelRows({0});
    struct Shot {
        int tab;
        const char* file;
    } shots[] = {{0, "/docs/kazety.png"}, {1, "/docs/filmy.png"}};
    for (const Shot& shot : shots) {
        showTab(shot.tab);
        QTest::qWait(0);
        const QImage image = frame->grab().toImage();
        EXPECT_EQ(image.size(), frame->size());
        const QString path = QString::fromUtf8(source) + QLatin1String(shot.file);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }
}
