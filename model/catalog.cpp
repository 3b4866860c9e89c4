#include "model/catalog.h"

#include "model/catalogcodec.h"
#include "model/catalogformat.h"
#include "model/fileio.h"
#include "model/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace catalogformat;

namespace {

// From this many bytes of records (some 45,000 films) helper threads write the load's pages ahead of it.
constexpr size_t kFillAheadFrom = size_t(2) << 20;

// Large enough that a read costs little beside the decoding, small enough to stay in the cache while the
// records in it are decoded.
constexpr size_t kBufferSize = 256 * 1024;
size_t readBlock = kBufferSize;

// The bytes of a catalogue in memory: all of them from the start, or the part of a file read so far,
// which more() extends behind the bytes not consumed yet.
class CatalogInput {
public:
    explicit CatalogInput(std::string_view all)
        : p(all.data()), limit(all.data() + all.size()), atEnd(true) {}
    explicit CatalogInput(FILE* file) : file(file) {}

    const char* begin() const { return p; }
    const char* end() const { return limit; }
    size_t size() const { return size_t(limit - p); }
    std::string_view view() const { return {p, size()}; }
    void consumeTo(const char* to) { p = to; }
    // The file has no more bytes, or failed (then error() says why).
    bool ended() const { return atEnd; }
    int error() const { return readError; }

    // Reads at least `wanted` more bytes where the file has them; false when it had none. Throws
    // std::bad_alloc when they do not fit in memory.
    bool more(size_t wanted) {
        if (atEnd)
            return false;
        size_t got = 0;
        while (got < wanted && !atEnd) {
            makeRoom();
            char* to = const_cast<char*>(limit);
            const size_t want = std::min(size_t(buffer.get() + capacity - to), readBlock);
            const size_t n = std::fread(to, 1, want, file);
            limit += n;
            got += n;
            if (n < want) {
                atEnd = true;
                if (std::ferror(file))
                    readError = errno != 0 ? errno : EIO;
            }
        }
        return got > 0;
    }
    // The bytes not consumed yet and those of the file after them, as far as the file tells its size.
    size_t bytesLeft() const {
        struct stat info {};
        long at = -1;
        if (file != nullptr && !atEnd && ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
            (at = std::ftell(file)) >= 0 && info.st_size >= at)
            return size() + size_t(info.st_size - at);
        return size();
    }
    // Everything up to the end of the file.
    void readRest() {
        while (more(size() + 1)) {
        }
    }

private:
    // Moves the bytes not consumed to the front, into a buffer twice as large when they fill half of it.
    void makeRoom() {
        const size_t kept = size();
        if (capacity == 0 || kept > capacity / 2) {
            const size_t newCapacity = capacity == 0 ? firstCapacity() : 2 * capacity;
            auto grown = std::make_unique_for_overwrite<char[]>(newCapacity);
            if (kept != 0)
                std::memcpy(grown.get(), p, kept);
            buffer = std::move(grown);
            capacity = newCapacity;
        } else if (p != buffer.get()) {
            std::memmove(buffer.get(), p, kept);
        }
        p = buffer.get();
        limit = p + kept;
    }
    // A small file in one read, with one byte more to meet its end.
    size_t firstCapacity() const {
        struct stat info {};
        const long at = std::ftell(file);
        if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && info.st_size >= at)
            return std::min(size_t(info.st_size - at) + 1, kBufferSize);
        return kBufferSize;
    }

    FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    const char* p = nullptr;
    const char* limit = nullptr;
    bool atEnd = false;
    int readError = 0;
};

