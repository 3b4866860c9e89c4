// Reading and writing "ralo.ini": every version, damaged files and failing streams.
#include "model/alloc/smallblocks.h"
#include "settings/settings.h"

#include "tests/settings/settingsbytes.h"
#include "tests/support/tempdir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives the record as writeTo lays it out, so that two records can be compared field by field
// through their bytes.
ByteVector encodeRecord(const CSettings& settings) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    EXPECT_TRUE(settings.writeTo(file));
    // The stream must be closed before the copy: open_memstream brings buffer and length up to
    // date only on a flush or close. The buffer is malloc memory owned by the caller, hence the
    // free below.
    std::fclose(file);
    ByteVector bytes(buffer, buffer + length);
    std::free(buffer);
    return bytes;
}

// What readFrom found in the bytes; Missing with EIO when no temporary file could be made.
SettingsLoadResult readBytesInto(CSettings& settings, const ByteVector& bytes) {
    FILE* file = std::tmpfile();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a result.
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return {SettingsStatus::Missing, EIO};
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Going from writing to reading on one stream needs a reposition in between; this also flushes
    // the bytes and puts readFrom at offset 0.
    std::rewind(file);
    const SettingsLoadResult result = settings.readFrom(file);
    std::fclose(file);
    return result;
}

// writeBytes hands fwrite the data of an empty vector, a null pointer; this one also writes empty files.
void writePrefix(const std::string& path, const ByteVector& bytes, size_t length) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(file, nullptr);
    if (length > 0)
        std::fwrite(bytes.data(), 1, length, file);
    std::fclose(file);
}

// Follows the nextNode links from the first node, so the names come out in list order and an empty
// list gives an empty vector.
std::vector<std::string> genreNames(const CSettings& settings) {
    std::vector<std::string> names;
    for (auto* node = settings.genres.first; node != nullptr; node = node->nextNode)
        names.emplace_back(node->item->data());
    return names;
}

void expectContent(const CSettings& s, const FileContent& c) {
    EXPECT_EQ(std::string(s.startupCatalogPath.data()), c.startupCatalogPath);
    EXPECT_EQ(s.listMarginTop, c.listMargins[0]);
    EXPECT_EQ(s.listMarginBottom, c.listMargins[1]);
    EXPECT_EQ(s.listMarginLeft, c.listMargins[2]);
    for (int i = 0; i < kPrintColumnCount; ++i)
        expectColumn(s.printColumns[i], c.columns[i], ("column " + std::to_string(i)).c_str());
    EXPECT_EQ(s.labelMarginTop, c.labelMargins[0]);
    EXPECT_EQ(s.labelMarginBottom, c.labelMargins[1]);
    EXPECT_EQ(s.labelMarginLeft, c.labelMargins[2]);
    // An empty face in the file is read as Arial, so the expected text is swapped here too.
    EXPECT_EQ(std::string(s.labelFontFace.data()), c.labelFace.empty() ? "Arial" : c.labelFace);
    EXPECT_EQ(genreNames(s), c.genres);
    // The count is checked apart from the walk over the links, so the two must agree.
    EXPECT_EQ(s.genreCount(), static_cast<int32_t>(c.genres.size()));
    EXPECT_EQ(s.showHoursMinutes, c.showHoursMinutes);
    // The export record is seven bytes: useTabs first, then the six widths. With {1, 48, 16, 10,
    // 24, 12, 12}, useTabs is 1 and columnWidths[0] is 48.
    EXPECT_EQ(s.exportFormat.useTabs, c.exportFormat[0]);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s.exportFormat.columnWidths[k], c.exportFormat[k + 1]) << "export width " << k;
}

// A record with the defaults and no file behind it.
class SettingsFile : public ::testing::Test {
protected:
    // A CSettings built with SaveDefaults gets no path and looks for ralo.ini in startupDirectory,
    // so each test points that at its own temporary directory. The settings member already exists
    // by then, which is fine because it is built with DoNotWrite.
    void SetUp() override { startupDirectory.assign(dir.path().c_str()); }
    std::string ini() const { return dir.file("ralo.ini"); }

