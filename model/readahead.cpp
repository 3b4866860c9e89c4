#include "model/readahead.h"

#include <sys/stat.h>
#include <system_error>

ReadAhead::ReadAhead(FILE* file) : file(file) {
    struct stat info {};
    const long at = std::ftell(file);
    threaded = at >= 0 && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_size - at >= kThreadedFrom;
}

ReadAhead::~ReadAhead() {
    stop();
}

ReadAhead::Chunk ReadAhead::next() {
    if (lastHandedOut)
        return {};
    if (!reader.joinable()) {
        Chunk chunk = readNow();
        // The thread starts while the caller parses the first chunk.
        if (threaded && !lastHandedOut)
            startReader();
        return chunk;
    }
    uint32_t ready = 0;
    while ((ready = filled.load(std::memory_order_acquire)) == taken)
        filled.wait(ready, std::memory_order_acquire);
    const Slot& slot = slots[taken % kWindow];
    ++taken;
    Chunk chunk = handOut(slot.slab, slot.size, slot.failed);
    if (!lastHandedOut && given.load(std::memory_order_relaxed) - taken <= kWindow / 2)
        giveSlabs();
    return chunk;
}

void ReadAhead::stop() {
    lastHandedOut = true;
    threaded = false;
    if (reader.joinable()) {
        // A slot given past the last one wakes the thread; it sees `stopping` before it would read.
        stopping.store(true, std::memory_order_release);
        given.fetch_add(1, std::memory_order_release);
        given.notify_one();
        reader.join();
        given.fetch_sub(1, std::memory_order_relaxed);
    }
    giveBackSlots();
}

// The slabs given to the thread and not handed out.
void ReadAhead::giveBackSlots() {
    const uint32_t held = given.load(std::memory_order_relaxed);
    for (uint32_t i = taken; i != held; ++i)
        releaseSmall(slots[i % kWindow].slab, 1);
    given.store(taken, std::memory_order_relaxed);
}

ReadAhead::Chunk ReadAhead::readNow() {
    size_t payload = 0;
    char* slab = smallblocks::takeSlab(payload);
    const size_t size = std::fread(slab + kHeadroom, 1, kChunkSize, file);
    return handOut(slab, size, std::ferror(file) != 0);
}

ReadAhead::Chunk ReadAhead::handOut(char* slab, size_t size, bool failed) {
    // fread stops short only at the end of the file or on an error.
    if (size < kChunkSize)
        lastHandedOut = true;
    if (size == 0) {
        releaseSmall(slab, 1);
        return {nullptr, nullptr, 0, failed};
    }
    return {slab, slab + kHeadroom, size, failed};
}

void ReadAhead::startReader() {
    giveSlabs();
    try {
        reader = std::thread([this] { readAhead(); });
    } catch (const std::system_error&) {
        // No thread to be had: read when asked, as for a small file.
        threaded = false;
        giveBackSlots();
    }
}

// Fills the window: slot i is free again once chunk i - kWindow was handed out.
void ReadAhead::giveSlabs() {
    // Each slab is counted as given once it is in its slot, so that none is lost when taking one fails.
    for (uint32_t next = given.load(std::memory_order_relaxed); next - taken < kWindow; ++next) {
        size_t payload = 0;
        slots[next % kWindow].slab = smallblocks::takeSlab(payload);
        given.store(next + 1, std::memory_order_release);
    }
    given.notify_one();
}

// The reading thread: chunk after chunk into the slots given, until a short read or a stop.
void ReadAhead::readAhead() {
    for (uint32_t i = 0;; ++i) {
        uint32_t available = 0;
        while ((available = given.load(std::memory_order_acquire)) == i)
            given.wait(available, std::memory_order_acquire);
        if (stopping.load(std::memory_order_acquire))
            return;
        Slot& slot = slots[i % kWindow];
        slot.size = std::fread(slot.slab + kHeadroom, 1, kChunkSize, file);
        slot.failed = std::ferror(file) != 0;
        filled.store(i + 1, std::memory_order_release);
        filled.notify_one();
        if (slot.size < kChunkSize)
            return;
    }
}
