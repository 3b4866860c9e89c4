#pragma once

#include "model/smallblocks.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>

// A FILE read in chunks, for the catalogue loader. A large file is read ahead on a second thread, so
// that the kernel's copy of one chunk overlaps the parsing of the one before; a small one is read
// when asked, as a thread would cost more than it saves. Each chunk is a slab from
// smallblocks::takeSlab with the bytes starting kHeadroom into it: the loader puts the end of the
// record begun in the previous chunk there, just before them. Slabs are taken on the caller's thread
// only; the reading thread writes into the ones it is given, nothing else.
// The FILE belongs to this reader until stop() or the destructor.
class ReadAhead {
public:
    static constexpr size_t kHeadroom = 1024;
    static constexpr size_t kSlack = 32; // after the bytes of a chunk, the caller's
    // Bytes in every chunk but the last.
    static constexpr size_t kChunkSize = smallblocks::kSlabPayload - kHeadroom - kSlack;
    // Files at least this large are read on a second thread.
    static constexpr long kThreadedFrom = 2 * 1024 * 1024;

    struct Chunk {
        char* slab = nullptr;  // payload start; the caller gives it back with releaseSmall(slab, 1)
        char* bytes = nullptr; // slab + kHeadroom
        size_t size = 0;       // of the bytes; less than kChunkSize only for the last chunk
        bool failed = false;   // the file reported a read error by the end of this chunk
    };

    explicit ReadAhead(FILE* file);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk, which the caller then holds. After the last chunk, one of size 0 with no slab.
    Chunk next();
    // Stops reading: the FILE is the caller's again, at some position after the chunks handed out.
    void stop();

private:
    static constexpr size_t kWindow = 16; // chunks given to the reading thread ahead of the caller
    struct Slot {
        char* slab = nullptr;
        size_t size = 0;
        bool failed = false;
    };

    Chunk readNow();
    Chunk handOut(char* slab, size_t size, bool failed);
    void startReader();
    void giveSlabs();
    void giveBackSlots();
    void readAhead();

    FILE* file;
    bool threaded = false; // a thread reads the chunks after the first
    bool lastHandedOut = false;

    // With a reading thread: slot i % kWindow holds chunk i. The caller fills slots up to `given`, the
    // thread reads them up to `filled`, the caller takes them back up to `taken`.
    std::thread reader;
    std::array<Slot, kWindow> slots;
    std::atomic<uint32_t> given{0};
    std::atomic<uint32_t> filled{0};
    std::atomic<bool> stopping{false};
    uint32_t taken = 0;
};
