/*
 * Checks loading and saving of catalogue files, in the binary form and in the older style of
 * tab-separated text lines. Most tests build the bytes by hand, write them to a temporary folder,
 * load them through openCatalog and compare a text dump of the result together with the
 * LoadStatus. The status matters as much as the content: a damaged file still gives the records
 * before the damage but must say Truncated, while a refused or failed load must leave the
 * catalogue as it was. Large catalogues, odd read-block sizes and cuts at chosen offsets exercise
 * the places where a record is split between two reads. Block size and slab limit are set through
 * free functions and outlast a load, so tests that change them set them back.
 */
#include "model/alloc/smallblocks.h"
#include "model/binaryio.h"
#include "model/catalog.h"
#include "model/fileio.h"

#include "tests/model/catalogbytes.h"
#include "tests/model/catalogdump.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/memoryuse.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Built from the string's iterators, so zero bytes inside it are kept; a file's content must not
// end at its first 0x00.
Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// By field: seven bytes of magic, the cassette count 1, number 1, "A" and its zero, 240 minutes as
// F0 00 00 00, film count 1, "B" and its zero, start 0, end 5400, speed 1, and an empty genre as a
// lone zero. Integers are little-endian, so 5400, which is 0x1518, stands as 18 15 00 00. The sum
// is 7+4+4+2+4+4+2+4+4+1+1 = 37.
const Bytes kWorkedExample = {0x52, 0x41, 0x4C, 0x4F, 0x30, 0x33, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0x00, 0x00, 0x41, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x42,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x15, 0x00, 0x00, 0x01, 0x00};

class CatalogFile : public ::testing::Test {
protected:
    // Reuses one file name, so a second call within a test overwrites the file of the first.
    // Catalogues loaded earlier must not depend on that file any more.
    OpenedCatalog load(const Bytes& bytes) {
        const std::string path = dir.file("in.rlo");
        writeBytes(path, bytes);
        return openCatalog(path);
    }

    TempDir dir;
};

TEST_F(CatalogFile, WorkedExampleIsWrittenByteForByteAndReadBack) {
    ASSERT_EQ(kWorkedExample.size(), 37u);
    CCatalog catalog;
    addCassette(catalog, 1, "A", 240, {{"B", 0, 5400}});
    catalog.fileName.assign(dir.file("example.rlo").c_str());
    ASSERT_TRUE(catalog.save());
    // Writing is compared with literal bytes and not with a reload, because a writer and a reader
    // that share the same mistake would still agree with each other.
    EXPECT_EQ(readBytes(dir.file("example.rlo")), kWorkedExample);

    auto [loaded, result] = load(kWorkedExample);
    EXPECT_TRUE(result.read());
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(dumpCatalog(*loaded), "cassette 1 [A] 240\n  film [B] 0..5400 SP []\n");

    // The builder the other tests use agrees with the layout.
    EXPECT_EQ(CatalogBytes().magic().i32(1).cassette(1, "A", 240, 1).film("B", 0, 5400, 1, "").bytes,
              kWorkedExample);
}

TEST_F(CatalogFile, EmptyCatalogueIsElevenBytes) {
    CCatalog catalog;
    catalog.fileName.assign(dir.file("empty.rlo").c_str());
    ASSERT_TRUE(catalog.save());
    // Seven bytes of magic and a four-byte count of 0; there is no end marker after the records.
    const Bytes expected = {'R', 'A', 'L', 'O', '0', '3', 0, 0, 0, 0, 0};
    EXPECT_EQ(readBytes(dir.file("empty.rlo")), expected);

    auto [loaded, result] = openCatalog(dir.file("empty.rlo"));
    EXPECT_TRUE(result.read());
    EXPECT_EQ(loaded->cassettes.itemCount, 0);
    EXPECT_EQ(result.status, LoadStatus::Ok);
}

TEST_F(CatalogFile, SpeedBytesAndExtremeNumbers) {
    // Four speed bytes, 0, 1, 2 and 0xFF, show that only 0 means LP. The numbers sit at both ends
    // of the 32-bit range, and the last cassette has nothing but zeros and an empty label.
    const Bytes in = CatalogBytes()
                         .magic()
                         .i32(2)
                         .cassette(-7, "x", INT32_MAX, 4)
                         .film("a", INT32_MIN, INT32_MAX, 0, "")
                         .film("b", 0, 1, 1, "")
                         .film("c", 0, 1, 2, "")
                         .film("d", 0, 1, 0xFF, "")
                         .cassette(0, "", 0, 0)
                         .bytes;
    auto [catalog, result] = load(in);
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(dumpCatalog(*catalog), "cassette -7 [x] 2147483647\n"
                                     "  film [a] -2147483648..2147483647 LP []\n"
                                     "  film [b] 0..1 SP []\n"
                                     "  film [c] 0..1 SP []\n"
                                     "  film [d] 0..1 SP []\n"
                                     "cassette 0 [] 0\n");

    catalog->fileName.assign(dir.file("out.rlo").c_str());
    ASSERT_TRUE(catalog->save());
    // Differs from the input in two bytes only: the speeds 2 and 0xFF come back as 1. The loader
    // reduces the speed to a yes or no, so the original byte cannot survive a save.
    const Bytes expected = CatalogBytes()
                               .magic()
                               .i32(2)
                               .cassette(-7, "x", INT32_MAX, 4)
                               .film("a", INT32_MIN, INT32_MAX, 0, "")
                               .film("b", 0, 1, 1, "")
                               .film("c", 0, 1, 1, "")
                               .film("d", 0, 1, 1, "")
                               .cassette(0, "", 0, 0)
                               .bytes;
    EXPECT_EQ(readBytes(dir.file("out.rlo")), expected) << "SP is always written as 1";
}

TEST_F(CatalogFile, LongTextsAndHighBytesSurviveSaveAndReload) {
    std::string label, title, genre;
    for (int i = 0; i < 300; ++i)
        label.push_back(char(0x80 + i % 0x80));
    for (int i = 0; i < 700; ++i)
        title.push_back(char('a' + i % 26));
    // Starts at 1 because a zero byte ends a stored text; the other 255 byte values all have to
    // pass through unchanged.
    for (int b = 1; b <= 0xFF; ++b)
        genre.push_back(char(b));
    // The title is written as two adjacent literals because a hex escape takes as many hex digits
    // as follow it: in "\x9Een" the first e would become part of the escape.
    const Bytes in = CatalogBytes()
                         .magic()
                         .i32(1)
                         .cassette(12, label, 240, 2)
                         .film(title, 0, 100, 1, genre)
                         .film("Ko\x9E"
                               "en\xE1",
                               100, 200, 0, "\x8A\x8D\x8E\x9A\x9D\x9E")
                         .bytes;
    auto catalog = load(in).catalog;
    ASSERT_EQ(catalog->cassettes.itemCount, 1);
    CCassette* c = catalog->cassettes.getAt(0);
    EXPECT_EQ(std::string(c->label.chars), label);
    EXPECT_EQ(std::string(c->films.getAt(0)->title.chars), title);
    EXPECT_EQ(std::string(c->films.getAt(0)->genre.chars), genre);

    catalog->fileName.assign(dir.file("out.rlo").c_str());
    ASSERT_TRUE(catalog->save());
    // Equal bytes, and not just an equal dump, are possible here because the speeds in the input
    // are already 0 and 1.
    EXPECT_EQ(readBytes(dir.file("out.rlo")), in);
    auto reloaded = openCatalog(dir.file("out.rlo")).catalog;
    EXPECT_EQ(dumpCatalog(*reloaded), dumpCatalog(*catalog));
}

// Two ordinary cassettes around one without films.
const Bytes& smallSample() {
    // Built on the first call and then shared, so callers get a reference that stays valid for the
    // whole run. The three records differ in kind: two films, none with an empty label, and one
    // film, so a cut can fall into many different fields.
    static const Bytes bytes = CatalogBytes()
                                   .magic()
                                   .i32(3)
                                   .cassette(1, "Pel\xED\x9Aky", 240, 2)
                                   .film("Pel\xED\x9Aky", 0, 6000, 1, "Komedie")
                                   .film("Kolja", 6000, 12300, 0, "Drama")
                                   .cassette(2, "", 180, 0)
                                   .cassette(3, "Akce", 240, 1)
                                   .film("Terminator", 0, 6420, 1, "Ak\xE8n\xED")
                                   .bytes;
    return bytes;
}

