/*
 * Checks that a catalogue survives the trip to CSV text and back, and that CSV text from other
 * sources is read, merged or refused as expected. The import tests mostly go through importInto,
 * where readCsv turns the text into an import object and applyCsvImport carries a readable one
 * into the catalogue. The result is then compared as binary bytes where exact equality counts, or
 * as the short lines of dump where a person has to read the failure. Random catalogues and texts
 * come from generators with fixed seeds, so a failing case comes up again on the next run.
 */
#include "output/csvexport.h"
#include "output/csvimport.h"

#include "../support/catalogfixture.h"
#include "../support/tempdir.h"
#include "../support/xorshift.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// Gives the catalogue's binary form as a string, the strictest equality check these tests have.
// The stream lives in memory: buffer and size hold their final values once fclose has flushed it,
// so the copy is made after that. open_memstream allocates the buffer and leaves it to the caller
// to free. The string is built with an explicit size because binary data may contain zero bytes.
std::string binaryForm(const CCatalog& catalog) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    EXPECT_TRUE(catalog.writeBinary(f));
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

// A catalogue as one line a cassette and a film, for readable failures.
std::string dump(const CCatalog& catalog) {
    // A cassette line is number|label|minutes, and its films follow indented by two spaces as
    // start|end|title|genre|speed, with times in seconds. "3|Shelf A|180" followed by "
    // 0|6300|Kolja|Drama|LP" is one tape with one film. The import tests spell out their expected
    // catalogues in this form, so changing it here means changing those strings too.
    std::string out;
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode) {
        out += std::to_string(c->item->number) + "|" + c->item->label.data() + "|" +
               std::to_string(c->item->lengthMinutes) + "\n";
        for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
            out += "  " + std::to_string(f->item->startSeconds) + "|" + std::to_string(f->item->endSeconds) +
                   "|" + f->item->title.data() + "|" + f->item->genre.data() + "|" +
                   (f->item->isStandardPlay ? "SP" : "LP") + "\n";
    }
    return out;
}

// An import that is readable but has bad rows is still applied, so its good rows reach the
// catalogue. An unreadable one is returned unapplied, and the caller can inspect its problem text.
// The import object outlives the call because the tests check its counters after the catalogue has
// changed.
std::unique_ptr<CsvImport> importInto(CCatalog& catalog, const std::string& csv) {
    std::unique_ptr<CsvImport> import = readCsv(csv, catalog);
    if (import->readable)
        applyCsvImport(*import, catalog);
    return import;
}

