/*
 * Checks that a stored LogFontA survives the trip through QFont and Qt's font dialog with nothing
 * altered but what the user picked. The FontSize tests call the conversions directly:
 * qfontFromLogFont gives the font as shown, and logFontFromQFont takes the chosen, the shown and
 * the stored font, so a difference between the first two counts as the user's choice and the rest
 * comes from the third. The FontDialog tests run editFont on the real dialog. Their answer must be
 * queued with whenModal before editFont is called, because that call returns only once the dialog
 * is closed.
 */
#include "settingsdialogs/fontedit.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/modal.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <cstring>

namespace {

// Starts from the default print font, so fields a test does not set, the character set among them,
// hold valid defaults.
LogFontA fontOf(const char* face, int32_t height) {
    LogFontA font = defaultPrintFont();
    setFaceName(font, face);
    font.lfHeight = height;
    return font;
}

// Compares raw bytes, so fields without a counterpart in QFont and bytes left behind the NUL of
// the face name count as differences too.
bool same(const LogFontA& a, const LogFontA& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A point is 1/72 inch and an inch is 254 tenths of a millimetre: 12 points are 12 * 254 / 72 =
// 42.3, stored as 42, and 20 points are 70.6, stored as 71.
TEST(FontSize, PointsAndTenthsOfAMillimetre) {
    struct Case {
        double points;
        int32_t tenths;
    };
    for (const Case& c : {Case{12, 42}, Case{10, 35}, Case{8, 28}, Case{20, 71}, Case{72, 254}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(tenthsFromPoints(c.points), c.tenths);
        // The way back is not exact, 42 tenths being 11.9 points, so both sides are rounded before
        // they are compared.
        EXPECT_EQ(std::lround(pointsFromTenths(c.tenths)), std::lround(c.points));
    }
}

// In a LOGFONT a positive lfHeight is the cell height and a negative one the character height. The
// original has 40, so a newly chosen size also turns the sign: 12 points become -42.
TEST(FontSize, ChosenSizeIsStoredAsCharacterHeightAndComesBack) {
    const LogFontA original = fontOf("DejaVu Serif", 40);
    for (int points : {6, 9, 12, 14, 20, 36}) {
        SCOPED_TRACE(points);
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(points);
        const LogFontA stored = logFontFromQFont(chosen, qfontFromLogFont(original), original);
        EXPECT_EQ(stored.lfHeight, -tenthsFromPoints(points));
        // Shown again, it is the size that was chosen.
        const QFont again = qfontFromLogFont(stored);
        EXPECT_EQ(std::lround(again.pointSizeF()), points);
        // The same font passed as chosen and as shown means nothing was picked, so the stored
        // bytes must come back without another rounding.
        EXPECT_TRUE(same(logFontFromQFont(again, again, stored), stored));
    }
}

// Takes both signs of the height and 0, which asks for the default height; none of them may be
// rewritten when the size was not changed.
TEST(FontSize, FontsLeftAsShownKeepTheirHeight) {
    for (int32_t height : {40, 35, 10, 100, -42, -40, 0}) {
        SCOPED_TRACE(height);
        const LogFontA font = fontOf("DejaVu Sans", height);
        const QFont shown = qfontFromLogFont(font);
        QFont confirmed = shown;
        // The rounding makes the confirmed size differ from the shown one by a fraction of a
        // point, as 12 does from 11.9 for -42. That fraction must not pass for a new size, or a
        // cell height of 40 would turn into a negative character height.
        confirmed.setPointSize(int(std::lround(shown.pointSizeF()))); // the dialog shows whole points
        EXPECT_TRUE(same(logFontFromQFont(confirmed, shown, font), font));
    }
}

TEST(FontSize, StyleAndFaceTravelBothWays) {
    LogFontA font = fontOf("P\xEDsmo", -42); // code page 1250, a face no machine has
    font.lfWeight = kWeightBold;
    font.lfItalic = 1;
    font.lfStrikeOut = 1;
    // QFont has no place for the output precision and the pitch and family byte, so these can come
    // back only from the stored font passed as the third argument.
    font.lfOutPrecision = 3;
    font.lfPitchAndFamily = 0x12;
    const QFont shown = qfontFromLogFont(font);
    // Opened on a family the dialog can select, not on the missing name.
    EXPECT_TRUE(QFontDatabase::families().contains(shown.family())) << shown.family().toStdString();
    EXPECT_EQ(shown.weight(), QFont::Bold);
    EXPECT_TRUE(shown.italic());
    EXPECT_FALSE(shown.underline());
    EXPECT_TRUE(shown.strikeOut());

    // The family left as shown keeps the stored face bytes.
    QFont chosen = shown;
    chosen.setItalic(false);
    chosen.setUnderline(true);
    chosen.setWeight(QFont::Light);
    const LogFontA back = logFontFromQFont(chosen, shown, font);
    EXPECT_STREQ(back.lfFaceName, "P\xEDsmo");
    EXPECT_EQ(back.lfWeight, 300);
    EXPECT_EQ(back.lfItalic, 0);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 1);
    EXPECT_EQ(back.lfHeight, -42);
    EXPECT_EQ(back.lfCharSet, kEastEuropeCharSet);
    EXPECT_EQ(back.lfOutPrecision, 3);
    EXPECT_EQ(back.lfPitchAndFamily, 0x12);

    // A family that differs from the shown one is converted to code page 1250, one byte a letter:
    // Ž is 0x8E, ť 0x9D, č 0xE8 and ý 0xFD.
    chosen.setFamily(QString::fromUtf8("Žluťoučký"));
    EXPECT_STREQ(logFontFromQFont(chosen, shown, font).lfFaceName, "\x8Elu\x9Dou\xE8k\xFD");
    // A face of 31 bytes or more is cut to 31 and still ends in NUL.
    chosen.setFamily(QString(40, QLatin1Char('x')));
    const LogFontA cut = logFontFromQFont(chosen, shown, font);
    // strnlen stops at the end of the array, so a missing NUL would give the full array size here
    // instead of reading past the field.
    EXPECT_EQ(strnlen(cut.lfFaceName, sizeof cut.lfFaceName), 31u);
}

TEST(FontSize, WeightsTheDialogCannotShowStayAsStored) {
    // The dialog offers the family's styles only; a weight between them or 0 (the default) is kept
    // as long as the user leaves the style alone.
    for (int32_t weight : {0, 550, 1000, -5}) {
        SCOPED_TRACE(weight);
        LogFontA font = fontOf("DejaVu Sans", 40);
        font.lfWeight = weight;
        const QFont shown = qfontFromLogFont(font);
        // Built from a family and a style name, the font has the weight of that style and not 550
        // or -5. Passed below as both chosen and shown, it stands for a style the user left alone.
        QFont chosen = QFontDatabase::font(shown.family(), shown.styleName(), 11);
        chosen.setPointSize(int(std::lround(shown.pointSizeF())));
        EXPECT_EQ(logFontFromQFont(chosen, chosen, font).lfWeight, weight);
    }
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
          Case{"DejaVu Sans Mono", 40, kWeightNormal, 0},
          // fontconfig aliases, as the defaults name them, and a face no machine has
          Case{"Times New Roman", 40, kWeightBold, 0}, Case{"Times New Roman", 40, kWeightNormal, 0},
          Case{"Arial", 40, kWeightNormal, 0}, Case{"Arial", -50, kWeightBold, 1},
          Case{"Nic takov\xE9ho", 40, kWeightNormal, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.face << " " << c.height << " " << c.weight << " " << int(c.italic));
        LogFontA font = fontOf(c.face, c.height);
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        // The copy is needed because editFont changes its argument in place.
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
    // The font opened with the cell height 40; setting 12 points must store the character height
    // -42.
    EXPECT_TRUE(editFont(nullptr, font));
    EXPECT_EQ(opened.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.lfHeight, -42);

    whenModal([&](QWidget* d) {
        opened = qobject_cast<QFontDialog*>(d)->currentFont();
        acceptDialog(d);
    });
    // Opened again, -42 is about 11.9 points but shows as 12, and confirming it must not shift the
    // height by rounding.
    EXPECT_TRUE(editFont(nullptr, font));
    EXPECT_EQ(opened.pointSize(), 12);
    EXPECT_EQ(font.lfHeight, -42);
}

TEST_F(FontDialog, OpensOnTheFaceFontconfigResolvesWithItsStyle) {
    struct Case {
        const char* face;
        int32_t weight;
        uint8_t italic;
    };
    for (const Case& c : {Case{"Times New Roman", kWeightBold, 0}, Case{"Times New Roman", kWeightNormal, 1},
                          Case{"Arial", kWeightNormal, 0}}) {
        SCOPED_TRACE(c.face);
        LogFontA font = fontOf(c.face, 40);
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        // QFontInfo names the family really used for an alias, so the expected name follows the
        // font setup of the machine.
        const QString resolved = QFontInfo(QFont(QString::fromUtf8(c.face))).family();
        QFont opened;
        whenModal([&](QWidget* d) {
            opened = qobject_cast<QFontDialog*>(d)->currentFont();
            rejectDialog(d);
        });
        EXPECT_FALSE(editFont(nullptr, font));
        EXPECT_EQ(opened.family(), resolved);
        // Both weights are compared as plain numbers, which works because Qt 6 and LOGFONT share
        // one weight scale.
        EXPECT_EQ(opened.weight(), c.weight);
        EXPECT_EQ(opened.italic(), c.italic != 0);
        EXPECT_EQ(opened.pointSize(), std::lround(qfontFromLogFont(font).pointSizeF()));
    }
}

// The families picked have every style on a machine with the packages the project lists (DejaVu's
// core set has no slanted serif, Liberation has all four).
TEST_F(FontDialog, PickingAnotherFamilyKeepsWeightAndSlant) {
    struct Case {
        const char* face;
        int32_t weight;
        uint8_t italic;
        const char* picked;
    };
    for (const Case& c : {Case{"Times New Roman", kWeightBold, 0, "DejaVu Sans"},
                          Case{"Arial", kWeightNormal, 1, "Liberation Serif"},
                          Case{"DejaVu Sans", kWeightBold, 1, "Liberation Serif"},
                          Case{"DejaVu Serif", kWeightNormal, 0, "DejaVu Sans"}}) {
        SCOPED_TRACE(testing::Message() << c.face << " to " << c.picked);
        LogFontA font = fontOf(c.face, 40);
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        const LogFontA before = font;
        QFont inDialog;
        whenModal([&](QWidget* d) {
            pickInFontDialog(d, QString::fromUtf8(c.picked));
            // Read after the pick but before the dialog closes, to catch a style that changed with
            // the family.
            inDialog = qobject_cast<QFontDialog*>(d)->currentFont();
            acceptDialog(d);
        });
        EXPECT_TRUE(editFont(nullptr, font));
        EXPECT_EQ(inDialog.weight(), c.weight); // the user sees what will be stored
        EXPECT_STREQ(font.lfFaceName, c.picked);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfHeight, 40);
        // With the old face name put back, the whole record must equal the copy. This also needs
        // setFaceName to leave nothing of a longer name behind the NUL, as when "Arial" replaces
        // "Liberation Serif".
        LogFontA rest = font;
        setFaceName(rest, c.face);
        EXPECT_TRUE(same(rest, before));
    }
}

TEST_F(FontDialog, PickingOnlyASizeKeepsTheStoredFace) {
    for (const char* face : {"Times New Roman", "Arial", "DejaVu Sans"}) {
        SCOPED_TRACE(face);
        LogFontA font = fontOf(face, 40);
        font.lfWeight = kWeightBold;
        whenModal([&](QWidget* d) {
            pickInFontDialog(d, QStringLiteral("14"));
            acceptDialog(d);
        });
        EXPECT_TRUE(editFont(nullptr, font));
        EXPECT_STREQ(font.lfFaceName, face);
        EXPECT_EQ(font.lfHeight, -tenthsFromPoints(14));
        EXPECT_EQ(font.lfWeight, kWeightBold);
        EXPECT_EQ(font.lfItalic, 0);
    }
}

} // namespace
