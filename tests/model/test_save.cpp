#include "model/catalog.h"
#include "model/safefile.h"

#include "tests/model/catalogbytes.h"
#include "tests/model/catalogdump.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A stream that accepts `limit` bytes and then fails like a full disk.
struct FailingSink {
    size_t limit;
    std::string data;
};

ssize_t sinkWrite(void* cookie, const char* buf, size_t size) {
    auto* sink = static_cast<FailingSink*>(cookie);
    const size_t room = sink->limit - sink->data.size();
    const size_t n = size < room ? size : room;
    sink->data.append(buf, n);
    if (n < size) {
        errno = ENOSPC;
        return n > 0 ? ssize_t(n) : -1;
    }
    return ssize_t(n);
}

FILE* openSink(FailingSink& sink) {
    cookie_io_functions_t io = {};
    io.write = sinkWrite;
    return fopencookie(&sink, "wb", io);
}

void fillWorkedExample(CCatalog& catalog) {
    addCassette(catalog, 1, "A", 240, {{"B", 0, 5400}});
}

const Bytes& workedExample() {
    static const Bytes bytes =
        CatalogBytes().magic().i32(1).cassette(1, "A", 240, 1).film("B", 0, 5400, 1, "").bytes;
    return bytes;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(SaveFailure, WriteBinaryReportsAWriteThatFailsPartWay) {
    CCatalog catalog;
    fillWorkedExample(catalog);
    for (size_t limit : {size_t(0), size_t(6), size_t(11), size_t(20), size_t(36)}) {
        FailingSink sink{limit, {}};
        FILE* f = openSink(sink);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(catalog.writeBinary(f)) << "disk full after " << limit << " bytes";
        std::fclose(f);
    }
    FailingSink roomy{37, {}};
    FILE* f = openSink(roomy);
    EXPECT_TRUE(catalog.writeBinary(f));
    std::fclose(f);
    EXPECT_EQ(Bytes(roomy.data.begin(), roomy.data.end()), workedExample());
    EXPECT_FALSE(catalog.writeBinary(nullptr));
}

TEST(SaveFailure, WriteBinaryOfALargeCatalogueFailsWhenTheDiskFillsMidway) {
    CCatalog catalog;
    for (int i = 0; i < 200; ++i) {
        CCassette* c = catalog.cassettes.append(CCassette());
        c->label.assign("Kazeta s dlouh\xFDm popisem");
        for (int k = 0; k < 10; ++k)
            c->films.append(CFilm())->title.assign("Vesni\xE8ko m\xE1 st\xF8"
                                                   "edisková");
    }
    FailingSink sink{10000, {}};
    FILE* f = openSink(sink);
    EXPECT_FALSE(catalog.writeBinary(f));
    std::fclose(f);
    EXPECT_EQ(sink.data.size(), 10000u);
}

class SaveFile : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(SaveFile, FailingWriterLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir.file("catalog.rlo");
    const Bytes old = workedExample();
    writeBytes(path, old);
    const bool ok = saveFileAtomically(path.c_str(), [](FILE* f) {
        for (int i = 0; i < 5000; ++i)
            std::fputs("partial data ", f);
        errno = ENOSPC;
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"catalog.rlo"});
}

TEST_F(SaveFile, SuccessfulWriteReplacesTheFileWhole) {
    const std::string path = dir.file("catalog.rlo");
    writeBytes(path, Bytes(5000, 'x'));
    CCatalog catalog;
    fillWorkedExample(catalog);
    catalog.fileName.assign(path.c_str());
    EXPECT_TRUE(catalog.save());
    EXPECT_EQ(catalog.lastError(), 0);
    EXPECT_EQ(readBytes(path), workedExample());
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"catalog.rlo"});
}

TEST_F(SaveFile, SaveIntoAMissingFolderFails) {
    const std::string folder = dir.file("no-such-folder");
    CCatalog catalog;
    fillWorkedExample(catalog);
    catalog.fileName.assign((folder + "/catalog.rlo").c_str());
    EXPECT_FALSE(catalog.save());
    EXPECT_EQ(catalog.lastError(), ENOENT);
    EXPECT_FALSE(fileExists(folder));

    CCatalog unnamed;
    EXPECT_FALSE(unnamed.save());
    EXPECT_NE(unnamed.lastError(), 0);
}

TEST_F(SaveFile, SaveOverADirectoryFailsAndLeavesNoTemporary) {
    const std::string target = dir.file("taken");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    CCatalog catalog;
    catalog.fileName.assign(target.c_str());
    EXPECT_FALSE(catalog.save());
    EXPECT_NE(catalog.lastError(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"taken"});
}

TEST_F(SaveFile, KeepsThePermissionBitsOfTheFileItReplaces) {
    for (mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0600), mode_t(0755)}) {
        const std::string path = dir.file("perm.rlo");
        writeBytes(path, Bytes(3, 'x'));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        CCatalog catalog;
        fillWorkedExample(catalog);
        catalog.fileName.assign(path.c_str());
        ASSERT_TRUE(catalog.save());
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(readBytes(path), workedExample());
    }
}

TEST_F(SaveFile, NewFileGetsTheUsualModeLessTheUmask) {
    const mode_t previous = umask(027);
    CCatalog catalog;
    catalog.fileName.assign(dir.file("new.rlo").c_str());
    const bool ok = catalog.save();
    umask(previous);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeOf(dir.file("new.rlo")), mode_t(0640));
}

TEST_F(SaveFile, SaveThroughASymlinkWritesItsTarget) {
    const std::string real = dir.file("real.rlo");
    const std::string link = dir.file("link.rlo");
    writeBytes(real, Bytes(3, 'x'));
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    CCatalog catalog;
    fillWorkedExample(catalog);
    catalog.fileName.assign(link.c_str());
    ASSERT_TRUE(catalog.save());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(real), workedExample());
}

} // namespace