TEST(CsvExport, HeaderRowsQuotingAndTimes) {
    // The header and the texts in code page 1250, so the cp1250 form shows the bytes as stored.
    CCatalog cp;
    // The literals are split after \x9A because a hex escape takes in as many hex digits as
    // follow, and the "e" of the next letters is one. "Pel\xED\x9Aky" needs no split, since "k" is
    // not a hex digit.
    addCassette(
        cp, 3,
        "Sm\xED\x9A"
        "en\xE9",
        180, {{"Pel\xED\x9Aky", 0, 6950, true, "Komedie"}, {"Say \"hi\"; now", 7000, 6400, false, "a\r\nb"}});
    // A cassette without films still gets a row, or it would be lost on the way back. Its number,
    // label and length are filled and the six film fields stay empty, which makes nine fields like
    // the header.
    addCassette(cp, 12, "", 240, {});

    // Start, end and length are written as h:mm:ss: 6950 seconds is 1:55:50. The second film ends
    // before it starts, 6400 - 7000 = -600, so its length is written as -0:10:00. A quote inside a
    // field is doubled, and a field holding a quote, the separator or a line break is put in
    // quotes.
    const std::string rows = "3;Sm\xED\x9A"
                             "en\xE9;180;0:00:00;1:55:50;1:55:50;Pel\xED\x9Aky;Komedie;SP\r\n"
                             "3;Sm\xED\x9A"
                             "en\xE9;180;1:56:40;1:46:40;-0:10:00;\"Say \"\"hi\"\"; now\";\"a\r\nb\";LP\r\n"
                             "12;;240;;;;;;\r\n";
    const std::string header =
        "\xC8\xEDslo;Kazeta;D\xE9lka kazety;Za\xE8\xE1tek;Konec;D\xE9lka;Titul;Druh;Rychlost\r\n";
    EXPECT_EQ(csvText(cp, {';', CsvEncoding::Cp1250}), header + rows);

    // UTF-8 with its mark; a comma quotes other fields than a semicolon does.
    const std::string utf8 = csvText(cp, {',', CsvEncoding::Utf8});
    // The first three bytes are the UTF-8 mark. The header's first word takes seven more, because
    // two of its five letters need two bytes.
    EXPECT_EQ(utf8.substr(0, 3 + 7), "\xEF\xBB\xBF\xC4\x8C\xC3\xADslo");
    EXPECT_NE(utf8.find("\r\n3,Smíšené,180,0:00:00,1:55:50,1:55:50,Pelíšky,Komedie,SP\r\n"),
              std::string::npos);
    EXPECT_NE(utf8.find(",\"Say \"\"hi\"\"; now\",\"a\r\nb\",LP\r\n"), std::string::npos);
    EXPECT_NE(csvText(cp, {'\t', CsvEncoding::Utf8}).find("\t\"Say \"\"hi\"\"; now\"\t"), std::string::npos)
        << "a quote in a field is quoted whatever the separator";
}

// Hours are not wrapped at a day or cut to two digits, and the minus sign stands before the whole
// time. INT32_MAX is 596523 hours and 847 seconds, so it ends in 14:07. The last case is widened
// to int64_t before the subtraction, since 4294967295 does not fit in an int.
TEST(CsvExport, TimesWithoutLimitsAndWithSign) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {59, "0:00:59"},
        {5415, "1:30:15"},
        {360000, "100:00:00"},
        {-600, "-0:10:00"},
        {-5415, "-1:30:15"},
        {INT32_MAX, "596523:14:07"},
        {INT32_MIN, "-596523:14:08"},
        {int64_t(INT32_MAX) - INT32_MIN, "1193046:28:15"}, // the longest length a film can have
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCsvTime(c.seconds), c.text) << c.seconds;
}

// /dev/full accepts an open but fails when data is really written. The text here is short enough
// to wait in the stream's buffer, so writeCsv can report the failure only if it flushes before it
// returns. The null file is checked first, so that part runs even where the device is missing.
TEST(CsvExport, WriteReportsAFullDisk) {
    CCatalog catalog;
    addCassette(catalog, 1, "A", {{"B", 0, 60}});
    EXPECT_FALSE(writeCsv(nullptr, catalog, {}));
    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(writeCsv(full, catalog, {}));
    std::fclose(full);
}

// Any text the file form holds: every byte but 0x00, with the separators, quotes, CR and LF often.
std::string oddText(XorShift32& random) {
    // About half of the characters come from this table, so that quoting is exercised in nearly
    // any text of some length. The others are 1 + (0..254), which covers 1 to 255 and leaves out
    // zero, because the texts are passed on as C strings. The length is 0 to 11, so empty texts
    // occur too.
    static const char special[] = {';', ',', '\t', '"', '\r', '\n', ' ', '='};
    const uint32_t length = random() % 12;
    std::string text;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t r = random();
        text += (r & 1) ? special[(r >> 1) % sizeof special] : char(1 + (r >> 8) % 255);
    }
    return text;
}