TEST_F(CatalogFile, CutAtEveryOffsetLoadsWhatIsThereAndSaysTruncated) {
    const Bytes& full = smallSample();
    auto [whole, wholeResult] = load(full);
    ASSERT_EQ(wholeResult.status, LoadStatus::Ok);
    ASSERT_EQ(whole->cassettes.itemCount, 3);

    // Stops before full.size(), so the file is short by at least one byte each time and no cut can
    // give Ok once the magic is there.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        auto [cut, result] = load(Bytes(full.begin(), full.begin() + n));
        if (n < 7) {
            // Too short for the magic: an empty file is an empty catalogue; "R" to "RALO03" are first
            // lines that are no count, so no catalogue.
            EXPECT_EQ(result.status, n == 0 ? LoadStatus::Ok : LoadStatus::NotCatalogue);
            EXPECT_EQ(result.read(), n == 0);
            EXPECT_EQ(cut->cassettes.itemCount, 0);
            continue;
        }
        // From seven bytes on the magic is complete and the file counts as a catalogue, even at n
        // = 7 where not one byte of the count follows.
        EXPECT_TRUE(result.read());
        EXPECT_EQ(result.status, LoadStatus::Truncated);
        ASSERT_LE(cut->cassettes.itemCount, 3);
        // Every record before the one that was cut is complete.
        for (int i = 0; i + 1 < cut->cassettes.itemCount; ++i)
            EXPECT_EQ(dumpCassette(*cut->cassettes.getAt(i)), dumpCassette(*whole->cassettes.getAt(i)));
        if (cut->cassettes.itemCount > 0) {
            // The last cassette loaded may be the one that was cut, so it is checked more loosely:
            // no more films than the original, a label that is a prefix, and whole films except
            // perhaps the last.
            const int i = cut->cassettes.itemCount - 1;
            CCassette* partial = cut->cassettes.getAt(i);
            CCassette* original = whole->cassettes.getAt(i);
            ASSERT_LE(partial->films.itemCount, original->films.itemCount);
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // original label begins with the partial one. An empty partial label passes too.
            EXPECT_EQ(std::string(original->label.chars).rfind(partial->label.chars, 0), 0u)
                << "a cut label keeps the bytes that were there";
            for (int k = 0; k + 1 < partial->films.itemCount; ++k)
                EXPECT_EQ(dumpFilm(*partial->films.getAt(k)), dumpFilm(*original->films.getAt(k)));
        }
    }
}

// Every record before the one the file was cut in is loaded whole, and the verdict is Truncated.
void expectCutLoad(const OpenedCatalog& cut, const CCatalog& whole, const std::string& what) {
    // ASSERT failures below return from this helper only, and the calling test goes on with its
    // next cut; the text in what tells which cut failed.
    EXPECT_EQ(cut.result.status, LoadStatus::Truncated) << what;
    ASSERT_LE(cut.catalog->cassettes.itemCount, whole.cassettes.itemCount) << what;
    auto* w = whole.cassettes.first;
    // Both lists are walked in step. The walk ends before the last loaded cassette, since that one
    // may be incomplete, and the count check above ensures that w cannot run off its list.
    for (auto* c = cut.catalog->cassettes.first; c != nullptr && c->nextNode != nullptr;
         c = c->nextNode, w = w->nextNode)
        ASSERT_EQ(dumpCassette(*c->item), dumpCassette(*w->item)) << what;
}

// What a binary file holds when read through the stream operations, CCassette::read record by record.
struct Reading {
    std::string dump;
    // Turns false when the file ends before the announced records do, which is the counterpart of
    // any status other than Ok from the loader.
    bool whole = true;
};

Reading readRecordByRecord(const std::string& path) {
    Reading r;
    FILE* f = std::fopen(path.c_str(), "rb");
    char magic[7];
    int32_t count = 0;
    // A short magic skips the count through the short circuit. The count then stays 0 and the loop
    // below does not run.
    if (std::fread(magic, 1, 7, f) != 7 || !readInt32(f, count))
        r.whole = false;
    for (int32_t i = 0; i < count; ++i) {
        // Looks one byte ahead to tell a file that ends between two cassettes from one that ends
        // inside a cassette. In the first case no record was begun and none may be dumped; in the
        // second the partial one counts. The byte goes back with ungetc so that the read starts at
        // the record's first byte.
        const int c = std::fgetc(f);
        if (c == EOF) {
            r.whole = false;
            break;
        }
        std::ungetc(c, f);
        CCassette cassette;
        const bool ok = cassette.read(f);
        // Dumped before the result is looked at, because the loader keeps a cassette that was cut
        // as well, and the two dumps have to match.
        r.dump += dumpCassette(cassette);
        if (!ok) {
            r.whole = false;
            break;
        }
    }
    std::fclose(f);
    return r;
}

// The stream operations take their bytes from the FILE and decode them with the loader's decoder; cut
// anywhere, they must find what the loader finds.
TEST_F(CatalogFile, StreamReadsOfTheRecordsFindWhatTheLoaderFinds) {
    const Bytes& full = smallSample();
    const std::string path = dir.file("cut.rlo");
    // Starts at 7, as a shorter file lacks the full magic and would not be taken as binary. It
    // goes up to and including the full size, so the undamaged file is compared too.
    for (size_t n = 7; n <= full.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        writeBytes(path, Bytes(full.begin(), full.begin() + n));
        const Reading slow = readRecordByRecord(path);
        auto [loaded, result] = openCatalog(path);
        EXPECT_EQ(dumpCatalog(*loaded), slow.dump);
        EXPECT_EQ(result.status == LoadStatus::Ok, slow.whole);
    }
}

// Records of every length and texts longer than any read block, in a file read in blocks of several
// sizes: the blocks end inside each kind of field.
TEST_F(CatalogFile, RecordsAcrossReadBlocksLoadWhole) {
    CCatalog source;
    int filmCount = 0;
    // Lengths just below, at and just above 64 KB, then 128 KB, and finally 300,000 bytes, which
    // is more than one read of 256 KB can hold.
    const size_t longTexts[] = {65535, 65536, 65537, 131072, 300000};
    for (int c = 0; c < 40; ++c) {
        CCassette* cassette = source.cassettes.append(CCassette());
        cassette->number = c;
        cassette->label.assign(std::string(size_t(c * 7 % 50), char('A' + c % 26)).c_str());
        for (int k = 0; k < 150; ++k) {
            CFilm* film = cassette->films.append(CFilm());
            // The five long titles go to the first films of cassette 20, in the middle of the
            // file. The others run through lengths 0 to 96, so field boundaries keep shifting
            // against the block ends, and empty titles occur as well.
            const size_t length = (c == 20 && k < 5) ? longTexts[k] : size_t((c * 150 + k) % 97);
            film->title.assign(std::string(length, char('a' + k % 26)).c_str());
            film->genre.assign(std::string(size_t(k % 13), char('0' + k % 10)).c_str());
            // The first film of each cassette starts at -7, so negative times cross the block ends
            // too.
            film->startSeconds = k * 1000 - 7;
            film->endSeconds = k * 1000 + c;
            film->isStandardPlay = uint8_t(k % 3 != 0);
            ++filmCount;
        }
    }
    const std::string path = dir.file("large.rlo");
    source.fileName.assign(path.c_str());
    ASSERT_TRUE(source.save());

    for (size_t block : {size_t(0), size_t(4096), size_t(1000), size_t(7)}) {
        // With blocks of 7 bytes even a film's fixed fields cannot arrive in one read: two times
        // and a speed alone take 9 bytes. The decoder has to carry a started field over from block
        // to block.
        setCatalogReadBlock(block);
        auto [loaded, result] = openCatalog(path);
        EXPECT_EQ(result.status, LoadStatus::Ok) << block;
        EXPECT_EQ(loaded->totalFilmCount(), filmCount) << block;
        EXPECT_EQ(dumpCatalog(*loaded), dumpCatalog(source)) << block;
    }
    // The size applies to later loads as well, so it is put back before the cuts below. The loop
    // uses EXPECT, so a failed check does not skip this line.
    setCatalogReadBlock(0);

    // Cut just around where the reads of 256 KB end, wherever that falls in a record.
    const Bytes full = readBytes(path);
    const size_t block = 256 * 1024;
    // Makes sure that both block ends used below lie inside the file; otherwise the cuts around
    // the second one would not exist.
    ASSERT_GT(full.size(), 2 * block + 7);
    const std::string cutPath = dir.file("cut.rlo");
    // Block ends are counted from 7, after the magic. Each end gives the 20 sizes just below it,
    // so the first gives 262,131 to 262,150 bytes. The inner condition keeps n under the full
    // size, so the file really is cut.
    for (size_t end : {7 + block, 7 + 2 * block, full.size() / 2, full.size()})
        for (size_t n = end - 20; n < end && n < full.size(); ++n) {
            writeBytes(cutPath, Bytes(full.begin(), full.begin() + long(n)));
            expectCutLoad(openCatalog(cutPath), source, "cut at " + std::to_string(n));
        }
}

