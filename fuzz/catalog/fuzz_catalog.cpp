// Feeds arbitrary bytes to the catalogue loader, in whichever form they look like, then checks that
// what was loaded encodes, decodes and encodes again to the same bytes.
#include "model/binaryio.h"
#include "model/catalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Loads like CCatalog::open, from memory; returns the read position at the end.
long decode(std::vector<char>& bytes, CCatalog& catalog, int& form) {
    FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    if (in == nullptr)
        std::abort();
    form = catalog.detectFormat(in);
    if (form == 3)
        catalog.loadBinary(in);
    else
        catalog.loadText(in);
    const long position = std::ftell(in);
    std::fclose(in);
    return position;
}

// The binary form read the slow way, CCassette::read record by record, which must give what the
// loader gave and stop at the same byte.
void checkRecordByRecord(std::vector<char>& bytes, const CCatalog& loaded, long consumed) {
    FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    if (in == nullptr)
        std::abort();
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
    const long position = std::ftell(in);
    std::fclose(in);
    if (encode(slow) != encode(loaded) || position != consumed ||
        whole != (loaded.loadStatus() == LoadStatus::Ok))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0; // fmemopen needs a buffer; the empty file is covered by the unit tests
    std::vector<char> input(data, data + size);
    CCatalog catalog;
    int form = -1;
    const long consumed = decode(input, catalog, form);

    // Every record stands on at least one byte of the input: a count alone adds nothing.
    if (size_t(catalog.cassettes.itemCount) + size_t(catalog.totalFilmCount()) > size)
        std::abort();

    if (form == 3)
        checkRecordByRecord(input, catalog, consumed);

    const std::string first = encode(catalog);
    // A whole binary file is read up to its last record, and re-encoding gives back as many bytes.
    if (form == 3 && catalog.loadStatus() == LoadStatus::Ok && long(first.size()) != consumed)
        std::abort();

    std::vector<char> firstBytes(first.begin(), first.end());
    CCatalog again;
    int againForm = -1;
    decode(firstBytes, again, againForm);
    if (againForm != 3 || again.loadStatus() != LoadStatus::Ok)
        std::abort();
    if (encode(again) != first)
        std::abort();
    return 0;
}
