// The settings record at start-up and when saved: first run, the start-up directory, files that must
// not be touched, and the genre list.
#include "settings/settings.h"

#include "model/fileio.h"
#include "settings/settingsformat.h"

#include "tests/settings/settingsbytes.h"
#include "tests/support/tempdir.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The tests compare the result with an empty list or a single name, so the order in which the
// system lists entries does not matter, and a stray temporary file shows up as an extra one.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> genreNames(const CSettings& settings) {
    std::vector<std::string> names;
    for (auto* node = settings.genres.first; node != nullptr; node = node->nextNode)
        names.emplace_back(node->item->data());
    return names;
}

// Columns are compared as whole records with sameColumn, so padding and the bytes behind the font
// name count too; the genres must match in order as well as in number.
void expectDefaults(const CSettings& s) {
    EXPECT_TRUE(s.startupCatalogPath.isEmpty());
    EXPECT_EQ(s.listMarginTop, 10);
    EXPECT_EQ(s.listMarginBottom, 10);
    EXPECT_EQ(s.listMarginLeft, 10);
    for (int i = 0; i < kPrintColumnCount; ++i)
        EXPECT_TRUE(sameColumn(s.printColumns[i], toPrintColumn(defaultColumnBytes(i)))) << "column " << i;
    EXPECT_STREQ(s.labelFontFace.data(), "Arial");
    EXPECT_EQ(s.labelMarginTop, 10);
    EXPECT_EQ(s.labelMarginBottom, 10);
    EXPECT_EQ(s.labelMarginLeft, 10);
    EXPECT_EQ(genreNames(s), defaultGenreNames());
    EXPECT_EQ(s.showHoursMinutes, 0);
    EXPECT_EQ(s.exportFormat.useTabs, 1);
    const uint8_t widths[6] = {48, 16, 10, 24, 12, 12};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s.exportFormat.columnWidths[k], widths[k]);
}

// startupDirectory is shared by the whole process and decides where filePath() points. SetUp aims
// it at a folder made for the running test, so a test starts without a ralo.ini and cannot pick up
// one that an earlier test saved.
class SettingsStartup : public ::testing::Test {
protected:
    void SetUp() override { startupDirectory.assign(dir.path().c_str()); }
    std::string ini() const { return dir.file("ralo.ini"); }

    TempDir dir;
};

// The expected bytes are put together field by field instead of by a second call to the settings
// code, so a mistake made the same way in saving and loading cannot hide here.
TEST_F(SettingsStartup, FirstRunWritesThe544ByteDefaultFile) {
    SettingsLoadResult loaded;
    CSettings settings(CSettings::FirstRun::SaveDefaults, &loaded);
    expectDefaults(settings);
    EXPECT_EQ(loaded.status, SettingsStatus::Missing);
    EXPECT_STREQ(CSettings::filePath().data(), ini().c_str());

    Bytes expected;
    expected.raw("RALO3").u8(0).u8(2).text("").i32(10).i32(10).i32(10);
    for (int i = 0; i < 6; ++i)
        expected.column(defaultColumnBytes(i));
    expected.i32(10).i32(10).i32(10).text("Arial").i32(11);
    for (const char* genre : {"Ak\xe8n\xed", "Dobrodru\x9en\xfd", "Dokument", "Fantasy", "Horror", "Hudba",
                              "Komedie", "Krimi", "Sci-fi", "Thriller", "Klasika"})
        expected.text(genre);
    expected.u8(0).u8(1).u8(48).u8(16).u8(10).u8(24).u8(12).u8(12);
    // 7 header bytes, 1 for the empty path, 12 for the list margins, 6 * 68 = 408 for the columns,
    // 12 + 6 for label margins and font, 4 + 86 for the genre count and names, 1 for
    // showHoursMinutes and 7 for the export format make 544.
    ASSERT_EQ(expected.bytes.size(), 544u);
    EXPECT_EQ(readBytes(ini()), expected.bytes);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ralo.ini"}) << "no temporary file left behind";
}