// A whole load of the binary form measures its cassettes' numbers and free minutes while it reads their
// films, to the range a pass over them gives afterwards: for each kind of film alone, and for all of
// them together read in blocks that cut records; a damaged load or the text form measures nothing.
TEST_F(CatalogFile, AWholeLoadMeasuresTheExtentsOfItsCassettes) {
    // The cassette is kept without magic and count, so the same bytes can be loaded alone in a
    // file and again as one record among all the others.
    struct Case {
        const char* name;
        CatalogBytes cassette;
        int32_t freeMinutes;
    };
    // The expected values follow one rule: an SP second counts twice and an LP second once, the
    // sum over the cassette is divided by 120 with the remainder dropped, and the result is taken
    // from the length.
    std::vector<Case> cases;
    // SP gives 2 * 7200 = 14400 and the backward LP film gives -50. 14350 / 120 is 119, so 10 -
    // 119 = -109 minutes are free. Neither a negative film nor a negative result is raised to 0.
    cases.push_back(
        {"SP past the end of the tape, and an end before the start",
         CatalogBytes().cassette(-7, "over", 10, 2).film("SP", 0, 7200, 1, "").film("back", 100, 50, 0, ""),
         10 - (14400 - 50) / 120});
    // 119 / 120 is 0, so a film just under two LP minutes takes nothing from the 240.
    cases.push_back(
        {"LP takes half", CatalogBytes().cassette(5, "LP", 240, 1).film("LP", 0, 119, 0, ""), 240});
    // The same 119 seconds count double here: 238 / 120 is 1, which leaves 239. If speed 7 were
    // taken as LP the result would be 240.
    cases.push_back(
        {"any nonzero speed is SP", CatalogBytes().cassette(6, "SP", 240, 1).film("SP", 0, 119, 7, ""), 239});
    // The film lasts 4,294,967,295 seconds and counts as 8,589,934,590, which needs 64 bits.
    // Divided by 120 that is 71,582,788, and 240 minus it is -71,582,548, which fits 32 bits
    // again.
    cases.push_back({"beyond 32 bits",
                     CatalogBytes().cassette(4, "", 240, 1).film("far", INT32_MIN, INT32_MAX, 1, ""),
                     int32_t(240 - 2 * (int64_t(INT32_MAX) - INT32_MIN) / 120)});
    // Label, title and genre are 300 to 400 bytes long. The LP film of 7200 seconds takes 7200 /
    // 120 = 60 minutes and leaves 180.
    cases.push_back({"texts too long to be cut with their record",
                     CatalogBytes()
                         .cassette(3, std::string(300, 'x'), 240, 1)
                         .film(std::string(400, 't'), 0, 7200, 0, std::string(300, 'g')),
                     180});
    cases.push_back({"no films", CatalogBytes().cassette(100000, "empty", 2000000, 0), 2000000});
    CatalogBytes all;
    all.magic().i32(int32_t(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is given an explicit length because the records contain zero bytes, and the
        // cast is needed because raw takes characters while the builder stores unsigned bytes.
        all.raw(std::string_view(reinterpret_cast<const char*>(c.cassette.bytes.data()),
                                 c.cassette.bytes.size()));
        CatalogBytes one;
        one.magic().i32(1).raw(std::string_view(reinterpret_cast<const char*>(c.cassette.bytes.data()),
                                                c.cassette.bytes.size()));
        const OpenedCatalog opened = load(one.bytes);
        ASSERT_EQ(opened.result.status, LoadStatus::Ok);
        ASSERT_TRUE(opened.result.extents.has_value());
        const CCassette& cassette = *opened.catalog->cassettes.first->item;
        // Checks the expected number against the cassette's own calculation first, so a mistake in
        // the table shows here and not as a wrong range below.
        ASSERT_EQ(cassette.freeMinutes(), c.freeMinutes);
        CassetteExtents expected;
        expected.include(cassette.number, c.freeMinutes);
        EXPECT_EQ(*opened.result.extents, expected);
    }
    // Blocks of 61 and 7 bytes are smaller than several of the records, so the measuring must also
    // work when a record is put together from pieces.
    for (size_t block : {size_t(0), size_t(61), size_t(7)}) {
        SCOPED_TRACE(block);
        setCatalogReadBlock(block);
        const OpenedCatalog opened = load(all.bytes);
        ASSERT_EQ(opened.result.status, LoadStatus::Ok);
        ASSERT_TRUE(opened.result.extents.has_value());
        std::vector<CCassette*> cassettes;
        for (auto* node = opened.catalog->cassettes.first; node != nullptr; node = node->nextNode)
            cassettes.push_back(node->item);
        CassetteExtents walked;
        // The reference value comes from a separate pass over the finished cassettes. The range
        // gathered during the load has to equal it at each block size.
        walked.include(cassettes);
        EXPECT_EQ(*opened.result.extents, walked);
    }
    setCatalogReadBlock(0);

    Bytes cut = all.bytes;
    // Takes the last byte of the last cassette's film count. All the films were read by then, yet
    // one missing byte is enough for no extents to be given.
    cut.pop_back();
    const OpenedCatalog damaged = load(cut);
    EXPECT_EQ(damaged.result.status, LoadStatus::Truncated);
    EXPECT_FALSE(damaged.result.extents.has_value());
    const OpenedCatalog text = load(toBytes("1\n1\tA\t240\n0\n"));
    EXPECT_EQ(text.result.status, LoadStatus::Ok);
    EXPECT_FALSE(text.result.extents.has_value());
}

TEST_F(CatalogFile, LargeCatalogueLoadsWholeAndItsDamageIsFound) {
    CCatalog source;
    const char* const genres[] = {"Krimi", "Komedie", "", "Dobrodru\x9En\xFD"};
    for (int c = 0; c < 6000; ++c) {
        CCassette* cassette = source.cassettes.append(CCassette());
        cassette->number = c;
        cassette->label.assign(("Kazeta " + std::to_string(c)).c_str());
        for (int k = 0; k < 10; ++k) {
            CFilm* film = cassette->films.append(CFilm());
            std::string title; // bytes that differ one from the next, so a byte out of place shows
            // Title lengths run from 0 to 60 and the bytes from 0xA0 to 0xF9, so neighbouring
            // records differ in both length and content.
            for (int i = 0; i < (c + k * 7) % 61; ++i)
                title += char(0xA0 + (c + k + i) % 90);
            film->title.assign(title.c_str());
            film->genre.assign(genres[(c + k) % 4]);
            film->startSeconds = k * 600 - c;
            film->endSeconds = k * 600 + 599;
            film->isStandardPlay = uint8_t((c + k) % 3 != 0);
        }
    }
    const std::string path = dir.file("large.rlo");
    source.fileName.assign(path.c_str());
    ASSERT_TRUE(source.save());
    const Bytes full = readBytes(path);
    // 5 << 19 is 2,621,440 bytes. The farthest block-end cut below lies at 7 + 9 * 262,144 + 1 =
    // 2,359,304, so it is certain to fall inside the file.
    ASSERT_GT(full.size(), size_t(5) << 19);

    auto [loaded, result] = openCatalog(path);
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(dumpCatalog(*loaded), dumpCatalog(source));

    const std::string cutPath = dir.file("cut.rlo");
    const size_t block = 256 * 1024;
    // Cut at read-block ends far into the file, and just before its end.
    for (size_t n : {7 + block - 1, 7 + block, 7 + 9 * block + 1, full.size() - 1}) {
        writeBytes(cutPath, Bytes(full.begin(), full.begin() + long(n)));
        expectCutLoad(openCatalog(cutPath), source, "cut at " + std::to_string(n));
    }
    // Bytes after the last record: everything is loaded, and the file is damaged.
    Bytes trailing = full;
    // Three more blocks of 'A' follow, so the surplus does not even end within the block that
    // holds the last record.
    trailing.insert(trailing.end(), 3 * block, 0x41);
    writeBytes(cutPath, trailing);
    auto withTrailing = openCatalog(cutPath);
    EXPECT_EQ(withTrailing.result.status, LoadStatus::Truncated);
    EXPECT_EQ(dumpCatalog(*withTrailing.catalog), dumpCatalog(source));
    // A count claiming more films than the file holds.
    const Bytes header = CatalogBytes().magic().i32(1).cassette(1, "x", 240, INT32_MAX).bytes;
    // Skips 11 bytes of the real file, its magic and count, and hangs the rest under one cassette
    // that claims INT32_MAX films. The old cassette records are then decoded as if they were
    // films, so only bounds can be checked.
    Bytes tooMany = header;
    tooMany.insert(tooMany.end(), full.begin() + 11, full.end());
    writeBytes(cutPath, tooMany);
    auto [counted, countedResult] = openCatalog(cutPath);
    EXPECT_EQ(countedResult.status, LoadStatus::Truncated);
    EXPECT_EQ(counted->cassettes.itemCount, 1);
    // A film takes at least 11 bytes, so the number loaded is bounded by the file's size and not
    // by the count it claims.
    EXPECT_LE(counted->totalFilmCount(), int(full.size()));
}

// The loader may leave loaded texts in the memory the file was read into. Each text must own its bytes
// from then on: edits, removals and the loads of other catalogues reusing freed memory leave every
// other text as it was.
TEST_F(CatalogFile, LoadedTextsKeepTheirBytesThroughEditsRemovalsAndOtherLoads) {
    // Each catalogue is also kept as it was built, in memory the loader never saw, to compare with.
    auto build = [&](const std::string& name, char seed, int cassettes) {
        // The fileName stays set on the built catalogue, and the test uses it further down to open
        // the file just saved. Titles run through 1 to 60 bytes and genres through 0 to 8, so both
        // short and longer texts are covered.
        auto c = std::make_unique<CCatalog>();
        for (int i = 0; i < cassettes; ++i) {
            CCassette* cassette = c->cassettes.append(CCassette());
            cassette->label.assign((std::string(1, seed) + std::to_string(i)).c_str());
            for (int k = 0; k < 40; ++k) {
                CFilm* film = cassette->films.append(CFilm());
                film->title.assign(std::string(size_t(1 + (i + k) % 60), char(seed + k % 20)).c_str());
                film->genre.assign(std::string(size_t(k % 9), char(seed + 1)).c_str());
            }
        }
        c->fileName.assign(dir.file(name).c_str());
        EXPECT_TRUE(c->save());
        return c;
    };
    // Edits of every kind: a longer and a shorter title or label (new buffers), a title of the same
    // length (written in place), an emptied genre; every seventh film removed.
    auto edit = [](CCatalog& catalog) {
        // Counts films across cassettes, removed ones included. With 40 films in a cassette it
        // stands at 0, 40, 80 at the start of the first three, so label edits rotate as well: 0
        // appends, 40 % 3 = 1 replaces, 80 % 3 = 2 leaves the label alone.
        int n = 0;
        for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
            CCassette* cassette = node->item;
            if (n % 3 == 0)
                cassette->label.append("!");
            else if (n % 3 == 1)
                cassette->label.assign("L");
            // Goes from the last film to the first, because removeAt(k) shifts only the films
            // behind k, which have already been visited.
            for (int k = cassette->films.itemCount - 1; k >= 0; --k, ++n) {
                CFilm* film = cassette->films.getAt(k);
                switch (n % 7) {
                case 0:
                    cassette->films.removeAt(k);
                    break;
                case 1:
                    film->title.append("+longer");
                    break;
                case 2:
                    film->title.assign("short");
                    break;
                case 3:
                    // The length is taken from the title as it is now, so the new text fills
                    // exactly the same number of bytes.
                    film->title.assign(std::string(std::strlen(film->title.chars), 'x').c_str());
                    break;
                case 4:
                    film->genre.assign("");
                    break;
                default:
                    break;
                }
            }
        }
    };
    auto builtA = build("a.rlo", 'A', 300);
    auto builtB = build("b.rlo", 'a', 250);

    auto a = openCatalog(builtA->fileName.chars).catalog;
    EXPECT_EQ(dumpCatalog(*a), dumpCatalog(*builtA));
    edit(*a);
    // The same edits on the catalogue that was never loaded give the expected result. Since edit
    // depends only on positions and counts, the two stay comparable.
    edit(*builtA);
    EXPECT_EQ(dumpCatalog(*a), dumpCatalog(*builtA));

    auto b = openCatalog(builtB->fileName.chars).catalog;
    EXPECT_EQ(dumpCatalog(*b), dumpCatalog(*builtB));
    EXPECT_EQ(dumpCatalog(*a), dumpCatalog(*builtA)) << "loading another catalogue must not touch this one";

    // Gives back all memory of the first catalogue while the second is still in use. The two loads
    // that follow may take that memory over; if a text of b still pointed into it, the comparison
    // would show changed bytes.
    a.reset();
    auto again = openCatalog(dir.file("a.rlo")).catalog;
    auto third = openCatalog(builtB->fileName.chars).catalog;
    EXPECT_EQ(dumpCatalog(*b), dumpCatalog(*builtB))
        << "memory freed with the first catalogue is reused safely";
    EXPECT_EQ(dumpCatalog(*third), dumpCatalog(*builtB));
    // The edits were never saved, so the file still holds all 300 * 40 = 12,000 films.
    EXPECT_EQ(again->totalFilmCount(), 300 * 40);
}