// The binary form after its magic, cassette by cassette. A cassette cut by the end of what was read is
// decoded again once more of the file is in, so only the true end of the file cuts a record.
LoadStatus readBinaryForm(CatalogInput& in, CItemList<CCassette>& cassettes, SmallBlocks& store,
                          SmallBlocks& cassetteStore, CassetteExtents& extents) {
    while (in.size() < kInt32Size && in.more(1)) {
    }
    RecordDecoder head(in.begin(), in.end());
    int32_t count = 0;
    if (!head.int32(count))
        return LoadStatus::Truncated; // a count that was not read is never used
    in.consumeTo(head.position());
    // The films' blocks in one mapping: the most a byte of the file can take is that of a film with two
    // empty texts. The cassettes' in another: no more of them than the count says or the bytes hold,
    // their labels no longer than the bytes.
    constexpr size_t kLeastFilmBytes = 1 + kFilmNumbersSize + 1;
    constexpr size_t kMostFilmMemory = CItemList<CFilm>::nodeSize() + 2 * smallblocks::roundedSize(1);
    constexpr size_t kLeastCassetteBytes = kInt32Size + 1 + kInt32Size + kInt32Size;
    constexpr size_t kMostCassetteMemory = CItemList<CCassette>::nodeSize() + smallblocks::kGranule;
    if (count > 0) {
        const size_t left = in.bytesLeft();
        store.reserve(left / kLeastFilmBytes * kMostFilmMemory + kMostFilmMemory);
        cassetteStore.reserve(std::min(size_t(count), left / kLeastCassetteBytes + 1) * kMostCassetteMemory +
                              left);
        // Fresh pages were most of a large load: at 1M films 30-170 ms on one thread, 45-60 ms so.
        if (left >= kFillAheadFrom) {
            const unsigned cores = std::thread::hardware_concurrency();
            store.fillAhead(std::min(cores > 1 ? cores - 1 : 0, 3u), size_t(32) << 20);
            cassetteStore.fillAhead(cores > 2 ? 1 : 0, size_t(4) << 20);
        }
    }
    // However the reading ends, the helpers stop with it.
    struct StopFilling {
        SmallBlocks& store;
        ~StopFilling() { store.stopFilling(); }
    } filmsFilled{store}, cassettesFilled{cassetteStore};
    int32_t left = count;
    while (left > 0) {
        // A cassette that is not there at all is not appended, whatever the count claimed.
        if (in.size() == 0 && !in.more(1))
            return LoadStatus::Truncated;
        RecordDecoder records(in.begin(), in.end(), store, &cassetteStore);
        records.measureInto(&extents);
        left -= records.cassettes(cassettes, left);
        const bool cutOne = records.position() != in.end();
        in.consumeTo(records.position());
        if (left == 0)
            break;
        if (in.ended())
            return LoadStatus::Truncated; // cut for good: what was there stays
        if (cutOne)
            cassettes.removeAt(cassettes.itemCount - 1);
        // Twice as many bytes as are left, so a long record costs its length, not its square.
        in.more(std::max(in.size(), size_t(1)));
    }
    // Bytes after the records the count announces are damage too, not a silent partial load.
    return in.size() == 0 && !in.more(1) ? LoadStatus::Ok : LoadStatus::Truncated;
}

LoadStatus readTextForm(CatalogInput& in, CItemList<CCassette>& cassettes) {
    // The first line decides, before the rest of what may be a large file of another kind is read.
    const size_t firstLine = kTextLineBuffer - 1;
    while (in.size() < firstLine && (in.size() == 0 || std::memchr(in.begin(), '\n', in.size()) == nullptr) &&
           in.more(1)) {
    }
    if (!startsLikeTextForm(in.view().substr(0, firstLine)))
        return LoadStatus::NotCatalogue;
    in.readRest();
    switch (decodeTextForm(in.view(), cassettes)) {
    case TextFormResult::Whole:
        return LoadStatus::Ok;
    case TextFormResult::Cut:
        return LoadStatus::Truncated;
    case TextFormResult::NotCatalogue:
        break;
    }
    return LoadStatus::NotCatalogue;
}

bool startsWithMagic(std::string_view bytes) {
    return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), kMagic, kMagicSize) == 0;
}

constexpr int kFormatUnknown = -1;

// Reads a catalogue in the given form, or in the form its first bytes show, and appends it to cassettes.
// It is read into a list of its own and moved over whole, so that running out of memory halfway leaves
// the cassettes as they were.
LoadResult loadInto(CItemList<CCassette>& cassettes, CatalogInput& in, int form, SmallBlocks& store,
                    SmallBlocks& cassetteStore) {
    CItemList<CCassette> loaded;
    LoadStatus status = LoadStatus::Ok;
    CassetteExtents extents;
    try {
        if (form == kFormatUnknown) {
            while (in.size() < kMagicSize && in.more(1)) {
            }
            form = startsWithMagic(in.view()) ? kFormatBinary : kFormatText;
            if (form == kFormatBinary)
                in.consumeTo(in.begin() + kMagicSize);
        }
        status = form == kFormatBinary ? readBinaryForm(in, loaded, store, cassetteStore, extents)
                                       : readTextForm(in, loaded);
    } catch (const std::bad_alloc&) {
        return {LoadStatus::OutOfMemory, ENOMEM};
    }
    if (status == LoadStatus::NotCatalogue)
        return {status, 0};
    cassettes.splice(loaded);
    // What was read before a read failed is shown, but the file was not read.
    if (in.error() != 0)
        return {LoadStatus::Unreadable, in.error()};
    // A damaged file's last cassette was read only in part; a list measures what is there itself.
    if (status == LoadStatus::Ok && form == kFormatBinary)
        return {status, 0, extents};
    return {status, 0};
}

} // namespace

