/*
 * Stamps a file from stat, so that a stamp kept from earlier can be held against a fresh one, and
 * reduces a path to one spelling with realpath.
 */
#include "model/filestamp.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

FileStamp stampOf(const char* path) {
    FileStamp stamp;
    struct stat info {};
    if (path == nullptr || path[0] == 0 || ::stat(path, &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool changedOnDisk(const FileStamp& known, const FileStamp& now) {
    if (!now.exists || !now.regular)
        return false;
    // The device and inode count too, so a file renamed over the old one differs even with equal
    // size and time.
    return !known.exists || now != known;
}

std::string canonicalPath(const char* path) {
    if (path == nullptr || path[0] == 0)
        return {};
    char resolved[PATH_MAX];
    if (::realpath(path, resolved) != nullptr)
        return resolved;
    std::string given = path;
    const size_t slash = given.find_last_of('/');
    // For "/new" the folder is "/", not the empty text that substr would give; a bare name is
    // looked up in ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
    const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    if (::realpath(folder.c_str(), resolved) == nullptr)
        return given;
    std::string result = resolved;
    if (result.back() != '/')
        result += '/';
    return result + name;
}