TEST_F(SettingsStartup, DoNotWriteNeverCreatesTheFile) {
    SettingsLoadResult loaded;
    CSettings settings(CSettings::FirstRun::DoNotWrite, &loaded);
    expectDefaults(settings);
    EXPECT_EQ(loaded.status, SettingsStatus::Missing);
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

// Version 1 holds four columns and no export format, so writing the record back in the current
// version would change the bytes. The last comparison shows that an older file is left as it is,
// even with SaveDefaults.
TEST_F(SettingsStartup, ExistingFileIsReadNotRewritten) {
    FileContent content = richContent();
    const ByteVector version1 = encode(content, 1);
    writeBytes(ini(), version1);
    SettingsLoadResult loaded;
    CSettings settings(CSettings::FirstRun::SaveDefaults, &loaded);
    EXPECT_EQ(loaded.status, SettingsStatus::Ok);
    EXPECT_EQ(settings.listMarginBottom, content.listMargins[1]);
    EXPECT_EQ(readBytes(ini()), version1);
}

TEST_F(SettingsStartup, UnknownVersionGivesDefaultsAndLeavesTheFile) {
    // A version just past the current 2 with data behind it, the highest version byte, and a
    // header that ends before its version byte. Their sizes 13, 7 and 6 tell them apart in the
    // trace.
    const ByteVector files[] = {
        {'R', 'A', 'L', 'O', '3', 0, 3, 'x', 0, 1, 2, 3, 4},
        {'R', 'A', 'L', 'O', '3', 0, 0xFF},
        {'R', 'A', 'L', 'O', '3', 0},
    };
    for (const ByteVector& bytes : files) {
        SCOPED_TRACE(bytes.size());
        writeBytes(ini(), bytes);
        SettingsLoadResult loaded;
        CSettings settings(CSettings::FirstRun::SaveDefaults, &loaded);
        EXPECT_EQ(loaded.status, SettingsStatus::UnknownVersion);
        expectDefaults(settings);
        EXPECT_EQ(readBytes(ini()), bytes);

        // Cancelling the settings dialog loads again: the record stays as the user left it.
        settings.listMarginTop = 55;
        settings.genres.clear();
        // load() answers true although it took nothing from the file: an unknown version does not
        // count as a failed read, and neither the changed margin nor the emptied genre list is
        // reset.
        EXPECT_TRUE(settings.load());
        EXPECT_EQ(settings.listMarginTop, 55);
        EXPECT_EQ(settings.genreCount(), 0);
        EXPECT_EQ(readBytes(ini()), bytes);
    }
}

TEST_F(SettingsStartup, SettingsPathThatCannotBeReadIsNotReplaced) {
    ASSERT_EQ(mkdir(ini().c_str(), 0755), 0);
    SettingsLoadResult loaded;
    CSettings settings(CSettings::FirstRun::SaveDefaults, &loaded);
    expectDefaults(settings);
    EXPECT_EQ(loaded.status, SettingsStatus::Missing);
    EXPECT_NE(loaded.error, 0);
    EXPECT_TRUE(std::filesystem::is_directory(ini()));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ralo.ini"});
}

// An empty startupDirectory is filled from the working directory by the first CSettings made; the
// later one leaves it alone. The working directory belongs to the whole process, so the test notes
// it and goes back at the end.
TEST_F(SettingsStartup, StartupDirectoryIsTakenFromTheWorkingDirectoryOnce) {
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    startupDirectory.clear();
    const std::string launched = std::filesystem::current_path().string();
    {
        CSettings settings(CSettings::FirstRun::DoNotWrite);
        EXPECT_EQ(std::string(startupDirectory.data()), launched);
    }
    ASSERT_EQ(chdir("/"), 0);
    CSettings later(CSettings::FirstRun::DoNotWrite);
    EXPECT_EQ(std::string(startupDirectory.data()), launched) << "a later folder change does not move it";
    EXPECT_EQ(std::string(CSettings::filePath().data()), launched + "/ralo.ini");
    ASSERT_EQ(chdir(before.c_str()), 0);
}

TEST_F(SettingsStartup, DirectoryWithNonAsciiNameHoldsTheFile) {
    const std::string folder = dir.file("Nastaven\xc3\xad \xc5\xa1\xc4\x8d"); // UTF-8 "Nastavení šč"
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    startupDirectory.assign(folder.c_str());
    {
        CSettings first;
        first.startupCatalogPath.assign("/data/Filmy \xe8\x9e.rlo");
        ASSERT_TRUE(first.save());
    }
    ASSERT_TRUE(fileExists(folder + "/ralo.ini"));
    CSettings second;
    EXPECT_STREQ(second.startupCatalogPath.data(), "/data/Filmy \xe8\x9e.rlo");
}

// Saving does not create folders: the explicit path gives ENOENT, and save() fails too once
// startupDirectory points at the missing folder. A null path is reported as a failed save.
TEST_F(SettingsStartup, SaveIntoMissingFolderFails) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    const SaveResult missing = settings.saveFile(dir.file("missing/ralo.ini").c_str());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, ENOENT);
    startupDirectory.assign(dir.file("missing").c_str());
    EXPECT_FALSE(settings.save());
    EXPECT_TRUE(filesIn(dir.path()).empty());
    EXPECT_FALSE(settings.saveFile(nullptr));
}

