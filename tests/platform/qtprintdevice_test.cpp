#include "platform/qtprintdevice.h"

#include "tests/platform/pdfreader.h"
#include "tests/support/tempdir.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

LogFontA font(int height, int weight = kWeightNormal, const char* face = "DejaVu Sans") {
    LogFontA f;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = kEastEuropeCharSet;
    std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
    return f;
}

// An A4 PDF whose printable area starts at (left, top) mm.
class PdfPage {
public:
    PdfPage(double left, double top) : path(QString::fromStdString(dir.file("out.pdf"))), writer(path) {
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(left, top, 10, 12), QPageLayout::Millimeter));
    }
    TempDir dir;
    QString path;
    QPdfWriter writer;
};

const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

TEST(QtPrintDevice, FontFromLogFont) {
    LogFontA bold = font(-40, kWeightBold, "DejaVu Serif");
    bold.lfItalic = 1;
    bold.lfUnderline = 1;
    QFont f = QtPrintDevice::fontFor(bold);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_EQ(f.pixelSize(), 40); // negative: the em height, one pixel per 0.1 mm
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Serif"));

    // Positive: the cell height, ascent + descent.
    f = QtPrintDevice::fontFor(font(40));
    EXPECT_EQ(f.weight(), QFont::Normal);
    EXPECT_LT(f.pixelSize(), 40);
    const QFontMetricsF metrics(f);
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 40.0, 1.0);

    // On a device with 600 dpi the pixels are device pixels.
    EXPECT_EQ(QtPrintDevice::fontFor(font(-254), 600 / 254.0).pixelSize(), 600);

    // The default size, and heights no page can hold, still give a usable font.
    EXPECT_GT(QtPrintDevice::fontFor(font(0)).pixelSize(), 10);
    for (int height : {INT32_MIN, -2000000000, 2000000000, INT32_MAX}) {
        const int size = QtPrintDevice::fontFor(font(height)).pixelSize();
        EXPECT_GE(size, 1);
        EXPECT_LE(size, 10000);
    }

    LogFontA odd = font(-40, 600);
    odd.lfStrikeOut = 1;
    std::memcpy(odd.lfFaceName, "Fontik \xE8\xF8", 10); // "Fontik čř" in code page 1250
    f = QtPrintDevice::fontFor(odd);
    EXPECT_EQ(f.weight(), QFont::DemiBold);
    EXPECT_TRUE(f.strikeOut());
    EXPECT_EQ(f.family(), QString::fromUtf8("Fontik čř"));
}

TEST(QtPrintDevice, TextSitsAtTheTopLeftOfItsCell) {
    struct Case {
        double marginLeft, marginTop;
        int x, y;
    };
    for (const Case& c : {Case{0, 0, 100, -100}, Case{15, 7, 100, -100}, Case{10, 10, 525, -1234}}) {
        SCOPED_TRACE(c.x);
        PdfPage pdf(c.marginLeft, c.marginTop);
        QtPrintDevice device(&pdf.writer);
        ASSERT_TRUE(device.startDoc("katalog.rlo"));
        ASSERT_TRUE(device.startPage());
        device.selectFont(font(40));
        device.textOut(c.x, c.y, "Hledat");
        device.endPage();
        ASSERT_TRUE(device.endDoc());

        const auto words = readPdfWords(pdf.path);
        const PdfWord* w = findWord(words, QStringLiteral("Hledat"));
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->left, c.marginLeft + c.x / 10.0, 0.5);
        EXPECT_NEAR(w->top, c.marginTop - c.y / 10.0, 0.5);
        EXPECT_NEAR(w->bottom - w->top, 4.0, 0.5);
    }
}

TEST(QtPrintDevice, CzechTextComesOutRight) {
    PdfPage pdf(10, 10);
    QtPrintDevice device(&pdf.writer);
    device.startDoc("");
    device.startPage();
    device.selectFont(font(40, kWeightBold, "DejaVu Serif"));
    // "Příliš žluťoučký kůň úpěl ďábelské ódy" in code page 1250
    device.textOut(0, -100,
                   "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
                   "belsk\xE9 \xF3\x64y");
    device.textOut(0, -200, "\x8A\x8E\xC8\xD8\xCC\xDD\xC1\xCD\xC9\xD9\xDA\xD2\x8D\xCF");
    device.endPage();
    device.endDoc();

    QStringList texts;
    for (const PdfWord& w : readPdfWords(pdf.path))
        texts << w.text;
    EXPECT_EQ(texts.join(QLatin1Char(' ')),
              QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy ŠŽČŘĚÝÁÍÉŮÚŇŤĎ"));
}

TEST(QtPrintDevice, PagesFollowStartAndEndPage) {
    PdfPage pdf(10, 10);
    QtPrintDevice device(&pdf.writer);
    device.startDoc("stitky");
    device.selectFont(font(40));
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(device.startPage());
        device.textOut(100, -100, text);
        ASSERT_TRUE(device.endPage());
    }
    ASSERT_TRUE(device.endDoc());

    int pages = 0;
    const auto words = readPdfWords(pdf.path, &pages);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].page, 0);
    EXPECT_EQ(words[1].page, 1);
    EXPECT_EQ(words[1].text, QStringLiteral("second"));
    EXPECT_EQ(words[2].page, 2);
    // Every page has the same origin.
    EXPECT_NEAR(words[2].top, words[0].top, 0.01);
}

