// The Qt-free half of the safety net: file stamps, the XDG folders, recovery entries and versions.
#include "model/filestamp.h"
#include "model/keptcopies.h"
#include "tests/model/catalogbytes.h"
#include "tests/support/tempdir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    void set(const char* name, const char* value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }
    ~Environment() {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

std::string text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void setModified(const std::string& path, long seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<unsigned char> catalogueWith(int cassettes) {
    CatalogBytes bytes;
    bytes.magic().i32(cassettes);
    for (int i = 1; i <= cassettes; ++i)
        bytes.cassette(i, "K", 240, 1).film("F", 0, 60, 1, "");
    return bytes.bytes;
}

} // namespace

TEST(SafetyFolders, FollowTheBaseDirectoryRules) {
    struct Case {
        const char* state;
        const char* data;
        const char* home;
        std::string recovery;
        std::string versions;
    } cases[] = {
        {"/s", "/d", "/h", "/s/Ralo/recovery", "/d/Ralo/versions"},
        {nullptr, nullptr, "/h", "/h/.local/state/Ralo/recovery", "/h/.local/share/Ralo/versions"},
        // Empty and relative values are ignored, as XDG Base Directory has it.
        {"", "rel/d", "/h", "/h/.local/state/Ralo/recovery", "/h/.local/share/Ralo/versions"},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("XDG_STATE_HOME", c.state);
        env.set("XDG_DATA_HOME", c.data);
        env.set("HOME", c.home);
        EXPECT_EQ(recoveryFolder(), c.recovery);
        EXPECT_EQ(versionsFolder(), c.versions);
    }
}

TEST(SafetyFolders, KeysAreReadableAndKeepCataloguesOfOneNameApart) {
    const std::string a = catalogueKey("/home/u/filmy.rlo");
    EXPECT_EQ(a.rfind("filmy-", 0), 0u) << a;
    EXPECT_EQ(a.size(), std::string("filmy-").size() + 16);
    EXPECT_EQ(catalogueKey("/home/u/filmy.rlo"), a);
    EXPECT_NE(catalogueKey("/home/v/filmy.rlo"), a);
    EXPECT_EQ(catalogueKey("").rfind("bez-nazvu-", 0), 0u);
    // Nothing in a key leads out of its folder or hides it.
    for (const char* path : {"/x/a b\n*?.rlo", "/x/..", "/x/.skryty.rlo", "/x/\xc5\xbe\xc3\xa1nr.rlo"}) {
        const std::string key = catalogueKey(path);
        EXPECT_EQ(key.find('/'), std::string::npos) << key;
        EXPECT_NE(key[0], '.') << key;
        EXPECT_EQ(key.find('\n'), std::string::npos) << key;
    }
    EXPECT_EQ(catalogueKey("/x/\xc5\xbe\xc3\xa1nr.rlo").rfind("\xc5\xbe\xc3\xa1nr-", 0), 0u);
    EXPECT_LE(catalogueKey("/x/" + std::string(300, 'a') + ".rlo").size(), 60u);
}

TEST(FileStamps, TellAnotherWriterFromTheFileAsKnown) {
    TempDir dir;
    const std::string path = dir.file("s.rlo");
    writeBytes(path, {1, 2, 3});
    setModified(path, 1000);
    const FileStamp known = stampOf(path.c_str());
    ASSERT_TRUE(known.exists && known.regular);
    EXPECT_FALSE(changedOnDisk(known, stampOf(path.c_str())));

    // The same bytes written again in place, a second later: the time tells.
    writeBytes(path, {1, 2, 3});
    setModified(path, 1001);
    EXPECT_TRUE(changedOnDisk(known, stampOf(path.c_str())));
    // Replaced by another file (a save by rename) with the old time and size: the inode tells.
    const std::string other = dir.file("o.rlo");
    writeBytes(other, {1, 2, 3});
    setModified(other, 1000);
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    EXPECT_TRUE(changedOnDisk(known, stampOf(path.c_str())));
    // Made where none was when the catalogue was new.
    EXPECT_TRUE(changedOnDisk(FileStamp(), stampOf(path.c_str())));
    // Gone, or never there: nothing a save could lose.
    unlink(path.c_str());
    EXPECT_FALSE(changedOnDisk(known, stampOf(path.c_str())));
    EXPECT_FALSE(changedOnDisk(FileStamp(), stampOf(path.c_str())));
    // A FIFO is written as it stands.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(changedOnDisk(known, stampOf(path.c_str())));
}

TEST(FileStamps, CanonicalPathsNameOneFileOnce) {
    TempDir dir;
    const std::string real = dir.file("a.rlo");
    writeBytes(real, {});
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), dir.file("link.rlo").c_str()), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(real.c_str(), resolved), nullptr);
    EXPECT_EQ(canonicalPath(dir.file("link.rlo").c_str()), resolved);
    EXPECT_EQ(canonicalPath(dir.file("sub/../a.rlo").c_str()), resolved);
    // A new file: its folder resolved, its name kept.
    EXPECT_EQ(canonicalPath(dir.file("sub/../novy.rlo").c_str()),
              std::string(resolved).substr(0, std::string(resolved).size() - 5) + "novy.rlo");
    EXPECT_EQ(canonicalPath(""), "");
}

