#include "model/hugeblock.h"

#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;
constexpr size_t kHugeFrom = size_t(8) << 20;

} // namespace

HugeBlock::~HugeBlock() {
    release();
}

void HugeBlock::grow(size_t wanted, size_t kept) {
    // Small pages up to what the processor's page cache covers with them: huge ones cost the system a
    // search for free 2 MB runs at the first write, which pays only when the reads would miss.
    const size_t unit = wanted >= kHugeFrom ? kHugePage : kSmallPage;
    const size_t rounded = (wanted == 0 ? unit : (wanted + unit - 1) / unit * unit);
    // Address space only, so that an estimate too high costs nothing until it is written.
    void* more =
        ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (more == MAP_FAILED)
        throw std::bad_alloc();
    if (unit == kHugePage)
        ::madvise(more, rounded, MADV_HUGEPAGE); // a hint: where huge pages are off, small ones
    if (kept > 0)
        std::memcpy(more, bytes, kept < capacity ? kept : capacity);
    release();
    bytes = static_cast<char*>(more);
    capacity = rounded;
}

void HugeBlock::release() {
    if (bytes != nullptr)
        ::munmap(bytes, capacity);
    bytes = nullptr;
    capacity = 0;
}