// Mixes ordinary positions up to ten hours, small negative ones, arbitrary 32-bit values and the
// two extremes. With ends drawn the same way, films can run backwards or have lengths that need
// more than 32 bits.
int32_t oddPosition(XorShift32& random) {
    switch (random() % 4) {
    case 0:
        return int32_t(random() % 36000);
    case 1:
        return -int32_t(random() % 3600);
    case 2:
        return int32_t(random()); // anywhere in int32, the extremes included
    default:
        return (random() & 1) ? INT32_MAX : INT32_MIN;
    }
}

// Unique numbers and no two equal films on a tape: what the grouping by number needs.
void generate(CCatalog& catalog, uint32_t seed) {
    XorShift32 random(seed);
    const uint32_t cassettes = random() % 8;
    for (uint32_t c = 0; c < cassettes; ++c) {
        // Two number ranges that cannot meet: each third cassette gets -c, the others c * 7 plus 0
        // to 6. Cassette 1 falls in 7..13, cassette 2 is -2 and cassette 3 falls in 21..27. The
        // highest possible number is 55, well clear of the 99999 that the round trip adds.
        const int32_t number = (c % 3 == 2) ? -int32_t(c) : int32_t(c * 7 + random() % 7);
        CCassette* cassette =
            addCassette(catalog, number, oddText(random).c_str(), oddPosition(random) % 1000, {});
        const uint32_t films = random() % 5;
        for (uint32_t f = 0; f < films; ++f) {
            // append returns the stored film, which is then filled in place. There are at most
            // four films on a tape, so the index appended to the title is one digit and the last
            // character alone keeps the titles apart, whatever the random text before it.
            CFilm* film = cassette->films.append(CFilm());
            film->title.assign(oddText(random).c_str());
            film->genre.assign(oddText(random).c_str());
            film->startSeconds = oddPosition(random);
            film->endSeconds = oddPosition(random);
            film->isStandardPlay = random() & 1;
            film->title.append(std::to_string(f).c_str()); // no two equal films
        }
    }
}

// Exports 300 random catalogues in six formats and reads each text into an empty catalogue. The
// reader is not told the format: it must find separator and encoding from the text itself, and
// both are compared with what was written. No row may be refused and no character replaced, even
// in the label that holds the bytes 1 to 255.
TEST(CsvRoundTrip, ExportThenImportGivesTheSameBinaryForm) {
    const CsvFormat formats[] = {
        {';', CsvEncoding::Utf8},   {',', CsvEncoding::Utf8},   {'\t', CsvEncoding::Utf8},
        {';', CsvEncoding::Cp1250}, {',', CsvEncoding::Cp1250}, {'\t', CsvEncoding::Cp1250},
    };
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        CCatalog original;
        generate(original, seed);
        // Every byte of the code page in one label, at least once per run.
        if (seed == 1) {
            std::string all;
            for (int b = 1; b < 256; ++b)
                all += char(b);
            addCassette(original, 99999, all.c_str(), 240, {{all.c_str(), 0, 60, true, all.c_str()}});
        }
        // Taken after the extra cassette has been added for seed 1, so that it is part of the
        // comparison.
        const std::string expected = binaryForm(original);
        for (const CsvFormat& format : formats) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", separator " +
                         std::to_string(int(format.separator)) +
                         (format.encoding == CsvEncoding::Utf8 ? ", UTF-8" : ", cp1250"));
            CCatalog back;
            const std::unique_ptr<CsvImport> import = importInto(back, csvText(original, format));
            ASSERT_TRUE(import->readable) << import->problem;
            EXPECT_EQ(import->problemCount, 0u) << csvImportSummary(*import, false);
            EXPECT_EQ(import->replacedCharacters, 0u);
            EXPECT_EQ(import->separator, format.separator);
            EXPECT_EQ(import->encoding, format.encoding);
            ASSERT_EQ(binaryForm(back), expected) << dump(original) << "----\n" << dump(back);
        }
    }
}