void setCatalogReadBlock(size_t bytes) {
    readBlock = bytes == 0 ? kBufferSize : bytes;
}

LoadResult CCatalog::load() {
    if (fileName.isEmpty())
        return {LoadStatus::NoFileName, 0};
    int error = 0;
    FILE* file = openRegularFile(fileName.chars, error);
    if (file == nullptr) {
        if (error == ENOENT)
            return {LoadStatus::Missing, error};
        // A folder (EISDIR) is a file that cannot be read as a catalogue, not a special file.
        if (error == kErrorNotRegularFile)
            return {LoadStatus::NotRegularFile, error};
        return {LoadStatus::Unreadable, error};
    }
    CatalogInput in(file);
    const LoadResult result = loadInto(cassettes, in, kFormatUnknown, *blocks, *cassetteBlocks);
    std::fclose(file);
    return result;
}

LoadResult CCatalog::loadBytes(std::string_view bytes) {
    CatalogInput in(bytes);
    return loadInto(cassettes, in, kFormatUnknown, *blocks, *cassetteBlocks);
}

int CCatalog::detectFormat(FILE* file) {
    char magic[kMagicSize];
    if (std::fread(magic, 1, kMagicSize, file) == kMagicSize && startsWithMagic({magic, kMagicSize}))
        return kFormatBinary;
    std::clearerr(file);
    std::fseek(file, 0, SEEK_SET);
    return kFormatText;
}

LoadResult CCatalog::loadStream(FILE* file, int form) {
    if (file == nullptr)
        return {LoadStatus::Unreadable, EINVAL};
    CatalogInput in(file);
    return loadInto(cassettes, in, form == kFormatBinary ? kFormatBinary : kFormatText, *blocks,
                    *cassetteBlocks);
}

bool CCatalog::loadBinary(FILE* file) {
    return loadStream(file, kFormatBinary).read();
}

bool CCatalog::loadText(FILE* file) {
    return loadStream(file, kFormatText).read();
}

bool CCatalog::writeBinary(FILE* file) const {
    if (file == nullptr)
        return false;
    // Encoded in memory and written a large chunk at a time: a stream call for every field costs more
    // than the encoding, and stdio's own buffer would make a thousand writes of a few megabytes.
    constexpr size_t kChunk = size_t(1) << 20;
    std::string chunk;
    RecordEncoder out(chunk);
    out.magic();
    out.int32(cassettes.itemCount);
    bool ok = true;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode) {
        out.cassette(*node->item);
        if (chunk.size() >= kChunk) {
            ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
            chunk.clear();
        }
    }
    ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    // Flush here: a write that fails while the bytes are still buffered must still give false.
    return std::fflush(file) == 0 && ok && !std::ferror(file);
}

SaveResult CCatalog::store() {
    return saveFile(fileName.chars, [this](FILE* file) { return writeBinary(file); });
}

int CCatalog::totalFilmCount() const {
    int total = 0;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode)
        total += node->item->films.itemCount;
    return total;
}

CCassette* CCatalog::cassetteOfFilm(const CFilm* film) const {
    if (film == nullptr)
        return nullptr;
    for (auto* node = cassettes.first; node != nullptr; node = node->nextNode)
        if (node->item->indexOfFilm(film) >= 0)
            return node->item;
    return nullptr;
}

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

const char* describeLoadStatus(LoadStatus status) {
    switch (status) {
    case LoadStatus::Ok:
        return "loaded";
    case LoadStatus::NoFileName:
        return "no file name given";
    case LoadStatus::Missing:
        return "file does not exist";
    case LoadStatus::Unreadable:
        return "file cannot be read";
    case LoadStatus::NotRegularFile:
        return "not a regular file";
    case LoadStatus::NotCatalogue:
        return "not a catalogue (neither the binary nor the text form)";
    case LoadStatus::Truncated:
        return "file is damaged: it ends inside a record or has bytes after the last one";
    case LoadStatus::OutOfMemory:
        return "not enough memory to load it";
    }
    return "unknown";
}