TEST(RecoveryEntries, AreWrittenListedSetAsideAndRemoved) {
    TempDir dir;
    const std::string folder = dir.file("state/Ralo/recovery");
    CCatalog catalog;
    ASSERT_TRUE(catalog.loadBytes(text(catalogueWith(2))).read());

    RecoveryEntry older;
    older.base = folder + "/a";
    older.originalPath = "/home/u/seznam\nsdvema radky.rlo";
    ASSERT_TRUE(writeRecoveryCopy(older, catalog).ok);
    setModified(older.copyPath(), 2000);
    EXPECT_EQ(readBytes(older.copyPath()), catalogueWith(2));

    RecoveryEntry newer;
    newer.base = folder + "/b";
    ASSERT_TRUE(writeRecoveryCopy(newer, catalog).ok);
    setModified(newer.copyPath(), 3000);
    // An info whose copy was never written (a crash between the two).
    RecoveryEntry bare;
    bare.base = folder + "/c";
    ASSERT_TRUE(writeRecoveryCopy(bare, catalog).ok);
    unlink(bare.copyPath().c_str());
    // Files that are no entries.
    writeBytes(folder + "/d.rlo", {1});
    writeBytes(folder + "/e.info", {'x'});

    const std::vector<RecoveryEntry> listed = listRecovery(folder);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].base, newer.base);
    EXPECT_EQ(listed[0].savedAt, 3000);
    EXPECT_EQ(listed[0].originalPath, "");
    EXPECT_EQ(listed[1].base, older.base);
    EXPECT_EQ(listed[1].originalPath, older.originalPath);
    EXPECT_TRUE(listed[1].hasCopy);
    EXPECT_EQ(listed[2].base, bare.base);
    EXPECT_FALSE(listed[2].hasCopy);

    const std::string aside = setRecoveryAside(listed[1]);
    EXPECT_EQ(aside, folder + "/damaged/a.rlo");
    EXPECT_EQ(readBytes(aside), catalogueWith(2));
    // A second copy of the same name set aside keeps the first.
    ASSERT_TRUE(writeRecoveryCopy(older, catalog).ok);
    EXPECT_EQ(setRecoveryAside(older), folder + "/damaged/a-2.rlo");
    EXPECT_TRUE(fileExists(aside));
    // With every name taken the copy stays where it is; nothing set aside before is replaced.
    for (int n = 3; n < 1000; ++n)
        writeBytes(folder + "/damaged/a-" + std::to_string(n) + ".rlo", {'k'});
    ASSERT_TRUE(writeRecoveryCopy(older, catalog).ok);
    EXPECT_EQ(setRecoveryAside(older), "");
    EXPECT_TRUE(fileExists(older.copyPath()));
    EXPECT_EQ(readBytes(folder + "/damaged/a-999.rlo"), std::vector<unsigned char>{'k'});
    removeRecovery(older);

    removeRecovery(newer);
    removeRecovery(bare);
    EXPECT_TRUE(listRecovery(folder).empty());
}