TEST(QtPrintDevice, DocumentTitleIsTheDocName) {
    PdfPage pdf(10, 10);
    QtPrintDevice device(&pdf.writer);
    device.startDoc("seznam \xE8\xED\x73la.rlo"); // "seznam čísla.rlo"
    device.startPage();
    device.endPage();
    device.endDoc();
    EXPECT_EQ(pdf.writer.title(), QString::fromUtf8("seznam čísla.rlo"));
}

TEST(QtPrintDevice, TurnedTextReadsDownwardWithItsTopToTheRight) {
    PdfPage pdf(0, 0);
    QtPrintDevice device(&pdf.writer);
    device.startDoc("stitky");
    device.startPage();
    LogFontA number = font(70, kWeightBold);
    number.lfEscapement = -900;
    device.selectFont(number);
    const PrintDevice::Size extent = device.textExtent("042");
    device.textOut(1430, -500, "042");
    device.endPage();
    device.endDoc();

    const auto words = readPdfWords(pdf.path);
    const PdfWord* w = findWord(words, QStringLiteral("042"));
    ASSERT_NE(w, nullptr);
    // The cell's top lies on x = 143 mm, the glyphs to its left; the text starts at y = 50 mm, reading down.
    EXPECT_NEAR(w->right, 143.0, 0.5);
    EXPECT_NEAR(w->right - w->left, 7.0, 0.5);
    EXPECT_NEAR(w->top, 50.0, 0.5);
    EXPECT_NEAR(w->bottom - w->top, extent.cx / 10.0, 0.5);
}

TEST(QtPrintDevice, TextExtentInTenthsOfAMillimetre) {
    PdfPage pdf(10, 10);
    QtPrintDevice device(&pdf.writer);
    // Measuring needs no page (the page count estimate measures without printing).
    device.selectFont(font(40));
    const PrintDevice::Size shortText = device.textExtent("TEST");
    const PrintDevice::Size longText = device.textExtent("TEST TEST");
    EXPECT_NEAR(shortText.cy, 40, 1);
    EXPECT_EQ(longText.cy, shortText.cy);
    EXPECT_GT(shortText.cx, 0);
    EXPECT_GT(longText.cx, shortText.cx * 2);
    EXPECT_EQ(device.textExtent("").cx, 0);

    // A character height: the cell is taller than the em.
    device.selectFont(font(-40));
    EXPECT_GT(device.textExtent("TEST").cy, 42);

    // The width matches what lands on paper.
    device.selectFont(font(40));
    device.startPage();
    device.textOut(0, -100, "MMMMMMMMMM");
    const int width = device.textExtent("MMMMMMMMMM").cx;
    device.endPage();
    device.endDoc();
    const auto words = readPdfWords(pdf.path);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words[0].right - words[0].left, width / 10.0, 0.5);
}

TEST(QtPrintDevice, PageHeightOfThePrintableArea) {
    PdfPage pdf(10, 10); // A4, 10 mm on top and 12 mm at the bottom
    QtPrintDevice device(&pdf.writer);
    EXPECT_EQ(device.pageHeightMm(), 297 - 10 - 12);

    pdf.writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    EXPECT_EQ(device.pageHeightMm(), 148);
}

