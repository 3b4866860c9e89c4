// Feeds arbitrary bytes to the catalogue loader, from memory and as the program meets them, in a file:
// open, save, open again. Checks that both ways find the same, that the stream reads of the records
// agree with the loader, and that what was loaded encodes, decodes and encodes again to the same bytes.
#include "model/binaryio.h"
#include "model/catalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string encode(const CCatalog& catalog) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr)
        std::abort();
    if (!catalog.writeBinary(out))
        std::abort();
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

// A folder of our own for the files, in memory where the system has one, so that the saves' fsync
// costs nothing.
struct WorkFolder {
    WorkFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr                 ? base
                                          : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                          : "/tmp") +
                              "/ralo-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        input = path + "/input.rlo";
        saved = path + "/saved.rlo";
    }
    ~WorkFolder() {
        std::remove(input.c_str());
        std::remove(saved.c_str());
        rmdir(path.c_str());
    }
    std::string path, input, saved;
};

void writeFile(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    require(f != nullptr);
    require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    require(std::fclose(f) == 0);
}

// The binary form read through CCassette::read record by record, which must give what the loader gave:
// the same records, and a whole file exactly when its status is Ok.
void checkRecordByRecord(std::string_view bytes, const CCatalog& loaded, LoadStatus status) {
    FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    require(in != nullptr);
    CCatalog slow;
    slow.detectFormat(in);
    int32_t count = 0;
    bool whole = readInt32(in, count);
    for (int32_t i = 0; whole && i < count; ++i) {
        const int c = std::fgetc(in);
        if (c == EOF) {
            whole = false;
            break;
        }
        std::ungetc(c, in);
        whole = slow.cassettes.append(CCassette())->read(in);
    }
    const bool trailing = std::fgetc(in) != EOF;
    std::fclose(in);
    require(encode(slow) == encode(loaded));
    require((whole && !trailing) == (status == LoadStatus::Ok));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkFolder folder;
    // Reads of a few bytes, so that inputs of any length the fuzzer makes take several of them.
    static const bool smallReads = [] {
        setCatalogReadBlock(61);
        return true;
    }();
    (void)smallReads;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CCatalog fromMemory;
    const LoadResult result = fromMemory.loadBytes(input);
    require(result.status == LoadStatus::Ok || result.status == LoadStatus::Truncated ||
            result.status == LoadStatus::NotCatalogue);
    // Every record stands on at least one byte of the input: a count alone adds nothing.
    require(size_t(fromMemory.cassettes.itemCount) + size_t(fromMemory.totalFilmCount()) <= size);
    require(result.status != LoadStatus::NotCatalogue || fromMemory.cassettes.itemCount == 0);

    const bool binary = size >= 7 && input.compare(0, 7, std::string_view("RALO03\0", 7)) == 0;
    if (binary)
        checkRecordByRecord(input, fromMemory, result.status);
    const std::string first = encode(fromMemory);
    // A whole binary file is all records, and re-encoding gives back as many bytes.
    if (binary && result.status == LoadStatus::Ok)
        require(first.size() == size);

    // The file-level path: the same input opened from a file, saved, and opened again.
    writeFile(folder.input, input);
    CCatalog fromFile;
    fromFile.fileName.assign(folder.input.c_str());
    const LoadResult opened = fromFile.load();
    require(opened.status == result.status && opened.error == 0);
    require(encode(fromFile) == first);
    fromFile.fileName.assign(folder.saved.c_str());
    require(fromFile.store().ok);
    CCatalog reopened;
    reopened.fileName.assign(folder.saved.c_str());
    require(reopened.load().status == LoadStatus::Ok);
    require(encode(reopened) == first);

    // Encode, decode, encode: the same bytes.
    CCatalog again;
    require(again.loadBytes(first).status == LoadStatus::Ok);
    require(encode(again) == first);
    return 0;
}
