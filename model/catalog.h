#pragma once

#include "model/alloc/smallblocks.h"
#include "model/cassette.h"
#include "model/itemlist.h"
#include "model/safefile.h"
#include "model/text.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

// What a load found.
enum class LoadStatus {
    Ok,
    NoFileName,     // fileName was empty; nothing was read
    Missing,        // the file does not exist: a new catalogue under that name
    Unreadable,     // the file exists but could not be opened or read
    NotRegularFile, // a FIFO, socket or device: not read at all
    NotCatalogue,   // neither the binary nor the text form (see catalogformat.h); nothing was loaded
    Truncated,      // damaged: the file ended inside a record, or bytes follow the last record the count
                    // announces; what came before was loaded
    OutOfMemory,    // the load ran out of memory; the catalogue is as it was before
};

// The outcome of a load: its status and the system's error that caused it (an errno value, or
// kErrorNotRegularFile from model/fileio.h; 0 when there is none).
struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    int error = 0;
    // After a whole load of the binary form: the range of the numbers and free minutes of the cassettes
    // it appended, measured while their films were read, so that a list showing them needs no second
    // pass over every film.
    std::optional<CassetteExtents> extents = {};

    // Cassettes were read: the whole file or, when it is damaged, the part before the damage.
    bool read() const { return status == LoadStatus::Ok || status == LoadStatus::Truncated; }
};

// The one catalogue of a run: its cassettes in catalogue order and the file they belong to.
class CCatalog {
public:
    // Reads fileName and appends its cassettes; it does not clear the list first.
    bool open() { return load().read(); }
    // The same, with what it found. The cassettes are appended only when the load did not run out of
    // memory; until then they are read into a list of their own.
    LoadResult load();
    // Loads a whole file's bytes, in either form, as load() loads the file.
    LoadResult loadBytes(std::string_view bytes);

    // Writes the binary form to fileName through a temporary file, so a failed save keeps the old file.
    bool save() { return store().ok; }
    SaveResult store();

    int detectFormat(FILE* file);
    // The rest of the stream in the form detectFormat gave (kFormatBinary or kFormatText in
    // catalogformat.h), appended as load() appends; a null file is Unreadable with EINVAL.
    LoadResult loadStream(FILE* file, int form);
    // The same in one form; false when nothing could be loaded from it.
    bool loadBinary(FILE* file);
    bool loadText(FILE* file);
    // The binary form, magic included; false when a write failed.
    bool writeBinary(FILE* file) const;

    int totalFilmCount() const;
    CCassette* cassetteOfFilm(const CFilm* film) const;

    // First, so that they outlive the records cut from them here; records moved elsewhere keep them on.
    // The cassette records have slabs of their own, apart from the films.
private:
    OwnedSmallBlocks blocks;
    OwnedSmallBlocks cassetteBlocks;

public:
    CItemList<CCassette> cassettes;
    CText fileName;
};

// Gives the heap pages that freed records, rows and texts left behind back to the system, which malloc
// would otherwise keep for reuse; for where a catalogue has been let go of, views and history included.
void giveBackFreedMemory();

// A short English description of a load status, for ralo-cli and logs.
const char* describeLoadStatus(LoadStatus status);

// How many bytes a load asks the system for at a time (256 KB unless set; 0 restores that); the fuzzers
// make it small, so that short inputs take several reads and their records cross from one to the next.
void setCatalogReadBlock(size_t bytes);
