#pragma once

#include "model/cassette.h"
#include "model/itemlist.h"
#include "model/text.h"

#include <cstdio>

// What the last open() found, so that a window can warn the user while open() keeps its bool result.
enum class LoadStatus {
    Ok,
    NoFileName,     // fileName was empty; nothing was read
    Missing,        // the file does not exist: a new catalogue under that name
    Unreadable,     // the file exists but could not be opened or read
    NotRegularFile, // a FIFO, socket or device: not read at all
    NotCatalogue,   // neither the binary nor the text form; nothing was loaded
    Truncated,      // damaged: the file ended inside a record, or bytes follow the last record the count
                    // announces; what came before was loaded
    OutOfMemory,    // the load ran out of memory; the catalogue is as it was before
};

// The one catalogue of a run: its cassettes in catalogue order and the file they belong to.
class CCatalog {
public:
    // Reads fileName and appends its cassettes; it does not clear the list first.
    bool open();
    // Writes the binary form to fileName through a temporary file, so a failed save keeps the old file.
    bool save();

    int detectFormat(FILE* file);
    bool loadBinary(FILE* file);
    bool loadText(FILE* file);
    // The binary form, magic included; false when a write failed.
    bool writeBinary(FILE* file) const;

    int totalFilmCount() const;
    CCassette* cassetteOfFilm(const CFilm* film) const;

    LoadStatus loadStatus() const { return lastLoad; }
    // errno of the last failed open() or save(), 0 when none.
    int lastError() const { return lastErrno; }

    CItemList<CCassette> cassettes;
    CText fileName;

private:
    LoadStatus lastLoad = LoadStatus::Ok;
    int lastErrno = 0;
};

// A short English description of a load status, for ralo-cli and logs.
const char* describeLoadStatus(LoadStatus status);
