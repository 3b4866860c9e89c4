#include "model/readahead.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes patterned(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + i / 7919) % 251);
    return bytes;
}

// Every chunk until the one of size 0, joined; each slab given back.
Bytes readAll(ReadAhead& chunks, std::vector<size_t>& sizes) {
    Bytes joined;
    for (;;) {
        const ReadAhead::Chunk chunk = chunks.next();
        EXPECT_FALSE(chunk.failed);
        if (chunk.size == 0) {
            EXPECT_EQ(chunk.slab, nullptr);
            return joined;
        }
        EXPECT_EQ(chunk.bytes, chunk.slab + ReadAhead::kHeadroom);
        // The headroom and the slack are the caller's to write.
        chunk.slab[0] = 1;
        chunk.bytes[chunk.size + ReadAhead::kSlack - 1] = 1;
        joined.insert(joined.end(), chunk.bytes, chunk.bytes + chunk.size);
        sizes.push_back(chunk.size);
        releaseSmall(chunk.slab, 1);
    }
}

} // namespace

// Sizes on both sides of a chunk end and of the size from which a thread reads ahead, read from the
// start and from past a header, as the loader does.
TEST(ReadAhead, ChunksJoinToTheFileWhereverItEnds) {
    TempDir dir;
    const size_t chunk = ReadAhead::kChunkSize;
    const size_t threaded = size_t(ReadAhead::kThreadedFrom);
    const size_t multiple = (threaded / chunk + 1) * chunk; // the last chunk of a threaded read is empty
    const size_t sizes[] = {0,
                            1,
                            chunk - 1,
                            chunk,
                            chunk + 1,
                            threaded - 1,
                            threaded,
                            multiple,
                            multiple + 1,
                            3 * threaded + 12345};
    for (size_t size : sizes)
        for (long skip : {0L, 7L}) {
            const std::string what = std::to_string(size) + " bytes after " + std::to_string(skip);
            const Bytes bytes = patterned(size + size_t(skip));
            const std::string path = dir.file("in.bin");
            writeBytes(path, bytes);
            FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(std::fseek(file, skip, SEEK_SET), 0);
            std::vector<size_t> chunkSizes;
            {
                ReadAhead chunks(file);
                EXPECT_EQ(readAll(chunks, chunkSizes), Bytes(bytes.begin() + skip, bytes.end())) << what;
                EXPECT_EQ(chunks.next().size, 0u) << what << ": the end stays the end";
            }
            for (size_t i = 0; i + 1 < chunkSizes.size(); ++i)
                EXPECT_EQ(chunkSizes[i], chunk) << what << ": only the last chunk is short";
            std::fclose(file);
        }
}

// The loader stops where the records end, which may be long before the end of the file.
TEST(ReadAhead, StoppingEarlyHandsTheFileBackAfterTheChunksTaken) {
    TempDir dir;
    const Bytes bytes = patterned(size_t(ReadAhead::kThreadedFrom) * 3);
    const std::string path = dir.file("in.bin");
    writeBytes(path, bytes);
    for (size_t taken : {size_t(0), size_t(1), size_t(2), size_t(20)}) {
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        size_t handedOut = 0;
        {
            ReadAhead chunks(file);
            for (size_t i = 0; i < taken; ++i) {
                const ReadAhead::Chunk chunk = chunks.next();
                ASSERT_EQ(chunk.size, ReadAhead::kChunkSize);
                ASSERT_EQ(std::memcmp(chunk.bytes, bytes.data() + handedOut, chunk.size), 0);
                handedOut += chunk.size;
                releaseSmall(chunk.slab, 1);
            }
            chunks.stop();
            EXPECT_EQ(chunks.next().size, 0u) << "nothing is read once stopped";
            // The stream is usable again and reads on from where it is.
            const long at = std::ftell(file);
            ASSERT_GE(at, long(handedOut));
            unsigned char byte = 0;
            if (at < long(bytes.size())) {
                ASSERT_EQ(std::fread(&byte, 1, 1, file), 1u);
                EXPECT_EQ(byte, bytes[size_t(at)]) << "after " << taken << " chunks";
            }
        }
        std::fclose(file);
    }
}