TEST_F(CatalogFile, CountsLargerThanTheFileStopAtItsEnd) {
    struct Case {
        const char* name;
        Bytes bytes;
        int cassettes;
        int films;
    };
    // The two integers are the records expected in spite of the count. A cassette whose film count
    // is cut still counts as loaded: one byte of the four is there, and number, label and length
    // before it were complete.
    const Case cases[] = {
        {"huge cassette count, nothing after", CatalogBytes().magic().i32(INT32_MAX).bytes, 0, 0},
        {"huge cassette count, one cassette",
         CatalogBytes().magic().i32(1000000).cassette(1, "A", 240, 0).bytes, 1, 0},
        {"huge film count, one film",
         CatalogBytes().magic().i32(1).cassette(1, "A", 240, INT32_MAX).film("B", 0, 1, 1, "").bytes, 1, 1},
        {"count cut in half", CatalogBytes().magic().u8(3).u8(0).bytes, 0, 0},
        {"film count cut", CatalogBytes().magic().i32(2).i32(1).text("A").i32(240).u8(5).bytes, 1, 0},
    };
    for (const Case& c : cases) {
        auto [catalog, result] = load(c.bytes);
        EXPECT_EQ(catalog->cassettes.itemCount, c.cassettes) << c.name;
        EXPECT_EQ(catalog->totalFilmCount(), c.films) << c.name;
        EXPECT_EQ(result.status, LoadStatus::Truncated) << c.name;
    }
}