    TempDir dir;
    CSettings settings{CSettings::FirstRun::DoNotWrite};
};

TEST_F(SettingsFile, DefaultsAreWrittenAsThe544ByteVersion2Layout) {
    const ByteVector expected = encode(defaultContent(), 2);
    // The size adds up as 7 header bytes, 1 for the empty path, 12 for list margins, 6 * 68 = 408
    // for columns, 12 for label margins, 6 for "Arial" with its NUL, 4 for the genre count, 86 for
    // the default genre names and the last 8 bytes.
    ASSERT_EQ(expected.size(), 544u);
    EXPECT_EQ(encodeRecord(settings), expected);

    // A few landmarks, so that a fault in the test's own layout does not hide one in the writer.
    const ByteVector written = encodeRecord(settings);
    ASSERT_EQ(written.size(), 544u);
    // The length 7 is passed because the text holds a NUL after RALO3; without it the string would
    // end at 5 characters. The version is the byte at offset 6.
    EXPECT_EQ(std::string(written.begin(), written.begin() + 7), std::string("RALO3\0\x02", 7));
    EXPECT_EQ(written[7], 0) << "empty start-up path";
    // Numbers are stored low byte first: the top list margin of 10 follows the path's NUL at
    // offset 8.
    EXPECT_EQ(ByteVector(written.begin() + 8, written.begin() + 12), (ByteVector{10, 0, 0, 0}));
    EXPECT_EQ(written[20], 1) << "title column printed";
    // The first column starts at offset 8 + 12 = 20 and its weight lies 20 bytes further on; BC 02
    // is 0x02BC, which is 700.
    EXPECT_EQ(ByteVector(written.begin() + 40, written.begin() + 44), (ByteVector{0xBC, 0x02, 0, 0}))
        << "title weight 700";
    // The record ends with showHoursMinutes (0), then useTabs (1) and the six export widths.
    EXPECT_EQ(ByteVector(written.end() - 8, written.end()), (ByteVector{0, 1, 48, 16, 10, 24, 12, 12}));
}

TEST_F(SettingsFile, RoundTripKeepsEveryField) {
    const FileContent rich = richContent();
    EXPECT_EQ(readBytesInto(settings, encode(rich, 2)).status, SettingsStatus::Ok);
    expectContent(settings, rich);

    ASSERT_TRUE(settings.saveFile(ini().c_str()));
    EXPECT_EQ(readBytes(ini()), encode(rich, 2));
    // A fresh record is used, so a value that the file failed to carry cannot be left over from
    // the first read.
    CSettings again(CSettings::FirstRun::DoNotWrite);
    ASSERT_TRUE(again.loadFile(ini().c_str()));
    expectContent(again, rich);
}

TEST_F(SettingsFile, RoundTripOfEmptyTextsAndEmptyGenreList) {
    FileContent content = defaultContent();
    content.labelFace = "";
    content.genres.clear();
    readBytesInto(settings, encode(content, 2));
    // The replacement happens on reading, so the file saved below already holds Arial, and the
    // second load gets it from there.
    EXPECT_STREQ(settings.labelFontFace.data(), "Arial") << "a face stored empty is read as Arial";
    EXPECT_TRUE(settings.startupCatalogPath.isEmpty());
    // This differs from a file that ends before the count, which does give the default genres.
    EXPECT_EQ(settings.genreCount(), 0) << "a stored count of 0 is not the default list";

    ASSERT_TRUE(settings.saveFile(ini().c_str()));
    CSettings again(CSettings::FirstRun::DoNotWrite);
    ASSERT_TRUE(again.loadFile(ini().c_str()));
    EXPECT_TRUE(again.startupCatalogPath.isEmpty());
    EXPECT_EQ(again.genreCount(), 0);
    EXPECT_STREQ(again.labelFontFace.data(), "Arial");
}

