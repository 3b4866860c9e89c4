#include "model/safefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A symbolic link is written through, not replaced by a plain file.
std::string resolveTarget(const char* path) {
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, resolved) != nullptr)
        return resolved;
    return path;
}

} // namespace

bool saveFileAtomically(const char* path, const std::function<bool(FILE*)>& write) {
    if (path == nullptr || path[0] == 0) {
        errno = ENOENT;
        return false;
    }
    const std::string target = resolveTarget(path);
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;

    // Keep the permissions of the file we replace; a new file gets the usual 0666 less the umask.
    struct stat old;
    mode_t mode;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);

    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    bool ok = write(file);
    int saved = ok ? 0 : (errno != 0 ? errno : EIO);
    if (ok && (fflush(file) != 0 || ferror(file) || fsync(fileno(file)) != 0)) {
        ok = false;
        saved = errno != 0 ? errno : EIO;
    }
    if (fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}
