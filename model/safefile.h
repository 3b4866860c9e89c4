#pragma once

#include <cstdio>
#include <functional>

// Writes a file through a temporary file in the same folder that is renamed over the target only when
// every byte was written and flushed to disk, so a failed or interrupted save never damages the old
// file. Returns false, with errno set, when anything failed; the old file is then untouched.
bool saveFileAtomically(const char* path, const std::function<bool(FILE*)>& write);