// Version 0 lacks the cassette, start and end columns, showHoursMinutes and the export record.
class Version0File : public SettingsFile, public ::testing::WithParamInterface<bool> {};

TEST_P(Version0File, FillsWhatItLacks) {
    const bool withHeader = GetParam();
    // Whatever the record held before must not survive in the fields version 0 does not have.
    settings.printColumns[kColumnCassette].position = 1;
    settings.printColumns[kColumnStart].position = 2;
    settings.printColumns[kColumnEnd].isPrinted = 0;
    settings.showHoursMinutes = 1;
    settings.exportFormat.useTabs = 0;
    settings.exportFormat.columnWidths[3] = 99;

    const FileContent rich = richContent();
    ByteVector bytes = encode(rich, 0, withHeader);
    // What follows the last field of the version is not read: no showHoursMinutes, no export record.
    bytes.insert(bytes.end(), {1, 0, 2, 3, 4, 5, 6, 7});
    // Read on by mistake, the appended bytes would give showHoursMinutes 1, useTabs 0 and widths 2
    // to 7, none of which matches the expected values below.
    EXPECT_EQ(readBytesInto(settings, bytes).status, SettingsStatus::Ok);

    FileContent expected = rich;
    expected.columns[kColumnCassette] = defaultColumnBytes(kColumnCassette);
    // Loading version 0 sets the cassette column's position to 1350 on top of that column's other
    // defaults.
    expected.columns[kColumnCassette].position = 1350;
    expected.columns[kColumnStart] = defaultColumnBytes(kColumnStart);
    expected.columns[kColumnEnd] = defaultColumnBytes(kColumnEnd);
    expected.showHoursMinutes = 0;
    const uint8_t exportDefaults[7] = {1, 48, 16, 10, 24, 12, 12};
    std::memcpy(expected.exportFormat, exportDefaults, 7);
    expectContent(settings, expected);
}

