#include "model/safefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

SaveRename renameFunction = nullptr;

int renameOver(const std::string& from, const std::string& to) {
    const int rc = renameFunction != nullptr ? renameFunction(from.c_str(), to.c_str())
                                             : ::rename(from.c_str(), to.c_str());
    return rc == 0 ? 0 : errno;
}

constexpr int kMaxLinks = 40; // the kernel's own limit for a path
// One write call per this many bytes instead of stdio's 4 KB.
constexpr size_t kWriteBuffer = 256 * 1024;

int errnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Links in /proc (where /dev/stdout and /dev/fd/N lead) name open files, not places in a folder.
bool insideProc(const std::string& path) {
    char folder[PATH_MAX];
    if (realpath(folderOf(path).c_str(), folder) == nullptr)
        return false;
    return std::strncmp(folder, "/proc/", 6) == 0 || std::strcmp(folder, "/proc") == 0;
}

struct Target {
    std::string path; // links resolved
    bool exists = false;
    struct stat info {};
    bool writeAsGiven = false; // not a regular file: opened and written as fopen("wb") would
};

// Follows the links of the last component; 0 or the errno that stops the save.
int findTarget(const char* given, Target& target) {
    std::string path = given;
    for (int links = 0;; ++links) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT && links == 0) {
                target.path = path; // a new file
                return 0;
            }
            return errno; // a dangling link ends here with ENOENT
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                return EISDIR;
            target.path = path;
            target.exists = true;
            target.info = st;
            target.writeAsGiven = !S_ISREG(st.st_mode);
            return 0;
        }
        if (links == kMaxLinks)
            return ELOOP;
        if (insideProc(path)) {
            target.path = given;
            target.writeAsGiven = true;
            return 0;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0)
            return errno;
        link[n] = 0;
        path = link[0] == '/' ? std::string(link) : folderOf(path) + "/" + link;
    }
}

// Runs write on a stream over fd with a large buffer; flushes but does not close. 0 or the errno.
int writeThrough(FILE* file, const std::function<bool(FILE*)>& write, char* buffer) {
    std::setvbuf(file, buffer, _IOFBF, kWriteBuffer);
    errno = 0;
    if (!write(file))
        return errnoOr(EIO);
    if (std::fflush(file) != 0 || std::ferror(file))
        return errnoOr(EIO);
    return 0;
}

// A FIFO without a reader would hold open() until one comes: O_NONBLOCK makes that ENXIO at once. Once
// open, the descriptor blocks again, so a slow reader gets every byte.
SaveResult writeAsGiven(const char* path, const std::function<bool(FILE*)>& write) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return SaveResult::failure(errnoOr(EIO));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errnoOr(EIO);
        ::close(fd);
        return SaveResult::failure(error);
    }
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errnoOr(ENOMEM);
        ::close(fd);
        return SaveResult::failure(error);
    }
    auto buffer = std::make_unique<char[]>(kWriteBuffer);
    int error = writeThrough(file, write, buffer.get());
    if (std::fclose(file) != 0 && error == 0)
        error = errnoOr(EIO);
    return error == 0 ? SaveResult::success() : SaveResult::failure(error);
}

int writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// The content a writer gives, made in memory.
struct Content {
    std::unique_ptr<char, decltype(&std::free)> data{nullptr, &std::free};
    size_t size = 0;
};

int writeToMemory(const std::function<bool(FILE*)>& write, Content& content) {
    char* data = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&data, &size);
    if (memory == nullptr)
        return errnoOr(ENOMEM);
    errno = 0;
    int error = write(memory) ? 0 : errnoOr(EIO);
    if (std::fclose(memory) != 0 && error == 0)
        error = errnoOr(ENOMEM);
    content.data.reset(data);
    content.size = size;
    return error;
}

