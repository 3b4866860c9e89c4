/*
 * Checks what a save leaves on disk when it succeeds, fails or is killed part way. Most tests
 * prepare a target in a temporary folder, save over it, then look at the result, the bytes, the
 * inode, the mode and the names in the folder, where a leftover temporary would show. A table of
 * save kinds runs one scenario through the anonymous temporary, the named one and the catalogue.
 * Saves that need another user, a mount namespace or a sudden death run in a forked child, so the
 * test process keeps its own rights and mounts.
 */
#include "model/catalog.h"
#include "model/safefile.h"

#include "tests/model/catalogbytes.h"
#include "tests/model/catalogdump.h"
#include "tests/support/catalogfixture.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A stream that accepts `limit` bytes and then fails like a full disk.
struct FailingSink {
    // Counts the bytes accepted over the whole life of the stream, not per write.
    size_t limit;
    std::string data;
};

ssize_t sinkWrite(void* cookie, const char* buf, size_t size) {
    auto* sink = static_cast<FailingSink*>(cookie);
    // The data never grows past the limit, because n is capped at the room left, so this
    // subtraction cannot wrap. With a limit of 20 and 15 bytes held, a write of 10 takes 5 and
    // reports the short count.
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
    // Only the write callback is set. The stream keeps a pointer to the sink, so the sink must
    // outlive the fclose, which may still flush into it.
    cookie_io_functions_t io = {};
    io.write = sinkWrite;
    return fopencookie(&sink, "wb", io);
}

void fillWorkedExample(CCatalog& catalog) {
    addCassette(catalog, 1, "A", 240, {{"B", 0, 5400}});
}

const Bytes& workedExample() {
    // The expected bytes are put together field by field instead of by the catalogue's writer, so
    // a mistake in the writer cannot hide in both sides of a comparison. They are built once and
    // shared by reference.
    static const Bytes bytes =
        CatalogBytes().magic().i32(1).cassette(1, "A", 240, 1).film("B", 0, 5400, 1, "").bytes;
    return bytes;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets the tests compare with a plain list,
    // which must therefore be written in sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    // Follows symlinks, unlike statOf below, so for a link this is the mode of its target.
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(SaveFailure, WriteBinaryReportsAWriteThatFailsPartWay) {
    CCatalog catalog;
    fillWorkedExample(catalog);
    // The whole example is 37 bytes, so each limit cuts it at a different place, the last one a
    // single byte short. So little data can sit in the stream's buffer until a flush, and
    // writeBinary must still report the failure itself, before the fclose.
    for (size_t limit : {size_t(0), size_t(6), size_t(11), size_t(20), size_t(36)}) {
        FailingSink sink{limit, {}};
        FILE* f = openSink(sink);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(catalog.writeBinary(f)) << "disk full after " << limit << " bytes";
        std::fclose(f);
    }
    // Exactly enough room: the same catalogue succeeds at 37 bytes, which shows that the failures
    // above come from the limit alone.
    FailingSink roomy{37, {}};
    FILE* f = openSink(roomy);
    EXPECT_TRUE(catalog.writeBinary(f));
    std::fclose(f);
    EXPECT_EQ(Bytes(roomy.data.begin(), roomy.data.end()), workedExample());
    EXPECT_FALSE(catalog.writeBinary(nullptr));
}

TEST(SaveFailure, WriteBinaryOfALargeCatalogueFailsWhenTheDiskFillsMidway) {
    CCatalog catalog;
    // The 2000 film titles alone come to more than 40,000 bytes, far beyond a stream buffer, so
    // the sink runs full while records are still being written and not just at a final flush.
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
    // The sink took all it had room for, so the failure came from the full disk and not from an
    // earlier stop.
    EXPECT_EQ(sink.data.size(), 10000u);
}

class SaveFile : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so the folder listings start
    // from a folder that no other test has used.
    TempDir dir;
};

TEST_F(SaveFile, FailingWriterLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir.file("catalog.rlo");
    const Bytes old = workedExample();
    writeBytes(path, old);
    const SaveResult result = saveFile(path.c_str(), [](FILE* f) {
        // At 13 bytes a turn this makes 65,000 bytes, enough to push data out of the stream buffer
        // and into the temporary before the writer gives up.
        for (int i = 0; i < 5000; ++i)
            std::fputs("partial data ", f);
        // The writer reports its reason through errno, set just before it returns false; the save
        // must hand on that value even though it still has cleaning up to do.
        errno = ENOSPC;
        return false;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"catalog.rlo"});
}

TEST_F(SaveFile, SuccessfulWriteReplacesTheFileWhole) {
    const std::string path = dir.file("catalog.rlo");
    // The old file is much longer than the 37 new bytes, so a write over it without truncation
    // would leave a tail of x and fail the comparison.
    writeBytes(path, Bytes(5000, 'x'));
    CCatalog catalog;
    fillWorkedExample(catalog);
    catalog.fileName.assign(path.c_str());
    const SaveResult saved = catalog.store();
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.error, 0);
    EXPECT_EQ(readBytes(path), workedExample());
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"catalog.rlo"});
}