// A disk that fills up while the new file is written: the old file stays byte for byte.
TEST_F(SettingsStartup, SaveThatFailsWhileWritingKeepsTheOldFile) {
    const ByteVector old = encode(richContent(), 1);
    writeBytes(ini(), old);
    CSettings settings;
    settings.applyDefaults();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Files of this process may now grow to 100 bytes at most, less than the 544 of the default
    // record, so the write breaks off midway. The hard limit stays as it was, which lets the
    // process raise the soft limit again.
    small.rlim_cur = 100;
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult result = settings.store();
    const bool ok = result.ok;
    const int error = result.error;
    // The limit holds for any file the process writes, a redirected test log included, so it is
    // lifted before the first check that might print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readBytes(ini()), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ralo.ini"});
    EXPECT_TRUE(settings.save()) << "with room again the same record saves";
    EXPECT_EQ(readBytes(ini()), encode(defaultContent(), 2));
}

TEST_F(SettingsStartup, ApplyDefaultsResetsEveryField) {
    writeBytes(ini(), encode(richContent(), 2));
    CSettings settings;
    // Makes sure the file was really read; otherwise the record would hold the defaults already
    // and the reset would prove nothing.
    ASSERT_EQ(settings.listMarginLeft, richContent().listMargins[2]);
    settings.applyDefaults();
    expectDefaults(settings);
}