// The whole of a finished temporary file, read back for an in-place write after all.
int readBack(int fd, Content& content) {
    struct stat info;
    if (fstat(fd, &info) != 0)
        return errno;
    content.data.reset(static_cast<char*>(std::malloc(size_t(info.st_size) + 1)));
    if (content.data == nullptr)
        return ENOMEM;
    content.size = size_t(info.st_size);
    for (size_t done = 0; done < content.size;) {
        const ssize_t n = pread(fd, content.data.get() + done, content.size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

// For a file that may be written but not replaced. The new content is whole in memory first, so that a
// failing writer or a full memory changes nothing; room on the disk is taken before the first old byte
// is overwritten.
SaveResult writeInPlace(const Target& target, const Content& content) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return SaveResult::failure(errno);
    const size_t size = content.size;
    int error = 0;
    const off_t oldSize = target.info.st_size;
    if (off_t(size) > oldSize && fallocate(fd, 0, 0, off_t(size)) != 0 && errno != EOPNOTSUPP) {
        error = errno;
        (void)!ftruncate(fd, oldSize); // nothing was overwritten; take back what was allocated
    }
    if (error == 0)
        error = writeAll(fd, content.data.get(), size);
    if (error == 0 && ftruncate(fd, off_t(size)) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? SaveResult::success() : SaveResult::failure(error);
}

SaveResult writeInPlace(const Target& target, const std::function<bool(FILE*)>& write) {
    Content content;
    if (const int error = writeToMemory(write, content); error != 0)
        return SaveResult::failure(error);
    return writeInPlace(target, content);
}

// The file name of a path.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary name beside target: target + ".XXXXXX", or ".ralo-XXXXXX" in the same folder when that
// would pass NAME_MAX, so a catalogue with a long name can be saved as often as it was created.
std::string temporaryPattern(const std::string& target) {
    if (baseName(target).size() + 7 <= NAME_MAX)
        return target + ".XXXXXX";
    return folderOf(target) + "/.ralo-XXXXXX";
}

// The pattern with its six X turned into random letters, for the moment between linking in and renaming.
std::string randomName(const std::string& target) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        static unsigned counter = 0;
        unsigned seed = unsigned(getpid()) * 2654435761u + ++counter;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(rand_r(&seed));
    }
    std::string name = temporaryPattern(target);
    name.resize(name.size() - sizeof bytes);
    for (unsigned char b : bytes)
        name += kLetters[b % (sizeof kLetters - 1)];
    return name;
}

// Gives the anonymous file fd the name; AT_EMPTY_PATH needs a capability, /proc does not.
int linkIn(int fd, const std::string& name) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

struct Temporary {
    int fd = -1;
    std::string name; // empty while the file is anonymous
};

int makeTemporary(const Target& target, TemporaryFile kind, Temporary& temp) {
    const std::string folder = folderOf(target.path);
    if (kind == TemporaryFile::Anonymous) {
        // Readable too: a rename refused at the end falls back to writing its content in place.
        temp.fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (temp.fd >= 0)
            return 0;
        // Without O_TMPFILE in the kernel or the file system: the named file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    temp.name = temporaryPattern(target.path);
    temp.fd = mkostemp(temp.name.data(), O_CLOEXEC);
    if (temp.fd < 0)
        return errno;
    // mkstemp makes 0600; a new file gets what open() would have given it.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(temp.fd, 0666 & ~mask) != 0)
        return errno;
    return 0;
}

void discard(Temporary& temp) {
    if (temp.fd >= 0)
        close(temp.fd);
    temp.fd = -1;
    if (!temp.name.empty())
        unlink(temp.name.c_str());
}

// The owner, group and permission bits of the file replaced. EPERM when they cannot be given.
int takeOver(const Target& target, int fd) {
    struct stat now;
    if (fstat(fd, &now) != 0)
        return errno;
    if ((now.st_uid != target.info.st_uid || now.st_gid != target.info.st_gid) &&
        fchown(fd, target.info.st_uid, target.info.st_gid) != 0)
        return errno;
    // After fchown, which clears the set-user-ID bits.
    if (fchmod(fd, target.info.st_mode & 07777) != 0)
        return errno;
    return 0;
}

// The names of the extended attributes of a path (lfd < 0) or of a descriptor, each ended by a 0x00.
int attributeNames(const char* path, int fd, std::vector<char>& names) {
    for (;;) {
        const ssize_t size = path != nullptr ? llistxattr(path, nullptr, 0) : flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno; // a file system without them has none to keep
        names.resize(size_t(size));
        const ssize_t got = path != nullptr ? llistxattr(path, names.data(), names.size())
                                            : flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(size_t(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

bool holdsName(const std::vector<char>& names, const char* name) {
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1)
        if (std::strcmp(names.data() + at, name) == 0)
            return true;
    return false;
}

// Every extended attribute of the file replaced, its ACL (system.posix_acl_access) included, onto the
// new inode; what the new inode took from its folder (a default ACL) and the old file lacks is removed.
// 0, or the errno of an attribute that cannot be carried over.
int copyAttributes(const Target& target, int fd) {
    std::vector<char> oldNames;
    std::vector<char> newNames;
    if (int error = attributeNames(target.path.c_str(), -1, oldNames); error != 0)
        return error;
    if (int error = attributeNames(nullptr, fd, newNames); error != 0)
        return error;
    for (size_t at = 0; at < newNames.size(); at += std::strlen(newNames.data() + at) + 1) {
        const char* name = newNames.data() + at;
        if (!holdsName(oldNames, name) && fremovexattr(fd, name) != 0 && errno != ENODATA)
            return errno;
    }
    std::vector<char> value;
    for (size_t at = 0; at < oldNames.size(); at += std::strlen(oldNames.data() + at) + 1) {
        const char* name = oldNames.data() + at;
        ssize_t size;
        for (;;) {
            size = lgetxattr(target.path.c_str(), name, nullptr, 0);
            if (size < 0)
                return errno;
            value.resize(size_t(size));
            size = lgetxattr(target.path.c_str(), name, value.data(), value.size());
            if (size >= 0 || errno != ERANGE)
                break;
        }
        if (size < 0)
            return errno;
        if (fsetxattr(fd, name, value.data(), size_t(size), 0) != 0)
            return errno;
    }
    return 0;
}

int syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    close(fd);
    return error;
}

// Moves the complete temporary file to the target's name.
int commit(const Target& target, Temporary& temp) {
    if (!temp.name.empty())
        return renameOver(temp.name, target.path);
    if (!target.exists) {
        const int error = linkIn(temp.fd, target.path);
        if (error != EEXIST)
            return error;
    }
    for (int attempt = 0;; ++attempt) {
        temp.name = randomName(target.path);
        const int error = linkIn(temp.fd, temp.name);
        if (error == 0)
            break;
        temp.name.clear();
        if (error != EEXIST || attempt == 100)
            return error;
    }
    return renameOver(temp.name, target.path);
}

SaveResult replace(const Target& target, const std::function<bool(FILE*)>& write, TemporaryFile kind) {
    // A new inode would split a file with several names from the others, which keep the old content.
    if (target.exists && target.info.st_nlink > 1)
        return writeInPlace(target, write);
    Temporary temp;
    int error = makeTemporary(target, kind, temp);
    if (error != 0) {
        discard(temp);
        // A folder the user cannot write, though the file may be written.
        if (target.exists && (error == EACCES || error == EPERM))
            return writeInPlace(target, write);
        return SaveResult::failure(error);
    }
    if (target.exists && (error = takeOver(target, temp.fd)) != 0) {
        discard(temp);
        // Only root may give a file away: another user's writable file is written in place.
        if (error == EPERM && geteuid() != 0)
            return writeInPlace(target, write);
        return SaveResult::failure(error);
    }
    if (target.exists && copyAttributes(target, temp.fd) != 0) {
        // Attributes or an ACL the new inode cannot carry: the file keeps them when written in place.
        discard(temp);
        return writeInPlace(target, write);
    }
    if (target.exists) {
        struct stat now;
        if (fstat(temp.fd, &now) != 0 || (now.st_mode & ~target.info.st_mode & 07777) != 0) {
            discard(temp);
            return SaveResult::failure(EPERM); // never a wider permission than the file had
        }
    }

    FILE* file = fdopen(temp.fd, "wb");
    if (file == nullptr) {
        error = errnoOr(ENOMEM);
        discard(temp);
        return SaveResult::failure(error);
    }
    auto buffer = std::make_unique<char[]>(kWriteBuffer);
    error = writeThrough(file, write, buffer.get());
    if (error == 0 && fsync(temp.fd) != 0)
        error = errno;
    if (error == 0)
        error = commit(target, temp);
    // A file that is a mount point of its own (EBUSY), or a name whose rename crosses file systems
    // (EXDEV): the content is written in place.
    if (target.exists && (error == EBUSY || error == EXDEV)) {
        Content content;
        error = readBack(temp.fd, content);
        std::fclose(file);
        temp.fd = -1;
        discard(temp);
        return error == 0 ? writeInPlace(target, content) : SaveResult::failure(error);
    }
    // The descriptor goes with the stream.
    if (std::fclose(file) != 0 && error == 0)
        error = errnoOr(EIO);
    temp.fd = -1;
    if (error != 0) {
        discard(temp);
        return SaveResult::failure(error);
    }
    error = syncFolder(folderOf(target.path));
    return error == 0 ? SaveResult::success() : SaveResult::failure(error);
}

} // namespace

SaveResult saveFile(const char* path, const std::function<bool(FILE*)>& write, TemporaryFile temporary) {
    if (path == nullptr || path[0] == 0)
        return SaveResult::failure(ENOENT);
    Target target;
    if (const int error = findTarget(path, target); error != 0)
        return SaveResult::failure(error);
    if (target.writeAsGiven)
        return writeAsGiven(target.path.c_str(), write);
    // As fopen("wb") would: the folder's permission does not let a user replace a file he may not write.
    if (target.exists && faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return SaveResult::failure(errno);
    return replace(target, write, temporary);
}

void setSaveRename(SaveRename rename) {
    renameFunction = rename;
}