TEST(CsvRoundTrip, ImportingTheSameFileAgainChangesNothing) {
    CCatalog catalog;
    // The two films differ in nothing but speed. They must count as two different films, or the
    // second import would report other numbers.
    addCassette(catalog, 1, "A", {{"Kolja", 0, 6300, true, "Komedie"}, {"Kolja", 0, 6300, false, "Komedie"}});
    addCassette(catalog, 2, "B", 120, {});
    const std::string csv = csvText(catalog, {});
    const std::string before = binaryForm(catalog);
    const std::unique_ptr<CsvImport> again = importInto(catalog, csv);
    EXPECT_EQ(binaryForm(catalog), before);
    EXPECT_EQ(again->filmsAdded, 0u);
    EXPECT_EQ(again->filmsAlreadyThere, 2u);
    EXPECT_EQ(again->newCassetteCount, 0u);
    EXPECT_FALSE(again->changesSomething());
    // The empty cassette's row counts among the two cassettes of the summary although it brings no
    // film.
    EXPECT_EQ(csvImportSummary(*again, false),
              "Načte se 0 filmů na 2 kazety (0 nových kazet); už v seznamu: 2 filmy");
}

// Hand-written files as spreadsheets save them, each against the catalogue it yields.
TEST(CsvImportFiles, SpreadsheetFiles) {
    // The first problem is compared in the form "řádek", line number, colon, text. Cases that
    // leave out the last two members expect a file without problems.
    struct Case {
        const char* name;
        std::string csv;
        std::string catalogue; // as dump() writes it
        size_t problems = 0;
        std::string firstProblem = {};
    };
    // Rules these cases fix: the first row of a number sets label and tape length, so "ignored"
    // and 999 later change nothing. A tape without a length gets 240, a film without a speed is
    // SP. An end given in minutes counts from the start: start 1:35:00 is 5700, 95m adds 5700, and
    // the film ends at 11400. With no end, start plus length is used: 3600 + 1800 = 5400. An
    // unclosed quote swallows the rows after it, so number 2 in the last case is not created.
    const Case cases[] = {
        {"English header in another order, commas, LF only, other columns ignored",
         "Title,Number,Notes,Start,End,Speed,Genre,Label,Tape length\n"
         "Kolja,3,great,0:00:00,1:45:00,LP,Drama,Shelf A,180\n"
         "Pelisky,3,,1:45:00,3:40:50,SP,Comedy,ignored,999\n"
         "Alien,1,,0,2:00:00,sp,,Sci,240\n",
         "3|Shelf A|180\n  0|6300|Kolja|Drama|LP\n  6300|13250|Pelisky|Comedy|SP\n"
         "1|Sci|240\n  0|7200|Alien||SP\n"},
        {"code page 1250 without a mark, tabs, header without diacritics and in capitals",
         "CISLO\tKAZETA\tZACATEK\tKONEC\tTITUL\r\n7\t\x8Akola\t0:00:00\t1:00:00\tObecn\xE1 \x9Akola\r\n",
         "7|\x8Akola|240\n  0|3600|Obecn\xE1 \x9Akola||SP\n"},
        {"UTF-8 with a mark, a quoted line break, a quoted separator",
         "\xEF\xBB\xBF\xC4\x8C\xC3\xADslo;Titul;Za\xC4\x8D\xC3\xA1tek;Konec\r\n"
         "1;\"Dva\r\nřádky; a \"\"uvozovky\"\"\";0:00:00;0:30:00\r\n",
         "1||240\n  0|1800|Dva\r\n\xF8\xE1\x64ky; a \"uvozovky\"||SP\n"},
        {"missing end: start plus length; no length either: the start; minutes as the film dialog reads them",
         "Číslo;Začátek;Délka;Konec;Titul\n"
         "1;1:00:00;0:30:00;;A\n"
         "1;2:00:00;;;B\n"
         "1;1:35:00;;95m;C\n"
         "1;0;90m;;D\n"
         "1;-0:10:00;0:10:00;;E\n",
         "1||240\n  3600|5400|A||SP\n  7200|7200|B||SP\n  5700|11400|C||SP\n  0|5400|D||SP\n  "
         "-600|0|E||SP\n"},
        {"only the number column: cassettes without films; blank lines skipped",
         "Number\n\n5\n 6 \n\nx\n5\n;\n", "5||240\n6||240\n", 1, "řádek 6: číslo není celé číslo"},
        {"bad rows named with their lines, the header counting as line 1 and quoted breaks counting too",
         "Číslo;Kazeta;Délka kazety;Začátek;Konec;Titul\n"
         "1;\"a\nb\";240;0:00:00;1:00:00;Dobrý\n"
         "x;;;;;Špatné číslo\n"
         "1;;240;0:00:00;konec;Špatný konec\n"
         "1;;dlouhá;;;Špatná délka kazety\n"
         "1;;240;ráno;;Špatný začátek\n"
         "1;;240\n"
         "2;;;;;\"Dobrý\"\n",
         "1|a\nb|240\n  0|3600|Dobr\xFD||SP\n2||240\n  0|0|Dobr\xFD||SP\n", 5,
         "řádek 4: číslo není celé číslo"},
        {"an empty title or genre is no error; a quote never closed ends the file",
         "Číslo;Titul;Druh\n1;;Drama\n1;Kolja;\n1;\"open\n2;x;y\n",
         "1||240\n  0|0||Drama|SP\n  0|0|Kolja||SP\n", 1, "řádek 4: uvozovky se do konce souboru neuzavřou"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCatalog catalog;
        const std::unique_ptr<CsvImport> import = importInto(catalog, c.csv);
        ASSERT_TRUE(import->readable) << import->problem;
        EXPECT_EQ(dump(catalog), c.catalogue);
        EXPECT_EQ(import->problemCount, c.problems) << csvImportSummary(*import, false);
        if (c.problems != 0) {
            ASSERT_FALSE(import->problems.empty());
            EXPECT_EQ("řádek " + std::to_string(import->problems[0].line) + ": " + import->problems[0].text,
                      c.firstProblem);
        }
    }
}

TEST(CsvImportFiles, LinesOfEveryBadRow) {
    CCatalog catalog;
    const std::unique_ptr<CsvImport> import = importInto(catalog, "Číslo;Začátek;Délka\r\n"
                                                                  "1;\"0:00:00\";1:00\r\n"
                                                                  "1;0;x\r\n"
                                                                  "\r\n"
                                                                  "1;0\r\n"
                                                                  "-;0;0\r"
                                                                  "99999999999;0;0\r\n");
    std::string lines;
    for (const CsvRowProblem& p : import->problems)
        lines += std::to_string(p.line) + " " + p.text + "\n";
    EXPECT_EQ(
        lines,
        "3 délka není čas\n5 má 2 z 3 polí záhlaví\n6 číslo není celé číslo\n7 číslo není celé číslo\n");
    // The last argument limits how many problems are spelled out. The count still says four, and
    // the dots show that more follow.
    EXPECT_EQ(csvImportSummary(*import, false, 2),
              "Načte se 1 film na 1 kazetu (1 nová kazeta); 4 řádky nelze načíst: řádek 3: délka není čas; "
              "řádek 5: má 2 z 3 polí záhlaví ...");
}

TEST(CsvImportFiles, NumbersAlreadyInTheCatalogueGetTheFilmsTheyLack) {
    CCatalog catalog;
    addCassette(catalog, 1, "Mine", 180, {{"Kolja", 0, 6300, true, "Komedie"}});
    addCassette(catalog, 1, "Second of the number", 240, {});
    addCassette(catalog, 4, "Other", 240, {});
    // Films go to the first cassette with their number, which keeps its own label and length:
    // "Theirs" and 60 are dropped. The second cassette numbered 1 stays empty. New cassettes are
    // appended in the order in which their numbers first appear, 9 before 8, though a row for 9
    // also comes last.
    const std::unique_ptr<CsvImport> import =
        importInto(catalog, "Číslo;Kazeta;Délka kazety;Začátek;Konec;Titul;Druh;Rychlost\n"
                            "9;New;120;0:00:00;1:00:00;N;x;LP\n"
                            "1;Theirs;60;0:00:00;1:45:00;Kolja;Komedie;SP\n" // there already
                            "1;;;1:45:00;2:00:00;Kolja;Komedie;SP\n"
                            "1;;;1:45:00;2:00:00;Kolja;Komedie;SP\n" // twice in the file
                            "8;Empty;90;;;;;\n"
                            "9;;;1:00:00;2:00:00;M;x;LP\n");
    EXPECT_EQ(dump(catalog), "1|Mine|180\n  0|6300|Kolja|Komedie|SP\n  6300|7200|Kolja|Komedie|SP\n"
                             "1|Second of the number|240\n"
                             "4|Other|240\n"
                             "9|New|120\n  0|3600|N|x|LP\n  3600|7200|M|x|LP\n"
                             "8|Empty|90\n");
    // Six rows make three films added, two known and one cassette without a film. The two known
    // ones have different causes: one was in the catalogue before, the other repeats a row of this
    // same file.
    EXPECT_EQ(import->filmsAdded, 3u);
    EXPECT_EQ(import->filmsAlreadyThere, 2u);
    EXPECT_EQ(csvImportSummary(*import, false),
              "Načte se 3 filmy na 3 kazety (2 nové kazety); už v seznamu: 2 filmy");
}

// The count is of characters, not bytes: two in the title and six in the genre make 8, and each
// leaves one question mark. The é exists in the code page and is kept as 0xE9.
TEST(CsvImportFiles, CharactersOutsideTheCodePageAreCountedAsQuestionMarks) {
    CCatalog catalog;
    const std::unique_ptr<CsvImport> import =
        importInto(catalog, "Number;Title;Genre\n1;Amélie 日本;Ελλάδα\n");
    EXPECT_EQ(dump(catalog), "1||240\n  0|0|Am\xE9lie ??|??????|SP\n");
    EXPECT_EQ(import->replacedCharacters, 8u);
    EXPECT_EQ(csvImportSummary(*import, true),
              "Načte se 1 film na 1 kazetu (1 nová kazeta); „?“ nahradí 8 znaků mimo Windows-1250");
}

TEST(CsvImportFiles, FilesThatAreNoCsvChangeNothing) {
    // Texts with zero bytes are built with an explicit length, since a plain literal would end at
    // the first zero. The UTF-16 sample contains zero bytes too, yet must get its own message, so
    // its mark has to be recognised before the check for binary data.
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "soubor je prázdný"},
        {"binary", std::string("RALO03\0\0\0\0\0", 11),
         "není to text, ale binární soubor (obsahuje nulové bajty)"},
        {"UTF-16, as a spreadsheet saves Unicode text", std::string("\xFF\xFEN\0u\0m\0", 8),
         "soubor je v kódování UTF-16; uložte jej jako CSV v UTF-8"},
        {"no number column", "Titul;Druh\nKolja;Drama\n",
         "první řádek není záhlaví se sloupcem „Číslo“ (nebo „Number“)"},
        {"a blank first line", "\nČíslo\n1\n",
         "první řádek není záhlaví se sloupcem „Číslo“ (nebo „Number“)"},
        {"the tab-separated text export", "Kolja\tDrama\t105 min.\tA\t00:00:00\t01:45:00\r\n",
         "první řádek není záhlaví se sloupcem „Číslo“ (nebo „Number“)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCatalog catalog;
        addCassette(catalog, 1, "Mine", {{"Kolja", 0, 60}});
        const std::string before = binaryForm(catalog);
        const std::unique_ptr<CsvImport> import = importInto(catalog, c.bytes);
        EXPECT_FALSE(import->readable);
        EXPECT_EQ(import->problem, c.problem);
        EXPECT_EQ(binaryForm(catalog), before);
    }
}