INSTANTIATE_TEST_SUITE_P(HeaderOrNot, Version0File, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Magic" : "Headerless"; });

// The magic is six bytes, RALO3 and a NUL. Here the sixth byte is X, so the bytes already looked
// at belong to the start-up path and must be read again from offset 0; otherwise the path would
// lose its beginning and the margins would shift.
TEST_F(SettingsFile, FileStartingWithRalo3AndNoNulIsHeaderlessVersion0) {
    FileContent content = defaultContent();
    content.startupCatalogPath = "RALO3X/kazety.rlo";
    content.listMargins[0] = 21;
    content.genres = {"Krimi"};
    EXPECT_EQ(readBytesInto(settings, encode(content, 0, false)).status, SettingsStatus::Ok);
    EXPECT_STREQ(settings.startupCatalogPath.data(), "RALO3X/kazety.rlo");
    EXPECT_EQ(settings.listMarginTop, 21);
    EXPECT_EQ(genreNames(settings), std::vector<std::string>{"Krimi"});
}

TEST_F(SettingsFile, Version1PutsStartEndAndExportBackToDefaults) {
    // Version 1 stores four columns, cassette included, so only start and end fall back. They are
    // changed first to show that the load resets them instead of leaving them alone.
    settings.printColumns[kColumnStart].position = 10;
    settings.printColumns[kColumnStart].font.lfWeight = 900;
    settings.printColumns[kColumnEnd].position = 20;
    setFaceName(settings.printColumns[kColumnEnd].font, "Arial");
    settings.exportFormat.useTabs = 0;
    settings.exportFormat.columnWidths[0] = 5;

    const FileContent rich = richContent();
    ByteVector bytes = encode(rich, 1);
    bytes.insert(bytes.end(), {0, 2, 3, 4, 5, 6, 7}); // not an export record: version 1 has none
    readBytesInto(settings, bytes);
    FileContent expected = rich;
    expected.columns[kColumnStart] = defaultColumnBytes(kColumnStart);
    expected.columns[kColumnEnd] = defaultColumnBytes(kColumnEnd);
    const uint8_t exportDefaults[7] = {1, 48, 16, 10, 24, 12, 12};
    std::memcpy(expected.exportFormat, exportDefaults, 7);
    expectContent(settings, expected);
    EXPECT_EQ(settings.showHoursMinutes, 1) << "version 1 stores it";
}

TEST_F(SettingsFile, FileEndingBeforeGenreCountGivesDefaultGenres) {
    // The old list must be replaced as well: a load that only skipped the missing count would
    // leave Western in place.
    settings.genres.clear();
    settings.appendGenre("Western");
    FileContent content = richContent();
    ByteVector bytes = encode(content, 2);
    // Cut right after the label face: the count is not there.
    const size_t faceEnd =
        7 + content.startupCatalogPath.size() + 1 + 12 + 6 * 68 + 12 + content.labelFace.size() + 1;
    bytes.resize(faceEnd);
    readBytesInto(settings, bytes);
    EXPECT_EQ(std::string(settings.labelFontFace.data()), content.labelFace);
    EXPECT_EQ(genreNames(settings), defaultGenreNames());

    // Two bytes of a count are no count either.
    bytes.push_back(1);
    bytes.push_back(0);
    // The load above has already filled in the default names, so the list is emptied to prove that
    // this load fills it again.
    settings.genres.clear();
    readBytesInto(settings, bytes);
    EXPECT_EQ(genreNames(settings), defaultGenreNames());
}

TEST_F(SettingsFile, DamagedGenreCountStopsAtTheEndOfTheFile) {
    struct Case {
        int32_t count;
        std::vector<std::string> expected;
    };
    // The count is only an upper bound on the names read. 100000 is still accepted, while 100001
    // makes the file damaged, so the first case must stop because the bytes run out. With 1, the
    // second name is left unread; zero and negative counts, down to the smallest int32_t, give an
    // empty list.
    const Case cases[] = {
        {100000, {"Ak\xe8n\xed", "Kri"}}, // the cut-off last name is kept as far as it goes
        {1, {"Ak\xe8n\xed"}},
        {0, {}},
        {-5, {}},
        {-2147483647 - 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Built by hand because the count has to disagree with the names that follow it, and the
        // last name has no NUL.
        Bytes b;
        b.raw("RALO3").u8(0).u8(2).text("").i32(10).i32(10).i32(10);
        for (int i = 0; i < 6; ++i)
            b.column(defaultColumnBytes(i));
        b.i32(10).i32(10).i32(10).text("Arial").i32(c.count).text("Ak\xe8n\xed").raw("Kri");
        readBytesInto(settings, b.bytes);
        EXPECT_EQ(genreNames(settings), c.expected);
    }
}

TEST_F(SettingsFile, UnknownVersionChangesNothing) {
    const ByteVector versions[] = {
        {'R', 'A', 'L', 'O', '3', 0, 3, 0, 1, 2, 3},
        {'R', 'A', 'L', 'O', '3', 0, 0x7F},
        {'R', 'A', 'L', 'O', '3', 0, 0xFF, 0}, // -1
        {'R', 'A', 'L', 'O', '3', 0, 0x80},    // -128
        {'R', 'A', 'L', 'O', '3', 0},          // the file ends where the version byte should be
    };
    settings.listMarginTop = 77;
    settings.genres.clear();
    settings.startupCatalogPath.assign("keep.rlo");
    // The record is set to values other than the defaults before this snapshot, so a load that
    // applied defaults for an unknown version would show up as well.
    const ByteVector before = encodeRecord(settings);
    for (const ByteVector& bytes : versions) {
        // -999 labels the case that has no byte at offset 6.
        SCOPED_TRACE(bytes.size() > 6 ? int(bytes[6]) : -999);
        EXPECT_EQ(readBytesInto(settings, bytes).status, SettingsStatus::UnknownVersion);
        EXPECT_EQ(encodeRecord(settings), before);
    }
}

TEST_F(SettingsFile, FaceNameWithoutNulIsCutToFit) {
    FileContent content = defaultContent();
    // 32 characters fill the stored face field completely and leave no NUL in it. The record keeps
    // 31 of them so that its own last byte can be the NUL; a reader that searched on for a NUL
    // would run into the position stored after the face.
    content.columns[kColumnGenre].face = std::string(32, 'W');
    readBytesInto(settings, encode(content, 2));
    const LogFontA& font = settings.printColumns[kColumnGenre].font;
    EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'W'));
    EXPECT_EQ(settings.printColumns[kColumnGenre].position, 750)
        << "the fields after the face are still read";
    EXPECT_EQ(settings.printColumns[kColumnLength].position, 1150);
}