// A ralo.ini that is no regular file is never read nor written: the program starts on the defaults at
// once. Each start runs in a child with an alarm, so an open that blocks fails the test instead of hanging.
TEST_F(SettingsStartup, ASpecialFileAsRaloIniGivesTheDefaultsAtOnceAndIsLeftAlone) {
    struct Special {
        const char* name;
        std::function<void(const std::string&)> make;
        mode_t type;
    };
    int socketFd = -1;
    const Special specials[] = {
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, S_IFIFO},
        // An endless device: read as a file, it would never end.
        {"device",
         [](const std::string& path) {
             // Making a device node needs privileges. Without them a link to /dev/zero takes its
             // place, and stat below follows the link, so the type is S_IFCHR either way.
             if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
                 ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
             }
         },
         S_IFCHR},
        {"socket",
         [&socketFd](const std::string& path) {
             socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array, so a path that is too long has to be caught before
             // strcpy; strictly less leaves room for the NUL.
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, path.c_str());
             ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         },
         S_IFSOCK},
    };
    for (const Special& special : specials) {
        SCOPED_TRACE(special.name);
        special.make(ini());
        // The read end of a FIFO stays open, so a save into it would not wait but leave its bytes here.
        const int reader = special.type == S_IFIFO ? open(ini().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const pid_t pid = fork();
        // A failed gtest check in the child would be lost to the parent, so the child sums up its
        // findings in its exit status: 0 when they hold, 1 when not.
        if (pid == 0) {
            // alarm ends the child with SIGALRM after five seconds. Opening a FIFO for reading
            // waits for a writer, and reading /dev/zero has no end; the parent would then see a
            // signal instead of an exit status.
            alarm(5);
            SettingsLoadResult loaded;
            CSettings settings(CSettings::FirstRun::SaveDefaults, &loaded);
            const bool defaults = settings.listMarginTop == 10 && settings.genreCount() == 11 &&
                                  std::strcmp(settings.labelFontFace.data(), "Arial") == 0;
            const bool told = loaded.status == SettingsStatus::Missing &&
                              loaded.error == kErrorNotRegularFile && !settings.load();
            // _exit skips destructors and exit handlers, so the child neither cleans up its copies
            // of the parent's objects nor goes on to run the remaining tests.
            _exit(defaults && told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status))
            << "stopped by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "defaults in memory, the file reported as no regular file";
        struct stat st {};
        ASSERT_EQ(stat(ini().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, special.type);
        if (reader >= 0) {
            char byte;
            // With no writer left, read returns 0 at once; a byte saved into the FIFO would make
            // it 1.
            EXPECT_LE(read(reader, &byte, 1), 0) << "nothing was written into it";
        }
        close(reader);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ralo.ini"});
        ASSERT_EQ(unlink(ini().c_str()), 0);
    }
    close(socketFd);
}

// The dialogs show why ralo.ini could not be written; the record keeps what the user set.
TEST_F(SettingsStartup, AFailedSaveGivesItsReason) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    settings.listMarginTop = 33;
    const std::pair<std::string, std::function<void()>> cases[] = {
        {"missing folder", [&] { startupDirectory.assign(dir.file("missing").c_str()); }},
        {"ralo.ini is a folder", [&] { ASSERT_EQ(mkdir(ini().c_str(), 0755), 0); }},
        {"ralo.ini is a dangling link", [&] { ASSERT_EQ(symlink("gone/ralo.ini", ini().c_str()), 0); }},
    };
    // Matched to cases by index. The last is ENOENT because the link leads into a folder that does
    // not exist: the save goes through the link instead of replacing it.
    const int reasons[] = {ENOENT, EISDIR, ENOENT};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        // The first case moves startupDirectory away, so it is set back before the next one puts
        // something at ini().
        startupDirectory.assign(dir.path().c_str());
        cases[i].second();
        const SaveResult result = settings.store();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, reasons[i]);
        EXPECT_FALSE(settings.save());
        EXPECT_EQ(settings.listMarginTop, 33);
        std::filesystem::remove(ini());
    }
    startupDirectory.assign(dir.path().c_str());
    const SaveResult saved = settings.store();
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.error, 0);
    CSettings again(CSettings::FirstRun::DoNotWrite);
    EXPECT_EQ(again.listMarginTop, 33);
}