TEST(CsvImportFiles, AFileThatIsNoTextIsJudgedByItsFirstBlock) {
    // A video picked by mistake: a sparse gigabyte whose first bytes hold 0x00. Reading it whole would
    // cost a gigabyte of memory before the import could say what it is.
    TempDir dir;
    const std::string path = dir.file("film.mkv");
    writeBytes(path, {0x1A, 0x45, 0xDF, 0xA3, 0x00, 0x00});
    ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
    std::string bytes;
    // Starts at -1 so that the later check for 0 proves readCsvFile has set it.
    int error = -1;
    ASSERT_TRUE(readCsvFile(path.c_str(), bytes, error));
    EXPECT_EQ(error, 0);
    // The read stops after the first block once that block shows a zero byte. What was read is
    // enough for readCsv to give the same verdict as for any binary file.
    EXPECT_LE(bytes.size(), size_t(256 * 1024));
    CCatalog catalog;
    const std::unique_ptr<CsvImport> import = readCsv(bytes, catalog);
    EXPECT_FALSE(import->readable);
    EXPECT_EQ(import->problem, "není to text, ale binární soubor (obsahuje nulové bajty)");

    // A text file is read past its first block.
    std::string csv = "Číslo;Titul\n";
    // 600 KB is more than twice the 256 KB allowed above, so reading has to go on over several
    // blocks and join them without a gap.
    while (csv.size() < 600 * 1024)
        csv += "1;Kolja\n";
    writeBytes(path, std::vector<unsigned char>(csv.begin(), csv.end()));
    ASSERT_TRUE(readCsvFile(path.c_str(), bytes, error));
    EXPECT_EQ(bytes, csv);
}