TEST_F(CatalogFile, NegativeCountsMeanNoRecords) {
    // Exactly the magic and the count: with no bytes left over, a negative count is as good as 0
    // and the file is undamaged.
    auto none = load(CatalogBytes().magic().i32(-5).bytes);
    EXPECT_EQ(none.catalog->cassettes.itemCount, 0);
    EXPECT_EQ(none.result.status, LoadStatus::Ok) << "nothing follows the count";

    // A film count of -3 must not move the reading position. The second cassette starts directly
    // after it, and reading even one film would garble it.
    auto [catalog, result] =
        load(CatalogBytes().magic().i32(2).cassette(1, "A", 240, -3).cassette(2, "B", 90, 0).bytes);
    EXPECT_EQ(dumpCatalog(*catalog), "cassette 1 [A] 240\ncassette 2 [B] 90\n");
    EXPECT_EQ(result.status, LoadStatus::Ok);
}

// A count that announces fewer records than the file holds leaves bytes after the last one: damage, with
// the records the count announced loaded.
TEST_F(CatalogFile, BytesAfterTheAnnouncedRecordsAreDamage) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* loaded;
    };
    const CatalogBytes whole =
        CatalogBytes().magic().i32(2).cassette(1, "A", 240, 1).film("B", 0, 1, 1, "").cassette(2, "C", 90, 0);
    // In each case the file goes on after the last announced record, be it with a whole cassette,
    // a film or a single zero byte. The dump shows that the surplus is not taken in as a record.
    const Case cases[] = {
        {"negative cassette count", CatalogBytes().magic().i32(-1).cassette(1, "A", 240, 0).bytes, ""},
        {"zero cassettes, one follows", CatalogBytes().magic().i32(0).cassette(1, "A", 240, 0).bytes, ""},
        {"one cassette announced, two follow",
         CatalogBytes().magic().i32(1).cassette(1, "A", 240, 0).cassette(2, "C", 90, 0).bytes,
         "cassette 1 [A] 240\n"},
        {"film count one short",
         CatalogBytes()
             .magic()
             .i32(1)
             .cassette(1, "A", 240, 1)
             .film("B", 0, 1, 1, "")
             .film("D", 1, 2, 0, "")
             .bytes,
         "cassette 1 [A] 240\n  film [B] 0..1 SP []\n"},
        {"negative film count, a film follows",
         CatalogBytes().magic().i32(1).cassette(1, "A", 240, -1).film("B", 0, 1, 1, "").bytes,
         "cassette 1 [A] 240\n"},
        {"one byte more", CatalogBytes(whole).u8(0).bytes,
         "cassette 1 [A] 240\n  film [B] 0..1 SP []\ncassette 2 [C] 90\n"},
    };
    for (const Case& c : cases) {
        auto [catalog, result] = load(c.bytes);
        EXPECT_EQ(result.status, LoadStatus::Truncated) << c.name;
        EXPECT_TRUE(result.read()) << c.name << ": the part before the damage is loaded";
        EXPECT_EQ(dumpCatalog(*catalog), c.loaded) << c.name;
    }
    // The same bytes without the extra zero are Ok, so it is that one byte which makes the last
    // case above damaged.
    EXPECT_EQ(load(whole.bytes).result.status, LoadStatus::Ok);
}

TEST_F(CatalogFile, MagicDecidesTheForm) {
    // The magic and its 0x00 make it binary even when text follows; the count is then the bytes "1\tA\t".
    auto binary = load(toBytes(std::string("RALO03\0"
                                           "1\tA\t240\n0\n\n",
                                           19)));
    EXPECT_EQ(binary.result.status, LoadStatus::Truncated);
    // The bytes "1\tA\t" read as a little-endian number are 0x09410931, about 155 million
    // cassettes. The first one takes "240\n" as its number and "0\n\n" as its label, and then the
    // file ends. One cassette is therefore loaded, and its number is not 1.
    ASSERT_GE(binary.catalog->cassettes.itemCount, 1);
    EXPECT_NE(binary.catalog->cassettes.getAt(0)->number, 1);

    // Without the 0x00 it is the text form, and its first line is no count.
    auto text = load(toBytes("RALO03\n"));
    EXPECT_EQ(text.result.status, LoadStatus::NotCatalogue);
    EXPECT_EQ(text.catalog->cassettes.itemCount, 0);

    CCatalog probe;
    std::string sixBytes = "RALO03";
    // Six bytes are one short of the magic, so the check meets the end of the stream. It has to go
    // back to the start, or the text loader would miss the first line.
    FILE* f = fmemopen(sixBytes.data(), sixBytes.size(), "rb");
    EXPECT_EQ(probe.detectFormat(f), 0);
    EXPECT_EQ(std::ftell(f), 0) << "a file that is not binary is read as text from its start";
    std::fclose(f);
}

// Mixes the ways a time can be written: "107m" is 107 * 60 = 6420 seconds, "3:30" is hours and
// minutes and gives 12600, a bare "4" is hours and gives 14400, and "4:00:30" gives 14430. The
// speed field varies too, and the line between two cassettes holds dashes once and is blank
// otherwise.
const char* const kTextForm = "3\n"
                              "1\tPel\xED\x9Aky\t240\n"
                              "2\n"
                              "0:00:00\tPel\xED\x9Aky\t1:55:00\tKomedie\tSP\n"
                              "1:55:00\tKolja\t3:40:00\tDrama\tLP\n"
                              "----\n"
                              "2\t\t180\n"
                              "0\n"
                              "\n"
                              "3\tAkce 1\t240\n"
                              "4\n"
                              "0\tTerminator\t107m\tAk\xE8n\xED\tS\n"
                              "107m\tPredator\t3:30\t\tSxyz\n"
                              "3:30\tVetrelec\t4\tSci-fi\ts\n"
                              "4\tKonec\t4:00:30\tSci-fi\t\n"
                              "\n";

// Only a speed field that begins with a capital S gives SP, so "Sxyz" is SP while "s", "LP" and an
// empty field are LP. Empty labels and genres stay empty; the fields behind them do not move up.
const char* const kTextFormLoaded = "cassette 1 [Pel\xED\x9Aky] 240\n"
                                    "  film [Pel\xED\x9Aky] 0..6900 SP [Komedie]\n"
                                    "  film [Kolja] 6900..13200 LP [Drama]\n"
                                    "cassette 2 [] 180\n"
                                    "cassette 3 [Akce 1] 240\n"
                                    "  film [Terminator] 0..6420 SP [Ak\xE8n\xED]\n"
                                    "  film [Predator] 6420..12600 SP []\n"
                                    "  film [Vetrelec] 12600..14400 LP [Sci-fi]\n"
                                    "  film [Konec] 14400..14430 LP [Sci-fi]\n";

std::string withCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// detectFormat, then loadBinary or loadText on the open stream, as the steps of open() name them.
TEST_F(CatalogFile, DetectFormatThenLoadOnAStreamLoadsAsOpenDoes) {
    const std::string text = withCrLf(kTextForm);
    const std::string binary(smallSample().begin(), smallSample().end());
    // Removes the last three bytes, the end of the last film's genre with its closing zero. The
    // loaders still return true for it, as the part before the cut was read; only the status tells
    // of the damage.
    const std::string cut = binary.substr(0, binary.size() - 3);
    struct Case {
        const char* name;
        const std::string& bytes;
        int form;
    };
    // The entries refer to the three strings above without copying them, so those strings have to
    // live as long as the table. Form 3 stands for binary and 0 for text.
    const Case cases[] = {{"binary", binary, 3}, {"text", text, 0}, {"cut binary", cut, 3}};
    for (const Case& c : cases) {
        auto opened = load(toBytes(c.bytes));
        // Once through the loaders the steps name, once through loadStream for what it found.
        for (const bool named : {true, false}) {
            SCOPED_TRACE(named ? "loadBinary or loadText" : "loadStream");
            // fmemopen takes a pointer to writable memory, hence the cast; the mode "rb" only
            // reads from it.
            FILE* f = fmemopen(const_cast<char*>(c.bytes.data()), c.bytes.size(), "rb");
            ASSERT_NE(f, nullptr);
            CCatalog streamed;
            const int form = streamed.detectFormat(f);
            EXPECT_EQ(form, c.form) << c.name;
            if (named) {
                // The stream is used where detectFormat left it. It must not be rewound in
                // between, because the loaders continue from that position.
                EXPECT_TRUE(form == 3 ? streamed.loadBinary(f) : streamed.loadText(f)) << c.name;
            } else {
                const LoadResult result = streamed.loadStream(f, form);
                EXPECT_TRUE(result.read()) << c.name;
                EXPECT_EQ(result.status, opened.result.status) << c.name;
            }
            std::fclose(f);
            EXPECT_EQ(dumpCatalog(streamed), dumpCatalog(*opened.catalog)) << c.name;
        }
    }
    CCatalog none;
    EXPECT_FALSE(none.loadBinary(nullptr));
    EXPECT_FALSE(none.loadText(nullptr));
    // A null stream is answered with a status and an error code of its own and is not read from.
    const LoadResult nothing = none.loadStream(nullptr, 3);
    EXPECT_EQ(nothing.status, LoadStatus::Unreadable);
    EXPECT_EQ(nothing.error, EINVAL);
}