// The named constants of the file format describe the file the record writes.
TEST_F(SettingsStartup, TheFormatConstantsLocateTheFieldsOfTheDefaultFile) {
    using namespace settingsformat;
    CSettings settings;
    const ByteVector file = readBytes(ini());
    ASSERT_EQ(file.size(), kDefaultFileSize);
    EXPECT_EQ(std::memcmp(file.data(), kMagic, kMagicSize), 0);
    EXPECT_EQ(file[kVersionOffset], kCurrentVersion);
    EXPECT_EQ(std::string(kFileName), "ralo.ini");
    // Puts four little-endian bytes together: EE 02 00 00 gives 0x2EE, 750. The bytes are widened
    // to unsigned first, because shifting a byte of 0x80 or more left by 24 would overflow an int.
    auto int32At = [&](size_t at) {
        return int32_t(uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                       uint32_t(file[at + 3]) << 24);
    };
    const size_t columns = kBodyOffset + 1 + kMarginCount * kInt32Size; // after the empty path
    const int32_t positions[] = {0, 750, 1150, 1200, 1500, 1650};
    for (int i = 0; i < kColumnsInVersion[kCurrentVersion]; ++i) {
        const size_t column = columns + size_t(i) * kPrintColumnSize;
        EXPECT_EQ(file[column + kColumnIsPrintedOffset], 1);
        EXPECT_EQ(int32At(column + kColumnPositionOffset), positions[i]);
        const size_t font = column + kColumnFontOffset;
        EXPECT_EQ(int32At(font), 40);
        // The weight is the fifth 32-bit field of the font, after height, width, escapement and
        // orientation; the title column is bold.
        EXPECT_EQ(int32At(font + 4 * kInt32Size), i == kColumnTitle ? 700 : 400);
        EXPECT_STREQ(reinterpret_cast<const char*>(&file[font + kFontFaceOffset]), "Times New Roman");
    }
    const size_t afterColumns = columns + 6 * kPrintColumnSize + kMarginCount * kInt32Size;
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[afterColumns]), "Arial");
    EXPECT_EQ(int32At(afterColumns + sizeof "Arial"), 11);
    // Counted from the end of the file, since the genre names before it vary in length: 544 - 7 =
    // 537 holds useTabs, 543 the last width and 536 showHoursMinutes.
    const size_t exportFormat = kDefaultFileSize - kExportFormatSize;
    EXPECT_EQ(file[exportFormat], 1);
    EXPECT_EQ(file[exportFormat + kExportWidthCount], 12);
    EXPECT_EQ(file[exportFormat - 1], 0) << "showHoursMinutes";
}

TEST(SettingsGenres, ReplaceCopiesTheTextsInOrder) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CItemList<CText> names;
    names.append(CText("Western"));
    names.append(CText(""));
    names.append(CText("Ak\xe8n\xed"));
    settings.replaceGenres(names);
    // The source list is changed and emptied after the call, so names that the settings merely
    // shared would come out wrong or gone.
    names.getAt(0)->assign("changed later");
    names.clear();
    EXPECT_EQ(genreNames(settings), (std::vector<std::string>{"Western", "", "Ak\xe8n\xed"}));

    // Clearing the record's list before copying from the argument would lose the names here, as
    // both are the same object.
    settings.replaceGenres(settings.genres); // the dialog may hand back the record's own list
    EXPECT_EQ(settings.genreCount(), 3);

    settings.appendGenre("Krimi");
    // A null name is added as an empty one and is not skipped.
    settings.appendGenre(nullptr);
    EXPECT_EQ(genreNames(settings), (std::vector<std::string>{"Western", "", "Ak\xe8n\xed", "Krimi", ""}));
    settings.resetGenres();
    EXPECT_EQ(genreNames(settings), defaultGenreNames());
}

// The long name goes in first so that the 27 zero bytes checked behind Arial show its leftovers
// were cleared; null clears all 32. The 31 bytes kept leave room for the NUL.
TEST(SettingsFonts, SetFaceNameCutsTo31BytesAndClearsTheRest) {
    LogFontA font = defaultPrintFont();
    setFaceName(font, "A face name far longer than thirty-one bytes");
    EXPECT_EQ(std::string(font.lfFaceName), "A face name far longer than thi");
    setFaceName(font, "Arial");
    EXPECT_EQ(std::string(font.lfFaceName, 32), std::string("Arial") + std::string(27, '\0'));
    setFaceName(font, nullptr);
    EXPECT_EQ(std::string(font.lfFaceName, 32), std::string(32, '\0'));
}

} // namespace