TEST(Versions, AreKeptOnceNewestFirstAndPrunedToTheLimit) {
    TempDir dir;
    const std::string path = dir.file("seznam.rlo");
    const std::string folder = dir.file("versions/seznam");
    constexpr std::int64_t kSecond = 1000000000;
    // No file yet: nothing to keep, no folder made.
    EXPECT_EQ(keepVersion(path.c_str(), folder, 3, kSecond, "").outcome, KeepOutcome::NothingToKeep);
    EXPECT_FALSE(fileExists(folder));

    for (int n = 1; n <= 5; ++n) {
        writeBytes(path, catalogueWith(n));
        setModified(path, 100 * n);
        EXPECT_EQ(keepVersion(path.c_str(), folder, 3, n * kSecond, "new").outcome, KeepOutcome::Kept) << n;
    }
    // Once more the same bytes: the newest holds them already.
    EXPECT_EQ(keepVersion(path.c_str(), folder, 3, 6 * kSecond, "new").outcome, KeepOutcome::SameAsNewest);
    // A save that writes the very bytes on disk keeps nothing.
    EXPECT_EQ(keepVersion(path.c_str(), folder, 3, 7 * kSecond, text(catalogueWith(5))).outcome,
              KeepOutcome::Unchanged);

    const std::vector<VersionInfo> versions = listVersions(folder, true);
    ASSERT_EQ(versions.size(), 3u);
    for (size_t i = 0; i < versions.size(); ++i) {
        const int n = 5 - int(i);
        EXPECT_EQ(readBytes(versions[i].path), catalogueWith(n));
        EXPECT_EQ(versions[i].status, LoadStatus::Ok);
        EXPECT_EQ(versions[i].cassettes, n);
        EXPECT_EQ(versions[i].films, n);
        // The time the content was saved as the catalogue, not the time it was kept.
        EXPECT_EQ(versions[i].modifiedNs, 100 * n * kSecond);
    }
    EXPECT_EQ(versions[0].path, folder + "/1970-01-01_00-00-05.000000000.rlo");

    // A clock set back still names the next version after the newest.
    writeBytes(path, catalogueWith(7));
    EXPECT_EQ(keepVersion(path.c_str(), folder, 3, 1, "new").outcome, KeepOutcome::Kept);
    EXPECT_EQ(listVersions(folder, false)[0].path, folder + "/1970-01-01_00-00-05.000000001.rlo");
    EXPECT_EQ(readBytes(listVersions(folder, false)[0].path), catalogueWith(7));
}

TEST(Versions, ThatCannotBeWrittenFailWithTheReasonAndTouchNothing) {
    TempDir dir;
    const std::string path = dir.file("seznam.rlo");
    writeBytes(path, catalogueWith(1));
    // A file where the folder should be.
    writeBytes(dir.file("versions"), {});
    const KeepResult kept = keepVersion(path.c_str(), dir.file("versions/seznam"), 20, 1, "");
    EXPECT_EQ(kept.outcome, KeepOutcome::Failed);
    EXPECT_EQ(kept.error, ENOTDIR);
    EXPECT_EQ(readBytes(path), catalogueWith(1));
    EXPECT_EQ(keepVersion(path.c_str(), "", 20, 1, "").outcome, KeepOutcome::Failed);
}

TEST(Versions, ThatAreDamagedAreListedAsSuch) {
    TempDir dir;
    const std::string folder = dir.file("v");
    ASSERT_EQ(makeFolders(folder), 0);
    std::vector<unsigned char> cut = catalogueWith(2);
    cut.resize(cut.size() - 3);
    writeBytes(folder + "/2026-01-01_10-00-00.000000000.rlo", cut);
    writeBytes(folder + "/poznamky.txt", {'x'});
    const std::vector<VersionInfo> versions = listVersions(folder, true);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].status, LoadStatus::Truncated);
}
