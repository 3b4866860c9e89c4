// Pictures of the program for the documentation: run with RALO_SCREENSHOTS=1 to write docs/kazety.png,
// docs/filmy.png, the cassette dialog (docs/kazeta.png) and the film list's print preview
// (docs/nahled.png) from the sample catalogue, and the same under a dark palette (docs/*-dark.png), where
// the program's own icons must stay visible.
#include "tests/app/appfixture.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// A dark palette as desktops' dark themes give it: light text on dark grey.
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

} // namespace

TEST_F(AppTest, ScreenshotsOfBothTabs) {
    const QByteArray source = qgetenv("RALO_SOURCE_DIR");
    if (qEnvironmentVariableIsEmpty("RALO_SCREENSHOTS") || source.isEmpty())
        GTEST_SKIP() << "set RALO_SCREENSHOTS to write the pictures";
    const std::string sample = source.toStdString() + "/resources/sample.rlo";
    ASSERT_TRUE(fileExists(sample));
    const QPalette original = QApplication::palette();
    start({sample});
    ASSERT_GT(frame->films()->rowCount(), 0);

    // The first cassette selected, so the detail pane shows something.
    selectPanelRows({0});
    struct Shot {
        int tab;
        bool dark;
        const char* file;
    } shots[] = {{0, false, "/docs/kazety.png"},
                 {1, false, "/docs/filmy.png"},
                 {0, true, "/docs/kazety-dark.png"},
                 {1, true, "/docs/filmy-dark.png"}};
    for (const Shot& shot : shots) {
        QApplication::setPalette(shot.dark ? darkPalette() : original);
        showTab(shot.tab);
        QTest::qWait(0);
        const QImage image = frame->grab().toImage();
        EXPECT_EQ(image.size(), frame->size());
        const QString path = QString::fromUtf8(source) + QLatin1String(shot.file);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }

    // The dialogs, each grabbed once it is up and then closed.
    const auto grabDialog = [&source](const char* file) {
        whenModal([&source, file](QWidget* dialog) {
            QTest::qWait(0);
            const QString path = QString::fromUtf8(source) + QLatin1String(file);
            EXPECT_TRUE(dialog->grab().toImage().save(path, "PNG")) << path.toStdString();
            rejectDialog(dialog);
        });
    };
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : original);
        showTab(0);
        selectPanelRows({0});
        grabDialog(dark ? "/docs/kazeta-dark.png" : "/docs/kazeta.png");
        frame->action(40008)->trigger();
        grabDialog(dark ? "/docs/nahled-dark.png" : "/docs/nahled.png");
        frame->onPreviewFilmList();
    }
    QApplication::setPalette(original);
}