// A field over the limit costs its own row and no other. Number 2 gets no cassette, and the row
// after it is read as usual, so the reader must still find the closing quote of the ten-megabyte
// field.
TEST(CsvImportFiles, AHugeFieldIsRefusedWithItsRow) {
    std::string csv = "Číslo;Titul\n1;short\n2;\"";
    csv.append(10 * 1024 * 1024, 'x');
    csv += "\"\n3;after\n";
    CCatalog catalog;
    const std::unique_ptr<CsvImport> import = importInto(catalog, csv);
    ASSERT_TRUE(import->readable);
    EXPECT_EQ(dump(catalog), "1||240\n  0|0|short||SP\n3||240\n  0|0|after||SP\n");
    ASSERT_EQ(import->problemCount, 1u);
    EXPECT_EQ(import->problems[0].line, 3u);
    EXPECT_EQ(import->problems[0].text, "pole Titul je delší než 1 MB");
}

// The import reads positions as parseTime does, sign aside, whichever way it takes to get there.
TEST(CsvImportFiles, PositionsAsTheFilmDialogReadsThem) {
    // Builds 2000 positions in the forms the switch below lists, about a quarter of them with a
    // minus sign, and compares the import with parseTime. Each text gets its own number, so each
    // lands on its own cassette.
    XorShift32 random(7);
    auto digits = [&random] {
        std::string d;
        const uint32_t n = 1 + random() % 12; // past nine digits the values wrap
        for (uint32_t i = 0; i < n; ++i)
            d += char('0' + random() % 10);
        return d;
    };
    std::string csv = "Number;Start\n";
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) {
        std::string t = digits();
        switch (random() % 6) {
        case 0:
            break;
        case 1:
            t += "m";
            break;
        case 2:
            t += "h";
            break;
        case 3:
            t += ":" + digits();
            break;
        case 4:
            t += "." + digits() + ":" + digits();
            break;
        default:
            t += ":" + digits() + "m";
            break;
        }
        if (random() % 4 == 0)
            t = "-" + t;
        texts.push_back(t);
        csv += std::to_string(i) + ";" + t + "\n";
    }
    CCatalog catalog;
    const std::unique_ptr<CsvImport> import = importInto(catalog, csv);
    ASSERT_EQ(import->problemCount, 0u) << csvImportSummary(*import, false);
    // Cassettes are created in file order and no number repeats, so the i-th cassette holds the
    // film made from texts[i].
    size_t i = 0;
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode, ++i) {
        const std::string& t = texts[i];
        const bool negative = t[0] == '-';
        const int32_t plain = parseTime(t.c_str() + (negative ? 1 : 0));
        // The sign is applied in unsigned arithmetic because parseTime can return INT32_MIN for
        // values that wrapped, and negating that as a signed number would overflow. In unsigned
        // form it gives INT32_MIN again.
        const int32_t expected = negative ? int32_t(uint32_t(0) - uint32_t(plain)) : plain;
        ASSERT_EQ(c->item->films.first->item->startSeconds, expected) << t;
    }
}

