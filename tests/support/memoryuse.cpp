/*
 * Picks one named field out of the kernel's text report and turns its kilobytes into bytes.
 */
#include "tests/support/memoryuse.h"

#include <cstdio>
#include <cstring>

namespace {

size_t statusField(const char* name) {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return 0;
    char line[256];
    size_t kilobytes = 0;
    const size_t length = std::strlen(name);
    // The colon keeps a name from matching a longer one; "VmRSS: 2048 kB" returns 2097152.
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
            std::sscanf(line + length + 1, "%zu", &kilobytes);
    std::fclose(status);
    return kilobytes * 1024;
}

} // namespace

size_t residentBytes() {
    return statusField("VmRSS");
}

size_t peakResidentBytes() {
    return statusField("VmHWM");
}

bool resetPeakMemory() {
    FILE* refs = std::fopen("/proc/self/clear_refs", "we");
    if (refs == nullptr)
        return false;
    const bool ok = std::fputs("5", refs) >= 0;
    // Buffered text may reach the kernel only at fclose, so its result counts too.
    return std::fclose(refs) == 0 && ok;
}