TEST_F(SaveFile, SaveIntoAMissingFolderFails) {
    const std::string folder = dir.file("no-such-folder");
    CCatalog catalog;
    fillWorkedExample(catalog);
    catalog.fileName.assign((folder + "/catalog.rlo").c_str());
    const SaveResult failed = catalog.store();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, ENOENT);
    EXPECT_FALSE(fileExists(folder));

    // A catalogue that was never given a file name has nowhere to go. Only a nonzero error is
    // required, not a particular one.
    CCatalog unnamed;
    const SaveResult unnamedSaved = unnamed.store();
    EXPECT_FALSE(unnamedSaved.ok);
    EXPECT_NE(unnamedSaved.error, 0);
}

TEST_F(SaveFile, SaveOverADirectoryFailsAndLeavesNoTemporary) {
    const std::string target = dir.file("taken");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    CCatalog catalog;
    catalog.fileName.assign(target.c_str());
    const SaveResult result = catalog.store();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error, 0);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"taken"});
}

TEST_F(SaveFile, KeepsThePermissionBitsOfTheFileItReplaces) {
    // The modes are set with chmod, since a mode given at creation is cut by the umask. 0604 gives
    // others more than the group and 0755 has execute bits, so a default mode for new files could
    // not pass for them.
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
    // New files ask for 0666, and 0666 without the bits of 027 leaves 0640. The mask belongs to
    // the whole process, so it is put back before the first assertion that could leave the test
    // early.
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
    // A rename onto the link's own name would replace the link with a regular file and leave the
    // real file with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(real), workedExample());
}

// Every way of saving the tests exercise: the two temporary kinds and the catalogue.
struct SaveKind {
    const char* name;
    // The catalogue kind ignores the content and writes the worked example, so a test that runs
    // the whole table must pass and expect workedExample().
    SaveResult (*save)(const std::string& path, const Bytes& content);
};

bool writeContent(FILE* f, const Bytes& content) {
    // With an item size of 1 the return value counts bytes, so a short write shows as a
    // difference; empty content counts as written.
    return std::fwrite(content.data(), 1, content.size(), f) == content.size();
}

const SaveKind kSaveKinds[] = {
    {"anonymous temporary",
     [](const std::string& path, const Bytes& content) {
         return saveFile(path.c_str(), [&](FILE* f) { return writeContent(f, content); });
     }},
    {"named temporary",
     [](const std::string& path, const Bytes& content) {
         return saveFile(
             path.c_str(), [&](FILE* f) { return writeContent(f, content); }, TemporaryFile::Named);
     }},
    {"catalogue save",
     [](const std::string& path, const Bytes&) {
         CCatalog catalog;
         fillWorkedExample(catalog);
         catalog.fileName.assign(path.c_str());
         return catalog.store();
     }},
};

struct stat statOf(const std::string& path) {
    struct stat st {};
    // Uses lstat, so a symlink is reported as a link. The tests that require a link to stay a link
    // depend on this.
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(SaveFile, EveryKindReplacesARegularFileWholeAndKeepsItsMode) {
    const std::string path = dir.file("file.rlo");
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        writeBytes(path, Bytes(5000, 'x'));
        ASSERT_EQ(chmod(path.c_str(), 0604), 0);
        const SaveResult result = kind.save(path, workedExample());
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.error, 0);
        EXPECT_EQ(readBytes(path), workedExample());
        EXPECT_EQ(modeOf(path), mode_t(0604));
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"file.rlo"});

        // The same kind must also create a file that was not there. It is removed again so that
        // the next kind starts without it and the folder listing above holds.
        const SaveResult fresh = kind.save(dir.file("new.rlo"), workedExample());
        EXPECT_TRUE(fresh.ok);
        EXPECT_EQ(readBytes(dir.file("new.rlo")), workedExample());
        ASSERT_EQ(unlink(dir.file("new.rlo").c_str()), 0);
    }
}

TEST_F(SaveFile, AFailingWriterKeepsTheOldFileWithEitherTemporary) {
    const std::string path = dir.file("keep.rlo");
    for (TemporaryFile temporary : {TemporaryFile::Anonymous, TemporaryFile::Named}) {
        writeBytes(path, workedExample());
        const SaveResult result = saveFile(
            path.c_str(),
            [](FILE* f) {
                std::fputs("half", f);
                // A different error from the ENOSPC used elsewhere shows that the writer's own
                // errno is passed on and not a fixed value.
                errno = EDQUOT;
                return false;
            },
            temporary);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, EDQUOT);
        EXPECT_EQ(readBytes(path), workedExample());
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"keep.rlo"});
    }
}