TEST(QtPrintDevice, RoundRectIsAThinUnfilledFrame) {
    // 10 mm is no whole number of points, which Qt's own origin would be rounded to.
    for (int margin : {0, 10}) {
        SCOPED_TRACE(margin);
        PdfPage pdf(margin, margin);
        QtPrintDevice device(&pdf.writer);
        device.startDoc("stitky");
        device.startPage();
        device.roundRect(100, -100, 1550, -300, 50, 50);
        device.endPage();
        device.endDoc();

        // One pixel is 0.1 mm. A pen of 0.15 mm centred on a pixel border darkens the two pixels beside it.
        const QImage page = renderPdfPage(pdf.path, 0);
        ASSERT_FALSE(page.isNull());
        const int o = margin * 10;
        auto dark = [&](int x, int y) { return qGray(page.pixel(o + x, o + y)) < 128; };
        auto blank = [&](int x, int y) { return qGray(page.pixel(o + x, o + y)) > 240; };
        EXPECT_TRUE(dark(800, 99) && dark(800, 100));    // top edge
        EXPECT_TRUE(dark(800, 299) && dark(800, 300));   // bottom edge
        EXPECT_TRUE(dark(99, 200) && dark(100, 200));    // left edge
        EXPECT_TRUE(dark(1549, 200) && dark(1550, 200)); // right edge
        EXPECT_TRUE(blank(800, 200));                    // no fill
        EXPECT_TRUE(blank(800, 97) && blank(800, 102));  // thin
        EXPECT_TRUE(blank(101, 101));                    // the corner is rounded
        EXPECT_TRUE(dark(108, 108) || dark(107, 107));   // on a 2.5 mm radius
    }
}

TEST(QtPrintDevice, NothingDrawnOutsideAPageAndNoPagesIsNoCrash) {
    PdfPage pdf(10, 10);
    {
        QtPrintDevice device(&pdf.writer);
        device.startDoc("");
        device.selectFont(font(40));
        device.textOut(0, 0, "lost");
        device.roundRect(0, 0, 100, -100, 10, 10);
        EXPECT_TRUE(device.endDoc());
    }
    EXPECT_FALSE(fileExists(pdf.dir.file("out.pdf")) && !readPdfWords(pdf.path).empty());
}

// Fonts are made once per job and kept: asking for them again, in any order and past the number kept,
// must measure as a device that makes each one anew.
TEST(QtPrintDevice, KeptFontsMeasureAsFreshOnes) {
    PdfPage pdf(0, 0);
    QtPrintDevice device(&pdf.writer);
    std::vector<LogFontA> fonts;
    for (int i = 0; i < 150; ++i) {
        LogFontA f = font(20 + i % 90, i % 3 == 0 ? kWeightBold : kWeightNormal);
        f.lfItalic = uint8_t(i % 5 == 0);
        fonts.push_back(f);
    }
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < fonts.size(); i += size_t(1 + round)) {
            device.selectFont(fonts[i]);
            QtPrintDevice fresh(&pdf.writer);
            fresh.selectFont(fonts[i]);
            const PrintDevice::Size kept = device.textExtent("Pelíšky 123");
            const PrintDevice::Size made = fresh.textExtent("Pelíšky 123");
            ASSERT_EQ(kept.cx, made.cx) << "font " << i << " round " << round;
            ASSERT_EQ(kept.cy, made.cy) << "font " << i << " round " << round;
        }
    }
}

// A job into a PDF file: whole, cancelled, empty, or without its folder. Only a whole job leaves a file,
// and a file that was there before keeps its bytes otherwise.
TEST(PrintToPdfFile, OnlyAWholeJobReplacesTheFile) {
    TempDir dir;
    const std::string path = dir.file("tisk.pdf");
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    auto pages = [](int count, bool cancel) {
        return [count, cancel](PrintDevice& dc) {
            dc.startDoc("x");
            for (int i = 0; i < count; ++i) {
                dc.startPage();
                dc.selectFont(font(40));
                dc.textOut(100, -100, "strana");
                dc.endPage();
            }
            if (cancel) {
                dc.abortDoc();
                return PrintResult::Cancelled;
            }
            dc.endDoc();
            return PrintResult::Printed;
        };
    };

    PdfFileResult whole = printToPdfFile(path.c_str(), a4, 300, pages(2, false));
    EXPECT_TRUE(whole.written);
    EXPECT_FALSE(whole.empty);
    const std::vector<unsigned char> first = readBytes(path);
    ASSERT_GT(first.size(), 4u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "%PDF");

    const PdfFileResult cancelled = printToPdfFile(path.c_str(), a4, 300, pages(3, true));
    EXPECT_EQ(cancelled.result, PrintResult::Cancelled);
    EXPECT_FALSE(cancelled.written);
    EXPECT_EQ(readBytes(path), first);

    const PdfFileResult empty = printToPdfFile(path.c_str(), a4, 300, pages(0, false));
    EXPECT_TRUE(empty.empty);
    EXPECT_FALSE(empty.written);
    EXPECT_EQ(readBytes(path), first);

    const std::string nowhere = dir.file("chybi") + "/tisk.pdf";
    const PdfFileResult failed = printToPdfFile(nowhere.c_str(), a4, 300, pages(1, false));
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.error, ENOENT);
    EXPECT_FALSE(fileExists(nowhere));
}
