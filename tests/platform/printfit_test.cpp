// Both printouts at the default settings, printed to PDF and read back: long titles, genres and labels
// are cut, so no two texts on one line overlap.
#include "output/filmlistprint.h"
#include "output/labelprint.h"
#include "platform/cp1250.h"
#include "platform/qtprintdevice.h"
#include "tests/output/fixtures.h"
#include "tests/platform/pdfreader.h"

#include <QPageLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string cp(const char* utf8) {
    return toCp1250(QString::fromUtf8(utf8)).toStdString();
}

class PrintedFit : public ::testing::Test {
protected:
    PrintedFit() {
        const std::string label = cp("Pohádky pro nejmenší a jejich rodiče i prarodiče");
        const std::string longTitle =
            cp("Šíleně smutná princezna a její neuvěřitelná dobrodružství v zemi za sedmero horami");
        const std::string longGenre = cp("Dobrodružný rodinný velkofilm pro pamětníky");
        const std::string short1 = cp("Pelíšky");
        addCassette(catalog, 7, label.c_str(),
                    {film(longTitle.c_str(), 0, 5400, longGenre.c_str()),
                     film(short1.c_str(), 5400, 11100, "Komedie", false)});
        addCassette(catalog, 12, label.c_str(), {film(longTitle.c_str(), 0, 100000, longGenre.c_str())});
    }

    std::vector<PdfWord> print(const std::function<PrintResult(PrintDevice&)>& job) {
        const std::string path = dir.file("out.pdf");
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                             QPageLayout::Millimeter);
        const PdfFileResult result = printToPdfFile(path.c_str(), a4, 600, job);
        EXPECT_TRUE(result.written);
        std::vector<PdfWord> words = readPdfWords(QString::fromStdString(path));
        EXPECT_FALSE(words.empty()) << "pdftotext (poppler-utils) is needed";
        return words;
    }

    // Two words share a line when their boxes overlap by more than a millimetre in height; then their
    // widths must not overlap at all.
    static void expectNoOverprint(const std::vector<PdfWord>& words) {
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const PdfWord& a = words[i];
                const PdfWord& b = words[j];
                const double sharedHeight = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                if (a.page != b.page || sharedHeight < 1.0)
                    continue;
                EXPECT_LE(std::min(a.right, b.right), std::max(a.left, b.left) + 0.01)
                    << "\"" << a.text.toStdString() << "\" and \"" << b.text.toStdString() << "\"";
            }
    }

    static const PdfWord* find(const std::vector<PdfWord>& words, const char* text) {
        for (const PdfWord& w : words)
            if (w.text == QString::fromUtf8(text))
                return &w;
        return nullptr;
    }

    static bool hasCut(const std::vector<PdfWord>& words) {
        return std::any_of(words.begin(), words.end(),
                           [](const PdfWord& w) { return w.text.endsWith(QChar(0x2026)); });
    }

    TempDir dir;
    DefaultSettings settings;
    CCatalog catalog;
};

TEST_F(PrintedFit, FilmListTextsNeverOverprint) {
    for (int hoursMinutes : {0, 1}) {
        SCOPED_TRACE(hoursMinutes);
        settings->showHoursMinutes = uint8_t(hoursMinutes);
        const std::vector<PdfWord> words = print(
            [&](PrintDevice& dc) { return printFilmList(dc, filmRowsOf(catalog), catalog, *settings); });
        expectNoOverprint(words);
        EXPECT_TRUE(hasCut(words));
        // Positions stay: title 10 mm in, genre 85 mm, cassette 130 mm, start 160 mm, end 175 mm.
        for (const auto& [text, left] :
             {std::pair{"Šíleně", 10.0}, std::pair{"Pelíšky", 10.0}, std::pair{"Komedie", 85.0},
              std::pair{"Dobrodružný", 85.0}, std::pair{"007", 130.0}, std::pair{"00:00:00", 160.0},
              std::pair{"01:30:00", 175.0}, std::pair{"03:05:00", 175.0}}) {
            const PdfWord* w = find(words, text);
            ASSERT_NE(w, nullptr) << text;
            EXPECT_NEAR(w->left, left, 0.3) << text;
        }
    }
}

TEST_F(PrintedFit, LabelTextsNeverOverprint) {
    const std::vector<PdfWord> words =
        print([&](PrintDevice& dc) { return printLabels(dc, cassettesOf(catalog), *settings); });
    std::vector<PdfWord> flat;
    for (const PdfWord& w : words)
        if (w.bottom - w.top < 6) // the turned numbers stand taller than wide; their boxes are checked below
            flat.push_back(w);
    expectNoOverprint(flat);
    EXPECT_TRUE(hasCut(words));
    // The speed ends before the turned number's cell at 146 mm (the label's 10 mm margin, 143 - 7 mm).
    for (const PdfWord& w : words)
        if (w.text == QStringLiteral("SP") || w.text == QStringLiteral("LP")) {
            EXPECT_LT(w.right, 146.0);
        }
    const PdfWord* start = find(words, "00:00:00");
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->left, 13, 0.3);
    const PdfWord* title = find(words, "Šíleně");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->left, 28, 0.3);
}

} // namespace