// A private device node: a copy of /dev/null or /dev/full where mknod is allowed (root), otherwise a
// symlink to the system's own, which a save must write through as well.
std::string makeDevice(const TempDir& dir, const char* name, unsigned minor) {
    const std::string path = dir.file(name);
    // On Linux, major 1 with minor 3 is the null device and with minor 7 the full one. Where the
    // fallback makes a symlink, nodeOf follows it, so the type and device number checks hold
    // either way.
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        const char* system = minor == 3 ? "/dev/null" : "/dev/full";
        EXPECT_EQ(symlink(system, path.c_str()), 0);
    }
    return path;
}

struct stat nodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(SaveFile, DeviceNodesAreWrittenNeverReplaced) {
    const std::string null = makeDevice(dir, "null", 3);
    const std::string full = makeDevice(dir, "full", 7);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        // The null device swallows the bytes and reports success, while a write to the full one
        // fails with ENOSPC. A save by rename would succeed on both and put a regular file in
        // their place.
        EXPECT_TRUE(kind.save(null, workedExample()).ok);
        const SaveResult onFull = kind.save(full, workedExample());
        EXPECT_FALSE(onFull.ok);
        EXPECT_EQ(onFull.error, ENOSPC) << "the write error of the device is the result";
        for (const auto& [path, minor] : {std::pair{null, 3u}, std::pair{full, 7u}}) {
            const struct stat st = nodeOf(path);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
            EXPECT_EQ(st.st_rdev, makedev(1, minor)) << path;
        }
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"full", "null"}));
    }
}

// The read end of a FIFO, opened before the save so that the save's open finds a reader and never
// waits; a small content fits the pipe, so it is read after the save without a thread.
class FifoReader {
public:
    // O_NONBLOCK lets the open return although no writer is there yet. Without it, the constructor
    // would wait for a save that only starts afterwards.
    explicit FifoReader(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
        EXPECT_GE(fd, 0);
    }
    ~FifoReader() { close(fd); }
    Bytes received() const {
        Bytes bytes;
        unsigned char buffer[4096];
        ssize_t n;
        // Once the save has closed its end, read returns 0 after the last byte and the loop ends.
        // Called while a writer was still open, it would stop at the first empty moment, so call
        // it after the save.
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        return bytes;
    }

private:
    int fd;
};

TEST_F(SaveFile, AFifoGetsTheContentAndStaysAFifo) {
    const std::string fifo = dir.file("pipe.rlo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        // A reader for each round: it must exist before the save opens the pipe, and it closes at
        // the end of the round so that the next kind starts with a fresh one.
        FifoReader reader(fifo);
        EXPECT_TRUE(kind.save(fifo, workedExample()).ok);
        EXPECT_EQ(reader.received(), workedExample());
        EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"pipe.rlo"});
    }
}

TEST_F(SaveFile, ASocketIsNotReplaced) {
    const std::string path = dir.file("socket");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, not equal to it, to leave room for the terminator
    // that strcpy writes.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket's node in the folder. Opening such a node as a file fails, and
    // the save must report that instead of renaming over it.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        const SaveResult result = kind.save(path, workedExample());
        EXPECT_FALSE(result.ok) << "a socket cannot be opened as a file";
        EXPECT_NE(result.error, 0);
        EXPECT_TRUE(S_ISSOCK(statOf(path).st_mode));
    }
    close(fd);
}

TEST_F(SaveFile, DanglingAndLoopingLinksAreErrorsAndStayLinks) {
    const std::string dangling = dir.file("dangling.rlo");
    const std::string a = dir.file("a.rlo");
    const std::string b = dir.file("b.rlo");
    // The folder gone does not exist either, so the link's target cannot be created and the result
    // is ENOENT. The two pairs below never reach a file: a and b point at each other, self at
    // itself, which the system reports as ELOOP.
    ASSERT_EQ(symlink(dir.file("gone/nowhere.rlo").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(symlink("b.rlo", a.c_str()), 0);
    ASSERT_EQ(symlink("a.rlo", b.c_str()), 0);
    const std::string selfLink = dir.file("self.rlo");
    ASSERT_EQ(symlink("self.rlo", selfLink.c_str()), 0);
    const std::pair<std::string, int> cases[] = {{dangling, ENOENT}, {a, ELOOP}, {selfLink, ELOOP}};
    for (const SaveKind& kind : kSaveKinds) {
        for (const auto& [path, error] : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + path);
            const SaveResult result = kind.save(path, workedExample());
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, error);
            EXPECT_TRUE(S_ISLNK(statOf(path).st_mode));
        }
        EXPECT_EQ(filesIn(dir.path()),
                  (std::vector<std::string>{"a.rlo", "b.rlo", "dangling.rlo", "self.rlo"}));
    }
}