TEST_F(CatalogFile, TextFormWithLfAndWithCrLfLoadTheSame) {
    for (const std::string& text : {std::string(kTextForm), withCrLf(kTextForm)}) {
        auto [catalog, result] = load(toBytes(text));
        EXPECT_TRUE(result.read());
        EXPECT_EQ(result.status, LoadStatus::Ok);
        EXPECT_EQ(dumpCatalog(*catalog), kTextFormLoaded);
        // The CR of a line end could stay attached to the last field of a line without being seen
        // in a printed failure, so it is looked for by itself.
        EXPECT_EQ(dumpCatalog(*catalog).find('\r'), std::string::npos);
    }
}

TEST_F(CatalogFile, TextFormIsConvertedToBinaryOnSave) {
    auto catalog = load(toBytes(withCrLf(kTextForm))).catalog;
    catalog->fileName.assign(dir.file("converted.rlo").c_str());
    ASSERT_TRUE(catalog->save());
    auto reloaded = openCatalog(dir.file("converted.rlo")).catalog;
    EXPECT_EQ(dumpCatalog(*reloaded), kTextFormLoaded);
    const Bytes saved = readBytes(dir.file("converted.rlo"));
    ASSERT_GE(saved.size(), 7u);
    // Looks at the bytes because the reload above would succeed just as well if the file had been
    // saved as text again.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 7), CatalogBytes().magic().bytes);
}

TEST_F(CatalogFile, TextFormWithoutAPositiveFirstNumberIsEmpty) {
    // Nothing follows the count in these texts, so 0, a negative number and an empty file are all
    // complete catalogues without cassettes. Blanks around the number are allowed.
    for (const char* text : {"", "0\n", "-2\n", " 0 \r\n"}) {
        auto [catalog, result] = load(toBytes(text));
        EXPECT_TRUE(result.read()) << '"' << text << '"';
        EXPECT_EQ(catalog->cassettes.itemCount, 0) << '"' << text << '"';
        EXPECT_EQ(result.status, LoadStatus::Ok) << '"' << text << '"';
    }
}

