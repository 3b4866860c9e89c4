#include "model/fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* openRegularFile(const char* path, int& error) {
    error = 0;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        // A socket, or a device without its driver, cannot even be opened; that is still the reason.
        struct stat info {};
        if ((error == ENXIO || error == ENODEV) && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode))
            error = kErrorNotRegularFile;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = kErrorNotRegularFile;
    if (error != 0) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never block anyway; clear the flag so stdio sees a plain descriptor.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        error = errno;
        ::close(fd);
    }
    return file;
}