TEST_F(SaveFile, AChainOfRelativeLinksIsWrittenAtItsEnd) {
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    writeBytes(dir.file("sub/real.rlo"), Bytes(3, 'x'));
    // The inner link names its target relative to sub, where the link itself lies. Resolving
    // real.rlo against the outer folder would miss the file.
    ASSERT_EQ(symlink("real.rlo", dir.file("sub/inner.rlo").c_str()), 0);
    ASSERT_EQ(symlink("sub/inner.rlo", dir.file("outer.rlo").c_str()), 0);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        // The old content is put back for each kind, so the new bytes must come from this save and
        // not from the one before.
        writeBytes(dir.file("sub/real.rlo"), Bytes(3, 'x'));
        ASSERT_TRUE(kind.save(dir.file("outer.rlo"), workedExample()).ok);
        EXPECT_EQ(readBytes(dir.file("sub/real.rlo")), workedExample());
        EXPECT_TRUE(S_ISLNK(statOf(dir.file("outer.rlo")).st_mode));
        EXPECT_TRUE(S_ISLNK(statOf(dir.file("sub/inner.rlo")).st_mode));
        EXPECT_EQ(filesIn(dir.file("sub")), (std::vector<std::string>{"inner.rlo", "real.rlo"}));
    }
}

// Permission tests need a user without root's rights: a child of a root test run drops to nobody.
constexpr uid_t kNobody = 65534;

bool runningAsRoot() {
    return geteuid() == 0;
}

// What goes wrong in the child's save.
enum class Trouble {
    None,
    WriterFails,   // the writer gives up half-way, like a catalogue that cannot be written
    FileSizeLimit, // files may not grow past 100 bytes, like a full disk
};

// Saves content to path in a child that runs as nobody; the child's result comes back through a pipe.
SaveResult saveAsNobody(const std::string& path, const Bytes& content, Trouble trouble = Trouble::None) {
    // The result crosses as raw bytes, which works because both ends are the same program after a
    // fork. An error of -1 means that the child could not drop its rights, and -2 that nothing
    // arrived; neither can be a real errno, which is positive.
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        SaveResult result = SaveResult::failure(-1);
        if (trouble == Trouble::FileSizeLimit) {
            // Going past the limit raises SIGXFSZ, which would kill the child. Once it is ignored,
            // the write fails with EFBIG instead and the save can report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The order matters: after setuid the child no longer has the right to change its groups,
        // so the supplementary groups and the group id go first. If one of the calls fails, no
        // save is made and the result stays -1.
        if (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0)
            result = saveFile(path.c_str(), [&](FILE* f) {
                if (trouble != Trouble::WriterFails)
                    return writeContent(f, content);
                // Half the content is written before giving up, 2500 of 5000 bytes, so a save that
                // wrote straight into the target would have damaged it by now.
                std::fwrite(content.data(), 1, content.size() / 2, f);
                errno = ENOSPC;
                return false;
            });
        (void)!write(channel[1], &result, sizeof result);
        // Leaves without running destructors or exit handlers and without flushing stdio buffers
        // copied from the parent; the test fixture and its folder belong to the parent.
        _exit(0);
    }
    // The parent must close its copy of the write end, otherwise the read below would wait forever
    // if the child died without sending a result.
    close(channel[1]);
    SaveResult result = SaveResult::failure(-2);
    EXPECT_EQ(read(channel[0], &result, sizeof result), ssize_t(sizeof result));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

// A folder nobody can enter, with the given owner and mode.
std::string folderFor(const TempDir& dir, const char* name, uid_t owner, mode_t mode) {
    // The child must be able to pass through the temporary folder to reach the one made here,
    // whatever mode the folder was created with.
    EXPECT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file(name);
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(chown(folder.c_str(), owner, owner), 0);
    // The mode is set last and with chmod, because mkdir's mode is cut by the umask. The owner
    // number serves as the group number too.
    EXPECT_EQ(chmod(folder.c_str(), mode), 0);
    return folder;
}

std::string fileFor(const std::string& path, uid_t owner, mode_t mode, const Bytes& content) {
    writeBytes(path, content);
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
}

TEST_F(SaveFile, AFileTheUserMayNotWriteIsNotReplaced) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    // The folder is nobody's own, so a rename would be allowed: the file's own mode must stop it.
    const std::string folder = folderFor(dir, "mine", kNobody, 0755);
    const std::string path = fileFor(folder + "/readonly.rlo", kNobody, 0444, Bytes(3, 'x'));
    // A rename would bring a new inode, so an unchanged number together with the unchanged bytes
    // shows that the file itself was left alone.
    const ino_t inode = statOf(path).st_ino;
    const SaveResult result = saveAsNobody(path, workedExample());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(readBytes(path), Bytes(3, 'x'));
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"readonly.rlo"});
}

