#include "platform/icons.h"

#include "tests/support/tempdir.h"

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(Icons, EveryIdLoadsAPictureThatRenders) {
    for (int id : {102, 111, 112, 113, 120, 40001, 40002, 40003, 40004, 40005, 40020, 40021}) {
        SCOPED_TRACE(id);
        const QIcon icon = loadIcon(id);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), size);
            // Something is drawn: not every pixel is transparent.
            bool painted = false;
            for (int y = 0; y < image.height() && !painted; ++y)
                for (int x = 0; x < image.width() && !painted; ++x)
                    painted = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(painted);
        }
    }
}

TEST(Icons, ThePicturesDiffer) {
    // A wrong table (every id to one file) would pass the test above.
    const QImage add = loadIcon(111).pixmap(32, 32).toImage();
    const QImage remove = loadIcon(112).pixmap(32, 32).toImage();
    const QImage save = loadIcon(40003).pixmap(16, 16).toImage();
    const QImage saveAs = loadIcon(40004).pixmap(16, 16).toImage();
    EXPECT_NE(add, remove);
    EXPECT_NE(save, saveAs);
    // The add icon is green at its centre, the remove icon red.
    const QColor plus = add.pixelColor(16, 16);
    const QColor cross = remove.pixelColor(16, 16);
    EXPECT_GT(plus.green(), plus.red());
    EXPECT_GT(cross.red(), cross.green());
}

TEST(Icons, UnknownIdGivesANullIcon) {
    EXPECT_TRUE(loadIcon(0).isNull());
    EXPECT_TRUE(loadIcon(115).isNull());
    EXPECT_TRUE(loadIcon(-1).isNull());
}

namespace {

// A desktop theme of one picture, document-new, drawn in pure blue.
class OneIconTheme : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = dir.path() + "/onlynew";
        std::filesystem::create_directories(root + "/16x16/actions");
        std::ofstream(root + "/index.theme") << "[Icon Theme]\nName=onlynew\nDirectories=16x16/actions\n\n"
                                                "[16x16/actions]\nSize=16\nType=Fixed\n";
        std::ofstream(root + "/16x16/actions/document-new.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
               "<rect width=\"16\" height=\"16\" fill=\"#0000ff\"/></svg>";
        oldPaths = QIcon::themeSearchPaths();
        oldTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString(dir.path())});
        QIcon::setThemeName(QStringLiteral("onlynew"));
    }
    void TearDown() override {
        QIcon::setThemeName(oldTheme);
        QIcon::setThemeSearchPaths(oldPaths);
    }
    TempDir dir;
    QStringList oldPaths;
    QString oldTheme;
};

} // namespace

TEST_F(OneIconTheme, ThemePictureWhereTheThemeHasOneOursElsewhere) {
    const QImage themed = loadIcon(40001).pixmap(16, 16).toImage();
    EXPECT_EQ(themed.pixelColor(8, 8), QColor(Qt::blue));
    // Not in the theme: our own open folder, yellow at its middle.
    const QColor folder = loadIcon(40002).pixmap(16, 16).toImage().pixelColor(8, 10);
    EXPECT_GT(folder.red(), folder.blue());
    // The program's own icon never comes from the theme.
    EXPECT_EQ(loadIcon(102).pixmap(32, 32).toImage(),
              QIcon(QStringLiteral(":/icons/program.svg")).pixmap(32, 32).toImage());
}