// What a count that is too low leaves out would be lost by the next Save; a line split for its length
// no longer reads as it was written. Both load as the reader takes them and are damage.
TEST_F(CatalogFile, TextFormWithLinesPastItsCountOrAnOverlongLineIsDamaged) {
    const std::string longTitle(2000, 't');
    // One line after the last cassette is skipped by the reader and may be missing; a second one,
    // even if blank, is already past the count. In the last case the line has 2 + 1016 + 4 = 1022
    // bytes, and with its LF it is 1023, the most that fgets takes with a buffer of 1024. It is
    // therefore still read in one piece.
    const struct {
        const char* name;
        std::string text;
        int cassettes;
        LoadStatus status;
    } cases[] = {
        {"count 0, one cassette follows", "0\n1\tA\t240\n0\n\n", 0, LoadStatus::Truncated},
        {"count 1, two cassettes follow", "1\n1\tA\t240\n0\n\n2\tB\t90\n0\n\n", 1, LoadStatus::Truncated},
        {"count 1, a blank line after the skipped one", "1\n1\tA\t240\n0\n\n\n", 1, LoadStatus::Truncated},
        {"count 1, exactly one cassette", "1\n1\tA\t240\n0\n\n", 1, LoadStatus::Ok},
        {"count 1, no skipped line at the end", "1\n1\tA\t240\n0\n", 1, LoadStatus::Ok},
        {"a 2,000-byte title", "1\n1\tA\t240\n1\n0:00\t" + longTitle + "\t1:30\tDrama\tSP\n\n", 1,
         LoadStatus::Truncated},
        {"a line of 1,022 bytes and its LF", "1\n1\t" + std::string(1022 - 6, 'a') + "\t240\n0\n\n", 1,
         LoadStatus::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [catalog, result] = load(toBytes(c.text.c_str()));
        EXPECT_TRUE(result.read()) << "what was read is shown";
        EXPECT_EQ(catalog->cassettes.itemCount, c.cassettes);
        EXPECT_EQ(result.status, c.status);
    }
}

// A video picked by mistake: its first line says it is no catalogue, and the rest of it is never read.
TEST_F(CatalogFile, ALargeFileThatIsNoCatalogueIsRefusedWithoutReadingIt) {
    // The check rests on figures from the kernel. Where they are not available the test is
    // skipped, because a peak of 0 would let it pass without proving anything.
    if (!resetPeakMemory() || peakResidentBytes() == 0)
        GTEST_SKIP() << "the kernel gives no peak of resident memory";
    const std::string path = dir.file("film.mkv");
    // The line end after these few bytes matters: the first line is complete and can be judged
    // without reading on into the zeros.
    writeBytes(path, {0x1A, 0x45, 0xDF, 0xA3, 'm', 'a', 't', 'r', 'o', 's', 'k', 'a', '\n'});
    // 100 MB, most of it a hole that reads as zeros without taking the disk.
    ASSERT_EQ(truncate(path.c_str(), 100 << 20), 0);
    const size_t before = residentBytes();
    // Resets the peak after the file is made, so that only the memory used by the load is
    // measured.
    ASSERT_TRUE(resetPeakMemory());
    CCatalog catalog;
    catalog.fileName.assign(path.c_str());
    const LoadResult result = catalog.load();
    const size_t peak = peakResidentBytes();
    EXPECT_EQ(result.status, LoadStatus::NotCatalogue);
    EXPECT_EQ(catalog.cassettes.itemCount, 0);
    EXPECT_LT(peak, before + (50u << 20)) << "resident before: " << before << ", peak: " << peak;
    // 8 MB is far below the 100 MB of the file, so reading the whole file into memory would fail
    // here.
    EXPECT_LT(peak - before, size_t(8) << 20) << "no more than the first read";
}

// The first line decides whether a file without the magic is a catalogue at all (catalogformat.h).
TEST_F(CatalogFile, AFileWhoseFirstLineIsNoCountIsNoCatalogue) {
    struct Case {
        const char* name;
        std::string bytes;
        LoadStatus status;
    };
    // The length of 16 is given because the bytes contain zeros; without it the string would end
    // after the first eight.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    // The status turns on two questions: whether the first line is a number, and whether the
    // promised cassettes follow. "  2" is a valid count with nothing behind it, so it is Truncated
    // and not refused. The strings with a zero byte are given their length, since they would
    // otherwise end there.
    const Case cases[] = {
        {"empty file", "", LoadStatus::Ok},
        {"0", "0", LoadStatus::Ok},
        {"3 CR LF, nothing after", "3\r\n", LoadStatus::Truncated},
        {"2 CR LF and two cassettes", "2\r\n1\tA\t240\r\n0\r\n\r\n2\tB\t90\r\n0\r\n\r\n", LoadStatus::Ok},
        {"leading blanks", "  2", LoadStatus::Truncated},
        {"-1", "-1", LoadStatus::Ok},
        {"a PNG", png, LoadStatus::NotCatalogue},
        {"abc", "abc\n1\tA\t240\n0\n\n", LoadStatus::NotCatalogue},
        {"NUL in the first line", std::string("1\0\n1\tA\t240\n0\n\n", 14), LoadStatus::NotCatalogue},
        {"NUL first",
         std::string("\0"
                     "1\n",
                     3),
         LoadStatus::NotCatalogue},
        {"empty first line", "\n1\n1\tA\t240\n0\n", LoadStatus::NotCatalogue},
        {"a word after the count", "1 kazeta\n1\tA\t240\n0\n\n", LoadStatus::NotCatalogue},
        {"blank before the number", " x 3\n", LoadStatus::NotCatalogue},
        {"a sign alone", "-\n", LoadStatus::NotCatalogue},
    };
    for (const Case& c : cases) {
        CCatalog catalog;
        // A cassette that is there beforehand makes a refused load checkable: the dump must stay
        // the same, which an empty catalogue would show less clearly.
        addCassette(catalog, 9, "kept", 240, {{"there before", 0, 60}});
        const std::string before = dumpCatalog(catalog);
        const std::string path = dir.file("first-line.rlo");
        writeBytes(path, toBytes(c.bytes));
        catalog.fileName.assign(path.c_str());
        const LoadResult result = catalog.load();
        EXPECT_EQ(result.status, c.status) << c.name;
        if (c.status == LoadStatus::NotCatalogue) {
            EXPECT_FALSE(result.read()) << c.name;
            EXPECT_EQ(dumpCatalog(catalog), before) << c.name << ": nothing is loaded";
        } else {
            EXPECT_TRUE(result.read()) << c.name;
        }
    }
}

TEST_F(CatalogFile, TextFormThatEndsEarly) {
    struct Case {
        const char* text;
        int cassettes;
        int films;
    };
    // The numbers are the cassettes and films kept. A record that was begun counts even if only
    // its first field is there: "0\t" at the end gives a second film. In the third case the two
    // thousand million announced cassettes must not lead to more than the one found.
    const Case cases[] = {
        {"3\n1\tA\t240\n0\n\n", 1, 0},
        {"3\n1\tA\t240\n0\n", 1, 0},
        {"2000000000\n1\tA\t240\n", 1, 0},
        {"1\n1\tA\t240\n999999999\n0\tB\t1\tC\tSP\n", 1, 1},
        {"1\n1\tA\t240\n2\n0\tB\t1\tC\tSP\n", 1, 1},
        // The file ends inside the last film line: fewer fields than a film line has, and no line end.
        {"1\n1\tA\t240\n1\n0\tB", 1, 1},
        {"1\n1\tA\t240\n1\n0\tB\t1\tC", 1, 1},
        {"1\r\n1\tA\t240\r\n1\r\n0\tB\t1\tC\r", 1, 1},
        {"1\n1\tA\t240\n2\n0\tB\t1\tC\tSP\n0\t", 1, 2},
        {"1\n1\tA\t240\n1\n", 1, 0},
        // Inside the cassette line.
        {"1\n1\tA", 1, 0},
        {"2\n1\tA\t240\n0\n\n2\tB", 2, 0},
    };
    for (const Case& c : cases) {
        auto [catalog, result] = load(toBytes(c.text));
        EXPECT_EQ(catalog->cassettes.itemCount, c.cassettes) << c.text;
        EXPECT_EQ(catalog->totalFilmCount(), c.films) << c.text;
        EXPECT_EQ(result.status, LoadStatus::Truncated) << c.text;
    }
    // The line after the last cassette may be missing: nothing was promised after it. A last film line
    // with all its fields is whole even without its line end.
    for (const char* text : {"1\n1\tA\t240\n0\n", "1\n1\tA\t240\n0", "1\n1\tA\t240\n1\n0\tB\t1\tC\tSP",
                             "1\n1\tA\t240\n1\n0\tB\t1\tC\tLP\r"}) {
        // The last two texts differ from the damaged ones above in one point: the film line has
        // its fifth field, so it is complete without a line end or with only a CR.
        auto [complete, result] = load(toBytes(text));
        EXPECT_EQ(result.status, LoadStatus::Ok) << text;
        EXPECT_EQ(complete->cassettes.itemCount, 1) << text;
    }
    auto cut = load(toBytes("1\n1\tA\t240\n1\n0\tB\t5")).catalog;
    // The end "5" means five hours, 5 * 3600 = 18000 seconds. The missing genre stays empty and
    // the missing speed gives LP.
    EXPECT_EQ(dumpCatalog(*cut), "cassette 1 [A] 240\n  film [B] 0..18000 LP []\n")
        << "what was there is kept, and the verdict says it is not all";
}

TEST_F(CatalogFile, TextFormLinesWithTooFewFieldsKeepNoLineEnds) {
    // Lines with only one or two fields, each ended by CR LF. A missing length reads as 0 and not
    // as the 240 of a new cassette, and a missing end as 0, so the film runs from 18000 to 0.
    auto catalog = load(toBytes("2\r\n7\r\n1\r\n5\tOnly title\r\n\r\n8\tB\r\n1\r\n5\r\n\r\n")).catalog;
    EXPECT_EQ(dumpCatalog(*catalog), "cassette 7 [] 0\n"
                                     "  film [Only title] 18000..0 LP []\n"
                                     "cassette 8 [B] 0\n"
                                     "  film [] 18000..0 LP []\n");
}

TEST_F(CatalogFile, TextFormSplitsLinesLongerThanTheBuffer) {
    // fgets with 1024 bytes: the first 1023 bytes are one line, the rest is read as the next.
    const std::string longLabel(1100, 'x');
    auto catalog = load(toBytes("1\n1\t" + longLabel + "\t240\n0\n\n")).catalog;
    ASSERT_EQ(catalog->cassettes.itemCount, 1);
    // "1\t" takes 2 of the 1023 bytes, which leaves 1021 for the label. The other 79 characters
    // and "\t240" come as the next line, where the film count is expected; they are no number, so
    // the cassette has no films.
    EXPECT_EQ(std::string(catalog->cassettes.getAt(0)->label.chars), std::string(1021, 'x'));
    EXPECT_EQ(catalog->cassettes.getAt(0)->films.itemCount, 0);
}

TEST_F(CatalogFile, OpenAppendsToWhatIsThere) {
    writeBytes(dir.file("a.rlo"), kWorkedExample);
    CCatalog catalog;
    CCassette* existing = catalog.cassettes.append(CCassette());
    existing->number = 99;
    catalog.fileName.assign(dir.file("a.rlo").c_str());
    ASSERT_TRUE(catalog.open());
    ASSERT_TRUE(catalog.open());
    // Opening twice gives the cassette twice, as nothing is replaced or matched by number. The 240
    // of the first cassette is the length a new CCassette starts with.
    EXPECT_EQ(dumpCatalog(catalog), "cassette 99 [] 240\n"
                                    "cassette 1 [A] 240\n  film [B] 0..5400 SP []\n"
                                    "cassette 1 [A] 240\n  film [B] 0..5400 SP []\n");
    EXPECT_EQ(catalog.totalFilmCount(), 2);
}

TEST_F(CatalogFile, OpenWithoutFileNameTouchesNothing) {
    CCatalog catalog;
    catalog.cassettes.append(CCassette());
    EXPECT_FALSE(catalog.open());
    EXPECT_EQ(catalog.load().status, LoadStatus::NoFileName);
    EXPECT_EQ(catalog.cassettes.itemCount, 1);
    // A name that was never set and a name set to the empty string must give the same answer.
    catalog.fileName.assign("");
    EXPECT_FALSE(catalog.open());
    EXPECT_EQ(catalog.load().status, LoadStatus::NoFileName);
}

TEST_F(CatalogFile, MissingAndUnreadableFilesAreToldApart) {
    auto [missing, missingResult] = openCatalog(dir.file("nothing-here.rlo"));
    EXPECT_FALSE(missingResult.read());
    EXPECT_EQ(missingResult.status, LoadStatus::Missing);
    EXPECT_EQ(missingResult.error, ENOENT);
    EXPECT_EQ(missing->cassettes.itemCount, 0);

    auto [directory, directoryResult] = openCatalog(dir.path());
    EXPECT_FALSE(directoryResult.read()) << "a directory is not a catalogue that was read";
    EXPECT_EQ(directoryResult.status, LoadStatus::Unreadable);
    // Only required to be nonzero, while a missing file is pinned to ENOENT: what matters is that
    // a failed read carries some error.
    EXPECT_NE(directoryResult.error, 0);
    EXPECT_EQ(directory->cassettes.itemCount, 0);

    // The same catalogue under a good name loads, with no error left over from the load before.
    writeBytes(dir.file("good.rlo"), kWorkedExample);
    // Uses the very object whose load has just failed, since a fresh one could not show a leftover
    // error.
    directory->fileName.assign(dir.file("good.rlo").c_str());
    EXPECT_TRUE(directory->open());
    const LoadResult good = directory->load();
    EXPECT_EQ(good.status, LoadStatus::Ok);
    EXPECT_EQ(good.error, 0);

    const LoadResult result = missing->load();
    EXPECT_EQ(result.status, LoadStatus::Missing);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(result.read());
}

TEST_F(CatalogFile, EveryStatusHasItsOwnDescription) {
    std::set<std::string> texts;
    for (LoadStatus s : {LoadStatus::Ok, LoadStatus::NoFileName, LoadStatus::Missing, LoadStatus::Unreadable,
                         LoadStatus::NotRegularFile, LoadStatus::NotCatalogue, LoadStatus::Truncated,
                         LoadStatus::OutOfMemory}) {
        // "unknown" would mean that a status has no text of its own. The set then drops repeats,
        // so eight entries prove that no two of the eight share a text.
        EXPECT_STRNE(describeLoadStatus(s), "unknown");
        texts.insert(describeLoadStatus(s));
    }
    EXPECT_EQ(texts.size(), 8u);
}

// A FIFO without a writer would block a plain open for ever; it is not read at all. If the open blocked,
// the alarm would end the test.
TEST_F(CatalogFile, AFifoIsNotReadAndDoesNotBlock) {
    const std::string fifo = dir.file("fifo.rlo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CCatalog catalog;
    addCassette(catalog, 1, "kept", 240);
    catalog.fileName.assign(fifo.c_str());
    ::alarm(10);
    // The alarm is set just before and cancelled right after, so it covers this call alone. By
    // default its signal ends the process, which turns an endless wait into a visible failure
    // after ten seconds.
    const LoadResult result = catalog.load();
    ::alarm(0);
    EXPECT_EQ(result.status, LoadStatus::NotRegularFile);
    EXPECT_EQ(result.error, kErrorNotRegularFile);
    EXPECT_FALSE(catalog.open());
    EXPECT_EQ(catalog.load().status, LoadStatus::NotRegularFile);
    EXPECT_EQ(catalog.cassettes.itemCount, 1);
    struct stat info {};
    // Uses lstat, which describes the entry itself without opening it or following a link.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it is";
}

// Running out of memory halfway through a load leaves the catalogue as it was, in either form; the
// failure is injected where a real one would come from, the allocator taking a new slab.
TEST_F(CatalogFile, RunningOutOfMemoryLeavesTheCatalogueAsItWas) {
    CCatalog fromSmall;
    for (int c = 0; c < 2000; ++c)
        addCassette(fromSmall, c, "Kazeta", 240,
                    {{"Pel\xED\x9Aky", 0, 6000}, {"Kolja", 6000, 12000, false, "Drama"}, {"Akce", 0, 60}});
    const std::string binary = dir.file("big.rlo");
    fromSmall.fileName.assign(binary.c_str());
    ASSERT_TRUE(fromSmall.save());
    // Holds the same films as the binary file in the notation of the text form: 1:40:00 is 6000
    // seconds, 3:20:00 is 12000 and 1m is 60. One source catalogue can therefore serve as the
    // expected result for both files.
    std::string textForm = "2000\n";
    for (int c = 0; c < 2000; ++c)
        textForm += std::to_string(c) + "\tKazeta\t240\n3\n0\tPel\xED\x9Aky\t1:40:00\t\tSP\n1:40:"
                                        "00\tKolja\t3:20:00\tDrama\tLP\n0\tAkce\t1m\t\tSP\n\n";
    const std::string text = dir.file("big.txt");
    writeBytes(text, toBytes(textForm));
    // Large enough that helper threads write its pages ahead of the load, and stop with it.
    CCatalog large;
    for (int c = 0; c < 20000; ++c)
        addCassette(large, c, "Kazeta", 240,
                    {{"Pel\xED\x9Aky", 0, 6000},
                     {"Kolja", 6000, 12000, false, "Drama"},
                     {"Akce", 0, 60},
                     {"Obecn\xE1 \x9Akola", 60, 120},
                     {"Return of the Jedi", 120, 7000, true, "Sci-fi"}});
    const std::string largePath = dir.file("large.rlo");
    large.fileName.assign(largePath.c_str());
    ASSERT_TRUE(large.save());
    // Makes sure the file is over 2 MB, so that the large case does not quietly turn into another
    // small one.
    ASSERT_GT(readBytes(largePath).size(), size_t(2) << 20);

    for (const std::string& path : {binary, text, largePath}) {
        SCOPED_TRACE(path);
        const CCatalog& source = path == largePath ? large : fromSmall;
        CCatalog catalog;
        addCassette(catalog, 7, "there before", 120, {{"Film", 0, 60}});
        const std::string before = dumpCatalog(catalog);
        // Keeps the pointer besides the dump, because a catalogue emptied and rebuilt with equal
        // content would have the same dump but other objects.
        CCassette* kept = catalog.cassettes.getAt(0);
        catalog.fileName.assign(path.c_str());

        // Only the load runs under the limit. It is lifted with -1 directly afterwards, before the
        // checks, as dumps and messages allocate memory themselves.
        smallblocks::limitNewSlabs(path == largePath ? 100 : 3); // the large one halfway through
        const LoadResult result = catalog.load();
        smallblocks::limitNewSlabs(-1);
        EXPECT_EQ(result.status, LoadStatus::OutOfMemory);
        EXPECT_EQ(result.error, ENOMEM);
        EXPECT_FALSE(result.read());
        EXPECT_EQ(dumpCatalog(catalog), before);
        EXPECT_EQ(catalog.cassettes.getAt(0), kept);

        // With memory again the same load succeeds, appended as usual.
        const LoadResult again = catalog.load();
        EXPECT_TRUE(again.read());
        EXPECT_EQ(again.status, LoadStatus::Ok);
        // The earlier cassette comes first and the loaded ones appear once: nothing of the failed
        // attempt may be left in front of them.
        EXPECT_EQ(dumpCatalog(catalog), before + dumpCatalog(source));
    }
}

TEST_F(CatalogFile, SaveResultCarriesTheSystemsError) {
    CCatalog catalog;
    addCassette(catalog, 1, "A", 240);
    catalog.fileName.assign(dir.file("no-such-folder/x.rlo").c_str());
    // The folder does not exist, so the file cannot be created. store() hands on the error number,
    // while save() below gives only success or failure.
    const SaveResult failed = catalog.store();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, ENOENT);
    EXPECT_FALSE(catalog.save());

    catalog.fileName.assign(dir.file("x.rlo").c_str());
    // The same catalogue is stored again under a good name, and its error must be 0 and not the
    // ENOENT of the attempt before.
    const SaveResult saved = catalog.store();
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.error, 0);
    EXPECT_EQ(readBytes(dir.file("x.rlo")), CatalogBytes().magic().i32(1).cassette(1, "A", 240, 0).bytes);
}

TEST_F(CatalogFile, CassetteOfFilmFindsTheVeryObject) {
    auto catalog = load(smallSample()).catalog;
    ASSERT_EQ(catalog->cassettes.itemCount, 3);
    CCassette* third = catalog->cassettes.getAt(2);
    CFilm* terminator = third->films.getAt(0);
    EXPECT_EQ(catalog->cassetteOfFilm(terminator), third);
    EXPECT_EQ(catalog->cassetteOfFilm(catalog->cassettes.getAt(0)->films.getAt(1)),
              catalog->cassettes.getAt(0));

    // The copy equals the film in every field and the query shares its title, yet neither is in a
    // cassette. The search goes by address and not by content, so two films with the same data are
    // never mistaken for each other.
    const CFilm copy(*terminator);
    EXPECT_EQ(catalog->cassetteOfFilm(&copy), nullptr);
    CFilm query;
    query.title.assign("Terminator");
    EXPECT_EQ(catalog->cassetteOfFilm(&query), nullptr);
    EXPECT_EQ(catalog->cassetteOfFilm(nullptr), nullptr);
    EXPECT_EQ(catalog->totalFilmCount(), 3);
}

} // namespace