TEST_F(SaveFile, AWritableFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    // Without write permission on the folder the user can neither create a temporary there nor
    // rename over the file. Only the file's own 0640 lets its owner write, so in place is the one
    // way left.
    const std::string folder = folderFor(dir, "locked", kNobody, 0555);
    for (const Bytes& old : {Bytes(3, 'x'), Bytes(5000, 'y')}) { // shorter and longer than the new content
        const std::string path = fileFor(folder + "/shared.rlo", kNobody, 0640, old);
        const ino_t inode = statOf(path).st_ino;
        const SaveResult result = saveAsNobody(path, workedExample());
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(readBytes(path), workedExample());
        EXPECT_EQ(statOf(path).st_ino, inode) << "the same file, written in place";
        EXPECT_EQ(modeOf(path), mode_t(0640));
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"shared.rlo"});
    }
}

// In place there is no old file to fall back on: the content is made whole before the first byte is
// written, and the room for it taken before an old byte is overwritten.
TEST_F(SaveFile, AnInPlaceSaveThatFailsLeavesTheFileAsItWas) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = folderFor(dir, "locked", kNobody, 0555);
    // The old 60 bytes lie under the child's limit of 100 and the new 5000 above it. A plain
    // overwrite would replace all 60 and fail only at byte 100, with nothing left to restore them
    // from.
    const Bytes old(60, 'o');
    const Bytes longer(5000, 'n');
    const std::string path = fileFor(folder + "/shared.rlo", kNobody, 0640, old);
    const SaveResult failed = saveAsNobody(path, longer, Trouble::WriterFails);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, ENOSPC);
    EXPECT_EQ(readBytes(path), old);

    const SaveResult noRoom = saveAsNobody(path, longer, Trouble::FileSizeLimit);
    EXPECT_FALSE(noRoom.ok);
    EXPECT_EQ(noRoom.error, EFBIG);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"shared.rlo"});
}

TEST_F(SaveFile, AnotherUsersWritableFileKeepsItsOwner) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to act as another user";
    // nobody may write root's file and its folder, but cannot give a new file to root: in place.
    const std::string folder = folderFor(dir, "common", 0, 0777);
    const std::string path = fileFor(folder + "/common.rlo", 0, 0666, Bytes(3, 'x'));
    const ino_t inode = statOf(path).st_ino;
    const SaveResult result = saveAsNobody(path, workedExample());
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(path), workedExample());
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_uid, uid_t(0));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"common.rlo"});
}

TEST_F(SaveFile, RootSavingAUsersFileKeepsItsOwnerAndGroup) {
    if (!runningAsRoot())
        GTEST_SKIP() << "only root can save another user's file through a new inode";
    const std::string folder = folderFor(dir, "home", kNobody, 0755);
    // Made once before the loop, so each later kind saves over the file that the one before left,
    // and the owner, group and mode have to survive three saves in a row.
    const std::string path = fileFor(folder + "/users.rlo", kNobody, 0640, Bytes(3, 'x'));
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.save(path, workedExample()).ok);
        const struct stat st = statOf(path);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, gid_t(kNobody));
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
        EXPECT_EQ(readBytes(path), workedExample());
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"users.rlo"});
    }
}

// Runs body in a child process and gives back its save result; for saves as another user or in a
// mount namespace of their own.
SaveResult inChild(const std::function<SaveResult()>& body) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The body works on the child's copy of memory. Only its result and what it does to the
        // file system reach the test, and a failed expectation inside it would not be counted by
        // the parent.
        const SaveResult result = body();
        (void)!write(channel[1], &result, sizeof result);
        _exit(0);
    }
    close(channel[1]);
    SaveResult result = SaveResult::failure(-2);
    EXPECT_EQ(read(channel[0], &result, sizeof result), ssize_t(sizeof result));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

TEST_F(SaveFile, AHardLinkedFileIsWrittenInPlaceSoEveryNameShowsTheNewContent) {
    const std::string path = dir.file("cat.rlo");
    const std::string other = dir.file("other.rlo");
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        writeBytes(path, Bytes(5000, 'x'));
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        // A rename would move this name to a new inode and leave the other name with the old 5000
        // bytes. Same inode, a link count of 2 and new content under both names rule that out.
        const ino_t inode = statOf(path).st_ino;
        ASSERT_TRUE(kind.save(path, workedExample()).ok);
        EXPECT_EQ(readBytes(other), workedExample());
        EXPECT_EQ(statOf(path).st_ino, inode);
        EXPECT_EQ(statOf(other).st_ino, inode);
        EXPECT_EQ(statOf(path).st_nlink, nlink_t(2));
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cat.rlo", "other.rlo"}));
        // Making the link again in the next round would fail with EEXIST if this name were still
        // there.
        ASSERT_EQ(unlink(other.c_str()), 0);
    }
}