// Every prefix of a full file of each version: no fault, and each field is either what the file holds
// or what the record held before (the defaults), never something in between or beyond.
TEST_F(SettingsFile, FileCutAtEveryOffsetLoadsWhatIsThere) {
    const FileContent rich = richContent();
    const std::string cut = dir.file("cut.ini");
    for (int version = 0; version <= 2; ++version) {
        const ByteVector full = encode(rich, version);
        // Columns stored by versions 0, 1 and 2.
        const int columns[3] = {3, 4, 6};
        // Offset just past the 4-byte genre count. The 7 holds for version 0 too, as it is encoded
        // here with its header.
        const size_t countEnd = 7 + rich.startupCatalogPath.size() + 1 + 12 + columns[version] * 68 + 12 +
                                rich.labelFace.size() + 1 + 4;
        for (size_t length = 0; length < full.size(); ++length) {
            SCOPED_TRACE("version " + std::to_string(version) + ", " + std::to_string(length) + " bytes");
            writePrefix(cut, full, length);
            CSettings s(CSettings::FirstRun::DoNotWrite);
            const SettingsLoadResult result = s.loadFile(cut.c_str());
            // The result converts to true even for an unknown version, as the 6-byte case shows; a
            // file that is missing converts to false.
            ASSERT_TRUE(result);
            // At 6 bytes the magic is complete but the version byte is absent. Shorter files lack
            // the full magic and load as headerless version 0, the empty file included.
            EXPECT_EQ(result.status, length == 6 ? SettingsStatus::UnknownVersion : SettingsStatus::Ok);

            for (int i = 0; i < kPrintColumnCount; ++i) {
                PrintColumn fromDefault = toPrintColumn(defaultColumnBytes(i));
                // Fewer than 6 bytes are a headerless version-0 file; exactly 6 are the magic alone.
                const bool readAsVersion0 = length < 6 || (version == 0 && length > 6);
                if (i == kColumnCassette && readAsVersion0)
                    fromDefault.position = 1350;
                const bool inFile = i < columns[version] && length > 6;
                // A column is taken whole or not at all: a cut in the middle of its 68 bytes must
                // leave the default column, not a mix of both.
                EXPECT_TRUE(sameColumn(s.printColumns[i], fromDefault) ||
                            (inFile && sameColumn(s.printColumns[i], toPrintColumn(rich.columns[i]))))
                    << "column " << i;
            }
            const std::vector<std::string> genres = genreNames(s);
            if (length < countEnd) {
                EXPECT_EQ(genres, defaultGenreNames());
            } else {
                ASSERT_LE(genres.size(), rich.genres.size());
                // A cut right after the count promises names but holds none, so the list is empty;
                // one byte more already yields a one-letter name.
                EXPECT_EQ(length == countEnd, genres.empty()) << "no name past the end";
                // Only a prefix is asked for, since a name cut by the end of the file keeps the
                // letters that were there.
                for (size_t k = 0; k < genres.size(); ++k)
                    EXPECT_EQ(rich.genres[k].compare(0, genres[k].size(), genres[k]), 0) << "genre " << k;
            }
            EXPECT_TRUE(s.listMarginLeft == 10 || s.listMarginLeft == rich.listMargins[2]);
            EXPECT_TRUE(s.exportFormat.useTabs == 1 || (version == 2 && s.exportFormat.useTabs == 0));
            // In shorter files the letters of the magic stand where the path is read, so comparing
            // with the rich path makes sense only beyond the header.
            if (length > 6) {
                EXPECT_EQ(rich.startupCatalogPath.compare(0, s.startupCatalogPath.length(),
                                                          s.startupCatalogPath.data()),
                          0);
            }

            // Whatever was read is written and read back to the same bytes.
            const ByteVector once = encodeRecord(s);
            CSettings reread(CSettings::FirstRun::DoNotWrite);
            readBytesInto(reread, once);
            EXPECT_EQ(encodeRecord(reread), once);
        }
    }
}

