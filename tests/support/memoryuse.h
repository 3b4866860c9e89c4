#pragma once

#include <cstddef>

// The process's resident memory in bytes from /proc/self/status: now (VmRSS), and its peak (VmHWM)
// since the last resetPeakMemory(). 0 when the kernel does not say.
size_t residentBytes();
size_t peakResidentBytes();
// Starts the peak anew from what is resident now; false where the kernel cannot.
bool resetPeakMemory();