// A POSIX ACL as the kernel stores it in system.posix_acl_access: a version, then tag, permission, id.
Bytes aclBytes(std::initializer_list<std::array<uint32_t, 3>> entries) {
    Bytes bytes = {2, 0, 0, 0};
    for (const auto& [tag, perm, id] : entries) {
        // Each entry takes eight bytes, lowest byte first: the tag in the low 16 bits of the first
        // word, the permission in the high 16, then the id. User 1234 with rw becomes 02 00 06 00
        // D2 04 00 00.
        for (uint32_t v : {tag | perm << 16, id})
            for (int k = 0; k < 4; ++k)
                bytes.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
    return bytes;
}

Bytes attribute(const std::string& path, const char* name) {
    Bytes value(4096);
    const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    // A missing attribute, or one that cannot be read, comes back empty, so a test for an absent
    // attribute can simply ask for emptiness. An attribute set to no bytes looks the same.
    value.resize(n < 0 ? 0 : size_t(n));
    return value;
}

// The tag values are the kernel's. The undefined id fills the entries that name no user or group,
// such as the owner, the mask and others.
constexpr uint32_t kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclMask = 0x10,
                   kAclOther = 0x20, kAclUndefinedId = 0xFFFFFFFF;

// setfacl -m u:1234:rw,g::r on a file of nobody: the mask makes the group bits rw, the owning group
// itself may only read.
TEST_F(SaveFile, AnAclAndUserAttributesStayAndTheGroupGainsNothing) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to act as the file's owner and as root";
    // The kernel wants the entries in this order. Copying only the mode would turn the mask's rw
    // into real write permission for the owning group, whose own entry allows just reading.
    const Bytes acl = aclBytes({{kAclUserObj, 6, kAclUndefinedId},
                                {kAclUser, 6, 1234},
                                {kAclGroupObj, 4, kAclUndefinedId},
                                {kAclMask, 6, kAclUndefinedId},
                                {kAclOther, 0, kAclUndefinedId}});
    const std::string folder = folderFor(dir, "home", kNobody, 0755);
    const std::string path = folder + "/acl.rlo";
    const struct {
        const char* who;
        std::function<SaveResult()> save;
    } savers[] = {
        {"the owner", [&] { return saveAsNobody(path, workedExample()); }},
        {"root", [&] { return kSaveKinds[0].save(path, workedExample()); }},
    };
    for (const auto& saver : savers) {
        SCOPED_TRACE(saver.who);
        // In the second round the file still has its ACL, and the chmod in here then changes the
        // mask. Setting the whole ACL again below restores it, so both savers start from the same
        // state.
        fileFor(path, kNobody, 0640, Bytes(3, 'x'));
        if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
            GTEST_SKIP() << "the file system takes no ACL: " << std::strerror(errno);
        ASSERT_EQ(setxattr(path.c_str(), "user.origin", "tape", 4, 0), 0);
        // The file was given 0640 and now shows 0660: with an ACL present, the group bits stand
        // for the mask, 6, and not for the owning group's 4.
        const mode_t mode = modeOf(path);
        ASSERT_EQ(mode, mode_t(0660)) << "the group bits show the mask";

        const SaveResult result = saver.save();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(readBytes(path), workedExample());
        EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(attribute(path, "user.origin"), (Bytes{'t', 'a', 'p', 'e'}));
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(statOf(path).st_uid, kNobody);
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"acl.rlo"});
    }
}

// A default ACL of the folder would give the new inode more than the file had: it is not taken over.
TEST_F(SaveFile, AFoldersDefaultAclDoesNotWidenAFileWithoutOne) {
    const std::string path = dir.file("plain.rlo");
    writeBytes(path, Bytes(3, 'x'));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const Bytes everyone = aclBytes({{kAclUserObj, 7, kAclUndefinedId},
                                     {kAclGroupObj, 7, kAclUndefinedId},
                                     {kAclOther, 7, kAclUndefinedId}});
    // The file is made before the folder gets its default ACL, so it has none itself. A temporary
    // created in the folder from now on is subject to that ACL, which replaces the umask for new
    // files.
    if (setxattr(dir.path().c_str(), "system.posix_acl_default", everyone.data(), everyone.size(), 0) != 0)
        GTEST_SKIP() << "the file system takes no ACL: " << std::strerror(errno);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.save(path, workedExample()).ok);
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_TRUE(attribute(path, "system.posix_acl_access").empty());
    }
}

// An attribute the owner cannot set on a new file (root's security. one) keeps the file where it is.
TEST_F(SaveFile, AnAttributeTheNewFileCannotTakeMeansAnInPlaceWrite) {
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to set a security attribute and to act as the owner";
    const std::string folder = folderFor(dir, "home", kNobody, 0755);
    const std::string path = fileFor(folder + "/label.rlo", kNobody, 0640, Bytes(5000, 'x'));
    // Setting an attribute in the security namespace takes a privilege that the child gives up, so
    // the owner cannot copy it to a new inode. A replacement would lose the label, which is why
    // the test expects the same inode.
    if (setxattr(path.c_str(), "security.ralotest", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no security attributes here: " << std::strerror(errno);
    const ino_t inode = statOf(path).st_ino;
    const SaveResult result = saveAsNobody(path, workedExample());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(path), workedExample());
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(attribute(path, "security.ralotest"), (Bytes{'k', 'e', 'p', 't'}));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"label.rlo"});
}