// A stream that takes `limit` bytes and then fails, as a full disk does.
struct FailingSink {
    size_t limit;
    ByteVector written;
};

// Write callback for fopencookie. Taking fewer bytes than offered makes stdio report a write
// error, which is how the full disk is played.
ssize_t sinkWrite(void* cookie, const char* buffer, size_t size) {
    auto* sink = static_cast<FailingSink*>(cookie);
    // The min keeps the unsigned subtraction from wrapping. With a limit of 300 and 256 bytes
    // written, room is 44, and an offer of 288 bytes is cut to 44.
    const size_t room = sink->limit - std::min(sink->limit, sink->written.size());
    const size_t n = std::min(size, room);
    sink->written.insert(sink->written.end(), buffer, buffer + n);
    return static_cast<ssize_t>(n);
}

TEST_F(SettingsFile, WriteToReportsAWriteThatFailed) {
    // 543 is one byte short of the default record and must fail; 544 fits exactly and must
    // succeed. The small limits break off inside the header or right after it.
    const size_t limits[] = {0, 1, 6, 7, 300, 543, 544, 4096};
    for (const bool unbuffered : {false, true}) {
        for (const size_t limit : limits) {
            SCOPED_TRACE(std::to_string(limit) + (unbuffered ? " unbuffered" : " buffered"));
            FailingSink sink{limit, {}};
            FILE* file =
                fopencookie(&sink, "wb", cookie_io_functions_t{nullptr, sinkWrite, nullptr, nullptr});
            ASSERT_NE(file, nullptr);
            // Unbuffered, the failure appears during the write calls. Buffered, the 544 bytes can
            // wait in the stream until a flush, so writeTo must flush before it gives its result.
            // The mode has to be set before the first write.
            if (unbuffered)
                std::setvbuf(file, nullptr, _IONBF, 0);
            EXPECT_EQ(settings.writeTo(file), limit >= 544);
            std::fclose(file);
            if (limit >= 544) {
                EXPECT_EQ(sink.written, encode(defaultContent(), 2));
            }
        }
    }
    EXPECT_FALSE(settings.writeTo(nullptr));
}

TEST_F(SettingsFile, MissingFileLeavesTheRecord) {
    settings.listMarginTop = 33;
    const SettingsLoadResult result = settings.loadFile(dir.file("none.ini").c_str());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.status, SettingsStatus::Missing);
    // The error carries the errno of the failed open, and the margin below shows that no defaults
    // were applied.
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_EQ(settings.listMarginTop, 33);
    EXPECT_FALSE(settings.loadFile(nullptr));
}

} // namespace

