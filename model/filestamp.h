#pragma once

#include <cstdint>
#include <string>

// What a catalogue file was when it was loaded or saved: enough to tell that another window or program
// has written it since.
struct FileStamp {
    bool exists = false;
    bool regular = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time in nanoseconds since the epoch

    bool operator==(const FileStamp&) const = default;
};

// The file path leads to now (links followed, as a save follows them).
FileStamp stampOf(const char* path);

// True when the file on disk is no longer the one known: it was replaced, written or created by someone
// else. A file that has gone, or one that is no regular file (a FIFO is written as it stands), is no
// change that a save could lose.
bool changedOnDisk(const FileStamp& known, const FileStamp& now);

// The one name of a catalogue file whatever path led to it: links and "." and ".." resolved. A file that
// does not exist yet gets its folder resolved and keeps its own name; an empty path stays empty.
std::string canonicalPath(const char* path);