class RefusedRename : public SaveFile {
protected:
    // The replacement function is global state. Resetting it here as well covers a test that ends
    // early, before its own reset, so that later saves do not get the refusing rename.
    ~RefusedRename() override { setSaveRename(nullptr); }
};

int renameBusy(const char*, const char*) {
    errno = EBUSY;
    return -1;
}
int renameAcross(const char*, const char*) {
    errno = EXDEV;
    return -1;
}
int renameDenied(const char*, const char*) {
    errno = EACCES;
    return -1;
}

TEST_F(RefusedRename, BusyOrAcrossFileSystemsFallsBackToAnInPlaceWrite) {
    const std::string path = dir.file("mounted.rlo");
    // EBUSY and EXDEV say that this rename cannot work here although the file may well be
    // writable, so the save falls back. EACCES is a refusal and must come out as a failed save
    // with the old 5000 bytes intact.
    const struct {
        const char* name;
        SaveRename rename;
        bool inPlace;
    } cases[] = {{"EBUSY", renameBusy, true}, {"EXDEV", renameAcross, true}, {"EACCES", renameDenied, false}};
    for (const auto& c : cases) {
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            writeBytes(path, Bytes(5000, 'x'));
            const ino_t inode = statOf(path).st_ino;
            setSaveRename(c.rename);
            const SaveResult result = kind.save(path, workedExample());
            setSaveRename(nullptr);
            EXPECT_EQ(result.ok, c.inPlace);
            EXPECT_EQ(readBytes(path), c.inPlace ? workedExample() : Bytes(5000, 'x'));
            // Holds in both outcomes: an in-place write keeps the inode, and a refused save does
            // not touch it.
            EXPECT_EQ(statOf(path).st_ino, inode);
            EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"mounted.rlo"});
        }
    }
}

// The real thing: a file bind-mounted over another, in a mount namespace of the child's own.
TEST_F(SaveFile, ABindMountedFileIsWrittenInPlace) {
    const std::string source = dir.file("source.rlo");
    const std::string path = dir.file("mounted.rlo");
    writeBytes(source, Bytes(3, 's'));
    writeBytes(path, Bytes(3, 'x'));
    const SaveResult result = inChild([&] {
        // The order matters: first a namespace of its own, then private propagation for the whole
        // tree, and only then the bind mount. Without the middle step, the mount could spread to
        // the parent's namespace and stay after the child is gone.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return SaveResult::failure(-1);
        return saveFile(path.c_str(), [](FILE* f) { return writeContent(f, workedExample()); });
    });
    // The child returns -1 when the setup fails, which a real errno cannot be, so a missing
    // privilege skips the test while a failed save still fails it.
    if (result.error == -1)
        GTEST_SKIP() << "no mount namespace of our own here (needs root)";
    EXPECT_TRUE(result.ok) << result.error;
    // The mount disappears with the child, so the parent reads the content under the source name,
    // the file that was really behind the path during the save.
    EXPECT_EQ(readBytes(source), workedExample()) << "the mounted file took the content";
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"mounted.rlo", "source.rlo"}));
}

TEST_F(SaveFile, ANameOfMaximumLengthSavesAgainAndAgain) {
    // Linux file systems commonly allow 255 bytes for a name. A temporary name made by adding to
    // the target's would pass that limit for the longest of these, even though the target itself
    // is valid.
    for (size_t length : {size_t(249), size_t(250), size_t(255)}) {
        const std::string name = std::string(length - 4, 'n') + ".rlo";
        const std::string path = dir.file(name);
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + kind.name);
            // For each length, the very first save creates the file and the following ones replace
            // it, since the name is removed only after all the kinds have run.
            for (int round = 0; round < 2; ++round) {
                const SaveResult result = kind.save(path, workedExample());
                EXPECT_TRUE(result.ok) << "round " << round << ": " << std::strerror(result.error);
            }
            EXPECT_EQ(readBytes(path), workedExample());
            EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{name});
        }
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

TEST_F(SaveFile, AFifoWithoutAReaderFailsAtOnceWithEnxio) {
    const std::string fifo = dir.file("pipe.rlo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        // Were the open to wait for a reader, the test would hang here instead of failing.
        const SaveResult result = kind.save(fifo, workedExample());
        EXPECT_FALSE(result.ok);
        // A nonblocking open for writing reports ENXIO when nobody has the pipe open for reading.
        EXPECT_EQ(result.error, ENXIO);
        EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    }
}