// Beyond the limits a file is damaged: nothing of it is used, the record holds the defaults, and the file
// stays as it was (the start-up load does not write it).
TEST_F(SettingsFile, AFileBeyondItsLimitsIsDamagedAndGivesTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(FileContent&)> change;
        int32_t genreCount = -1; // the stored count when not the list's own
        bool damaged = true;
    };
    // The limits are tested from both sides. A path of PATH_MAX - 1 bytes, made of a slash and
    // PATH_MAX - 2 letters, still loads, and one more byte is damage. For a genre name, 4,096
    // bytes load and 4,097 do not.
    const Case cases[] = {
        {"2^31-1 genres", [](FileContent& c) { c.genres = {"Drama"}; }, 0x7FFFFFFF},
        {"100,001 genres", [](FileContent& c) { c.genres = {"Drama"}; }, 100001},
        {"a 16 MB start-up path", [](FileContent& c) { c.startupCatalogPath.assign(16u << 20, 'p'); }},
        {"a start-up path of PATH_MAX bytes",
         [](FileContent& c) { c.startupCatalogPath.assign(PATH_MAX, 'p'); }},
        {"a start-up path of PATH_MAX - 1 bytes",
         [](FileContent& c) { c.startupCatalogPath = "/" + std::string(PATH_MAX - 2, 'p'); }, -1, false},
        {"a label face of 4,097 bytes", [](FileContent& c) { c.labelFace.assign(4097, 'f'); }},
        {"a genre name of 4,097 bytes",
         [](FileContent& c) {
             // The valid first name shows that damage further on discards what was already read.
             c.genres = {"Drama", std::string(4097, 'g')};
         }},
        {"a genre name of 4,096 bytes", [](FileContent& c) { c.genres = {std::string(4096, 'g')}; }, -1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileContent content = richContent();
        c.change(content);
        ByteVector bytes = encode(content, 2);
        if (c.genreCount >= 0) {
            // The count sits right before the first genre name.
            Bytes count;
            count.i32(c.genreCount);
            const ByteVector name = {'D', 'r', 'a', 'm', 'a', 0};
            auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
            // Stops before at - 4 is formed from a failed search. On success the four bytes before
            // the name, holding the true count of 1, are overwritten; 100001 goes in as A1 86 01
            // 00.
            ASSERT_NE(at, bytes.end());
            std::copy(count.bytes.begin(), count.bytes.end(), at - 4);
        }
        writeBytes(ini(), bytes);
        SettingsLoadResult result;
        // SaveDefaults is the mode that may write the file, so the last check of the loop shows
        // that a damaged file is not replaced by defaults.
        CSettings loaded(CSettings::FirstRun::SaveDefaults, &result);
        EXPECT_EQ(result.status, c.damaged ? SettingsStatus::Damaged : SettingsStatus::Ok);
        if (c.damaged) {
            CSettings defaults(CSettings::FirstRun::DoNotWrite);
            defaults.applyDefaults();
            EXPECT_EQ(encodeRecord(loaded), encodeRecord(defaults));
        } else {
            expectContent(loaded, content);
        }
        EXPECT_EQ(readBytes(ini()), bytes) << "the file is left alone";
    }
}

// Out of memory while reading: no exception leaves the load, the defaults take over, the file stays.
TEST_F(SettingsFile, RunningOutOfMemoryWhileReadingGivesTheDefaults) {
    FileContent content = richContent();
    // About 4 MB of names, yet within the limits: 20,000 genres and 200 bytes each. The load
    // therefore ends for lack of memory and not as damaged.
    content.genres.assign(20000, std::string(200, 'g'));
    const ByteVector bytes = encode(content, 2);
    writeBytes(ini(), bytes);
    smallblocks::limitNewSlabs(2);
    SettingsLoadResult result;
    EXPECT_NO_THROW(result = settings.loadFile(ini().c_str()));
    // The cap is lifted before the checks, which build another record and need memory themselves.
    // EXPECT_NO_THROW goes on after a failure, so this line is still reached.
    smallblocks::limitNewSlabs(-1);
    EXPECT_EQ(result.status, SettingsStatus::OutOfMemory);
    EXPECT_EQ(result.error, ENOMEM);
    CSettings defaults(CSettings::FirstRun::DoNotWrite);
    defaults.applyDefaults();
    // Genres read before memory ran out must be gone too, or the bytes would differ from the
    // defaults.
    EXPECT_EQ(encodeRecord(settings), encodeRecord(defaults));
    EXPECT_EQ(readBytes(ini()), bytes);
}
