#pragma once

#include <cstdio>
#include <functional>

// How a save ended: ok, or the errno value that says why not. A failed save leaves an existing regular
// file as it was, except where it had to be written in place (see saveFile).
struct SaveResult {
    bool ok = false;
    int error = 0;

    explicit operator bool() const { return ok; }
    static SaveResult success() { return {true, 0}; }
    static SaveResult failure(int error) { return {false, error}; }
};

// Where the new content waits before it takes the target's name.
enum class TemporaryFile {
    Anonymous, // an O_TMPFILE inode, linked in only when complete; the named file where that is missing
    Named,     // a named file beside the target from the start
};

// Writes path with write(FILE*), which returns false (with errno set) when it fails.
//
// - A regular file, or no file yet: the content goes into a temporary file in the target's folder, is
//   flushed to disk, takes the owner, group and permission bits of the file it replaces and is renamed over
//   it; then the folder is flushed. A killed or failed save leaves the old file whole.
// - A file with several hard links, or with extended attributes (an ACL among them) that the new file
//   cannot be given, is written in place, and so is one whose rename is refused (EBUSY for a bind-mounted
//   file, EXDEV); otherwise every extended attribute is copied over before the rename. No save gives the
//   file a wider permission than it had.
// - A symbolic link is followed and its target written; a dangling or looping link is an error.
// - A FIFO, socket, device or a link into /proc (/dev/stdout) is opened and written as fopen("wb") would:
//   never replaced by a regular file. The open never waits: a FIFO without a reader fails with ENXIO.
// - A file the user may not write fails with EACCES. A writable file that cannot be replaced (a folder the
//   user cannot write, a file of another user) is written in place once the whole content is ready in
//   memory.
SaveResult saveFile(const char* path, const std::function<bool(FILE*)>& write,
                    TemporaryFile temporary = TemporaryFile::Anonymous);

// For tests: the rename a save ends with, so that its refusals can be made at will; null is rename(2).
using SaveRename = int (*)(const char* from, const char* to);
void setSaveRename(SaveRename rename);
