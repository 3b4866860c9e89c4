#include "platform/icons.h"

#include <QImage>
#include <QPixmap>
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
