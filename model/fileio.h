#pragma once

#include <cstdio>

// An errno-style code for a path that exists but is not a regular file (a FIFO, a socket, a device);
// no errno value says that, so this one lies outside their range.
inline constexpr int kErrorNotRegularFile = 0x10000;

// Opens path for reading only if it is a regular file. The open never blocks (O_NONBLOCK, so a FIFO
// without a writer cannot hang it) and the check is made with fstat on the open descriptor, so the file
// cannot be swapped between check and read. Returns null and sets error (an errno value, EISDIR for a
// folder, or kErrorNotRegularFile) when it fails; error is 0 on success.
FILE* openRegularFile(const char* path, int& error);