// readBytes takes a byte at a time; tens of megabytes a hundred times want one read.
Bytes readWhole(const std::string& path) {
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::rewind(f);
    // Trims the buffer to what was really read, so a short read shows as a difference in size and
    // not as trailing zeros.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

// A large save in a child process killed at random moments: the target is always the old or the new
// file whole, never a mix or a part, and with the anonymous temporary nothing else is left in the folder.
class KilledSave : public ::testing::Test {
protected:
    // 8 MiB is exactly 128 pieces of 65536 bytes. The writer in startSave depends on this, as it
    // writes only full pieces and would run past the end with any other size.
    static constexpr size_t kNewSize = 8u << 20;

    // The old content is all capital O and the new one all small letters, so the two share no byte
    // and a mixture cannot equal either.
    KilledSave() : oldContent(1u << 20, 'O'), newContent(kNewSize) {
        // The added i / 4096 shifts the pattern from one 4096-byte block to the next, so a lost or
        // repeated block shows: byte 0 is a, byte 4096 is v.
        for (size_t i = 0; i < newContent.size(); ++i)
            newContent[i] = static_cast<unsigned char>('a' + (i * 7 + i / 4096) % 26);
    }

    pid_t startSave(TemporaryFile temporary) const {
        const pid_t pid = fork();
        if (pid == 0) {
            const bool ok = saveFile(
                                target().c_str(),
                                [this](FILE* f) {
                                    // In pieces, as the catalogue writes its records.
                                    for (size_t at = 0; at < newContent.size(); at += 65536)
                                        if (std::fwrite(newContent.data() + at, 1, 65536, f) != 65536)
                                            return false;
                                    return true;
                                },
                                temporary)
                                .ok;
            // The child tells its outcome through the exit status alone, and must not return into
            // the test framework, which would go on running tests in two processes.
            _exit(ok ? 0 : 1);
        }
        return pid;
    }

    std::chrono::microseconds timeOfAWholeSave(TemporaryFile temporary) const {
        writeBytes(target(), oldContent);
        const auto begin = std::chrono::steady_clock::now();
        const pid_t pid = startSave(temporary);
        int status = 0;
        waitpid(pid, &status, 0);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of both vectors.
        EXPECT_TRUE(readWhole(target()) == newContent);
        return std::chrono::duration_cast<std::chrono::microseconds>(took);
    }

    // Kills `kills` saves at random moments up to the time a whole save takes; returns how many were
    // caught before the rename (the old file survived).
    int killAtRandom(TemporaryFile temporary, int kills, bool expectNoPartialLeftover) {
        // Sets the range for the delays on this machine. The time includes the fork and the wait,
        // so kills fall from before the first write to around the end of the save.
        const std::chrono::microseconds whole = timeOfAWholeSave(temporary);
        const unsigned seed = std::random_device{}();
        // The trace adds the seed to a failure message, so the same series of delays can be drawn
        // again, though the moment a kill lands still depends on scheduling.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", a whole save " + std::to_string(whole.count()) +
                     " us");
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> delay(0, long(whole.count()));
        int old = 0;
        for (int i = 0; i < kills; ++i) {
            writeBytes(target(), oldContent);
            const pid_t pid = startSave(temporary);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            // The child may have finished already. Until waitpid collects it, its process number
            // stays taken, so the signal cannot hit an unrelated process.
            kill(pid, SIGKILL);
            int status = 0;
            // The target is read only after the child is gone, so nothing can still be writing or
            // renaming.
            waitpid(pid, &status, 0);
            const Bytes now = readWhole(target());
            const bool isOld = now == oldContent;
            EXPECT_TRUE(isOld || now == newContent) << "kill " << i << ": " << now.size() << " bytes";
            old += isOld;
            // The listing is a finished copy, so removing files inside the loop does not disturb
            // it. Leftovers are removed after each kill; otherwise one would be found again and
            // blamed on a later round.
            for (const std::string& name : filesIn(dir.path())) {
                if (name == "big.rlo")
                    continue;
                // The anonymous file gets a name only once it is whole, for the moment between its link and
                // the rename over the target: a kill in that moment leaves the new content whole, never a
                // part of it. The named temporary file may be cut anywhere.
                if (expectNoPartialLeftover) {
                    EXPECT_TRUE(readWhole(dir.file(name)) == newContent) << "kill " << i << ": " << name;
                }
                std::filesystem::remove(dir.file(name));
            }
            // One failure is enough; going on would repeat it for the remaining kills.
            if (HasFailure())
                break;
        }
        return old;
    }

    std::string target() const { return dir.file("big.rlo"); }

    TempDir dir;
    Bytes oldContent;
    Bytes newContent;
};

TEST_F(KilledSave, AnonymousTemporaryLeavesTheOldOrNewFileAndNoPartialFile) {
    const int old = killAtRandom(TemporaryFile::Anonymous, 100, true);
    // If no old file survived, every kill came after the rename and the test has not tried an
    // interrupted save at all.
    EXPECT_GT(old, 0) << "some kills came before the save was done";
}

TEST_F(KilledSave, NamedTemporaryLeavesTheOldOrNewFileWhole) {
    // False, because a kill may leave the named temporary cut short. Such a file is only removed,
    // while the target must still be whole.
    const int old = killAtRandom(TemporaryFile::Named, 20, false);
    EXPECT_GT(old, 0);
}

} // namespace