TEST(CsvImportFiles, EqualFilmsAreFoundOnTapesOfAnySize) {
    // 200 films on one number, each twice, and the catalogue's cassette of that number holding 40 of them.
    CCatalog catalog;
    // The file has 400 rows. In the first round 40 films are on the tape already and 160 are
    // added. In the second round the 200 are known, so 40 + 200 = 240 are already there and the
    // tape ends with 200.
    CCassette* tape = addCassette(catalog, 5, "Mine", 240, {});
    for (int f = 0; f < 40; ++f)
        tape->films.append(makeFilm({"T", f * 60, f * 60 + 60}));
    std::string csv = "Number;Title;Start;End\n";
    for (int round = 0; round < 2; ++round)
        for (int f = 0; f < 200; ++f)
            csv += "5;T;" + formatCsvTime(f * 60) + ";" + formatCsvTime(f * 60 + 60) + "\n";
    const std::unique_ptr<CsvImport> import = importInto(catalog, csv);
    EXPECT_EQ(import->filmsAdded, 160u);
    EXPECT_EQ(import->filmsAlreadyThere, 240u);
    ASSERT_EQ(catalog.cassettes.itemCount, 1);
    EXPECT_EQ(tape->films.itemCount, 200);
    // And a new number, its twins both before and after the tape grows past a handful.
    CCatalog empty;
    std::string small = "Number;Title\n";
    // f % 50 makes rows 50 to 99 repeat the titles of rows 0 to 49, so half are added and half are
    // found on a tape this import created itself.
    for (int f = 0; f < 100; ++f)
        small += "9;A" + std::to_string(f % 50) + "\n";
    const std::unique_ptr<CsvImport> again = importInto(empty, small);
    EXPECT_EQ(again->filmsAdded, 50u);
    EXPECT_EQ(again->filmsAlreadyThere, 50u);
}

// Czech has three forms: one for 1, one for 2 to 4, one for 0 and from 5 up, which 12 also takes.
// The last argument turns on grouping by thousands with a no-break space, so that a number is not
// split at a line end.
TEST(CsvImportFiles, SummaryCountsInCzech) {
    EXPECT_EQ(czechCount(1, "film", "filmy", "filmů", true), "1 film");
    EXPECT_EQ(czechCount(4, "film", "filmy", "filmů", true), "4 filmy");
    EXPECT_EQ(czechCount(0, "film", "filmy", "filmů", true), "0 filmů");
    EXPECT_EQ(czechCount(12, "film", "filmy", "filmů", true), "12 filmů");
    EXPECT_EQ(czechCount(1234, "film", "filmy", "filmů", true), "1\u00A0234 filmů");
    EXPECT_EQ(czechCount(1234567, "film", "filmy", "filmů", false), "1234567 filmů");
    EXPECT_EQ(formatCount(123456, true), "123\u00A0456");
}

} // namespace
