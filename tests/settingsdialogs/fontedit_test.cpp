#include "settingsdialogs/fontedit.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <cstring>

namespace {

LogFontA fontOf(const char* face, int32_t height) {
    LogFontA font = defaultPrintFont();
    setFaceName(font, face);
    font.lfHeight = height;
    return font;
}

bool same(const LogFontA& a, const LogFontA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FontSize, PointsAndTenthsOfAMillimetre) {
    struct Case {
        double points;
        int32_t tenths;
    };
    for (const Case& c : {Case{12, 42}, Case{10, 35}, Case{8, 28}, Case{20, 71}, Case{72, 254}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(tenthsFromPoints(c.points), c.tenths);
        EXPECT_EQ(std::lround(pointsFromTenths(c.tenths)), std::lround(c.points));
    }
}

TEST(FontSize, ChosenSizeIsStoredAsCharacterHeightAndComesBack) {
    const LogFontA original = fontOf("DejaVu Serif", 40);
    for (int points : {6, 9, 12, 14, 20, 36}) {
        SCOPED_TRACE(points);
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(points);
        const LogFontA stored = logFontFromQFont(chosen, original);
        EXPECT_EQ(stored.lfHeight, -tenthsFromPoints(points));
        // Shown again, it is the size that was chosen.
        EXPECT_EQ(std::lround(qfontFromLogFont(stored).pointSizeF()), points);
        EXPECT_TRUE(same(logFontFromQFont(qfontFromLogFont(stored), stored), stored));
    }
}

TEST(FontSize, FontsLeftAsShownKeepTheirHeight) {
    for (int32_t height : {40, 35, 10, 100, -42, -40, 0}) {
        SCOPED_TRACE(height);
        const LogFontA font = fontOf("DejaVu Sans", height);
        QFont shown = qfontFromLogFont(font);
        shown.setPointSize(int(std::lround(shown.pointSizeF()))); // the dialog shows whole points
        EXPECT_TRUE(same(logFontFromQFont(shown, font), font));
    }
}

TEST(FontSize, StyleAndFaceTravelBothWays) {
    LogFontA font = fontOf("P\xEDsmo", -42); // code page 1250
    font.lfWeight = kWeightBold;
    font.lfItalic = 1;
    font.lfStrikeOut = 1;
    font.lfOutPrecision = 3;
    font.lfPitchAndFamily = 0x12;
    const QFont shown = qfontFromLogFont(font);
    EXPECT_EQ(shown.family(), QString::fromUtf8("Písmo"));
    EXPECT_EQ(shown.weight(), QFont::Bold);
    EXPECT_TRUE(shown.italic());
    EXPECT_FALSE(shown.underline());
    EXPECT_TRUE(shown.strikeOut());

    QFont chosen = shown;
    chosen.setItalic(false);
    chosen.setUnderline(true);
    chosen.setWeight(QFont::Light);
    const LogFontA back = logFontFromQFont(chosen, font);
    EXPECT_STREQ(back.lfFaceName, "P\xEDsmo");
    EXPECT_EQ(back.lfWeight, 300);
    EXPECT_EQ(back.lfItalic, 0);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfHeight, -42);
    EXPECT_EQ(back.lfCharSet, kEastEuropeCharSet);
    EXPECT_EQ(back.lfOutPrecision, 3);
    EXPECT_EQ(back.lfPitchAndFamily, 0x12);

    // A face of 31 bytes or more is cut to 31 and still ends in NUL.
    chosen.setFamily(QString(40, QLatin1Char('x')));
    const LogFontA cut = logFontFromQFont(chosen, font);
    EXPECT_EQ(strnlen(cut.lfFaceName, sizeof cut.lfFaceName), 31u);
}

using FontDialog = DialogTest;

TEST_F(FontDialog, ConfirmedUnchangedTheRealDialogKeepsTheFont) {
    struct Case {
        const char* face;
        int32_t height;
        int32_t weight;
        uint8_t italic;
    };
    for (const Case& c :
         {Case{"DejaVu Serif", 40, kWeightNormal, 0}, Case{"DejaVu Serif", -42, kWeightBold, 0},
          Case{"DejaVu Serif", 35, kWeightNormal, 1}, Case{"DejaVu Sans", 60, kWeightBold, 1},
          Case{"DejaVu Sans Mono", 40, kWeightNormal, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.face << " " << c.height << " " << c.weight << " " << int(c.italic));
        ASSERT_TRUE(QFontDatabase::families().contains(QString::fromUtf8(c.face)));
        LogFontA font = fontOf(c.face, c.height);
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        const LogFontA before = font;
        whenModal(acceptDialog);
        EXPECT_TRUE(editFont(nullptr, font));
        EXPECT_TRUE(same(font, before))
            << font.lfFaceName << " " << font.lfHeight << " " << font.lfWeight << " " << int(font.lfItalic);
    }
}

TEST_F(FontDialog, TwelvePointsInTheDialogAre42Tenths) {
    LogFontA font = fontOf("DejaVu Serif", 40);
    QFont opened;
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<QFontDialog*>(d);
        opened = dialog->currentFont();
        QFont twelve(QStringLiteral("DejaVu Serif"));
        twelve.setPointSize(12);
        dialog->setCurrentFont(twelve);
        acceptDialog(d);
    });
    EXPECT_TRUE(editFont(nullptr, font));
    EXPECT_EQ(opened.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.lfHeight, -42);

    whenModal([&](QWidget* d) {
        opened = qobject_cast<QFontDialog*>(d)->currentFont();
        acceptDialog(d);
    });
    EXPECT_TRUE(editFont(nullptr, font));
    EXPECT_EQ(opened.pointSize(), 12);
    EXPECT_EQ(font.lfHeight, -42);
}

} // namespace
