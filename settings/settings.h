#pragma once

#include "model/itemlist.h"
#include "model/safefile.h"
#include "model/text.h"
#include "settings/exportformat.h"
#include "settings/printcolumn.h"
#include "settings/settingsformat.h" // the layout of the file, for whoever reads the record's bytes

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The directory current when the program started; "ralo.ini" lives there whatever folder dialogs move to.
extern CText startupDirectory;

// What a load found.
enum class SettingsStatus {
    Ok,
    Missing,        // the file could not be opened
    UnknownVersion, // a version other than 0, 1, 2: nothing was read and the file must be left alone
    Damaged,        // a count or a text beyond its limit (settingsformat.h): the defaults, the file alone
    OutOfMemory,    // the file did not fit in memory: the defaults, the file alone
};

// What a load of a settings file found: the status and the system's error behind it (an errno value, or
// kErrorNotRegularFile from model/fileio.h, for a file that could not be read; 0 otherwise).
struct SettingsLoadResult {
    SettingsStatus status = SettingsStatus::Ok;
    int error = 0;

    // The file was opened and read, whatever it held.
    explicit operator bool() const { return status != SettingsStatus::Missing; }
};

// Every user preference; kept in the binary file startupDirectory + "/ralo.ini", written as version 2.
class CSettings {
public:
    enum class FirstRun { SaveDefaults, DoNotWrite };

    // Fills startupDirectory when empty and loads the file. Without a file the defaults are applied and,
    // unless told not to (ralo-cli), written at once. An unknown version, or a ralo.ini that cannot be read
    // (a folder, a FIFO, a device), gives the defaults in memory and leaves the file alone. What the load
    // found goes to *loaded when it is given.
    explicit CSettings(FirstRun firstRun = FirstRun::SaveDefaults, SettingsLoadResult* loaded = nullptr);
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // False only when the file cannot be opened (status Missing); an unknown version returns true and
    // changes nothing.
    bool load();
    // Writes ralo.ini; false when it could not be written, the record in memory unchanged either way.
    bool save();
    // save() with the reason it failed, for the dialogs that tell the user.
    SaveResult store();
    // The same for another file, as ralo-cli and the tests read and write one.
    SettingsLoadResult loadFile(const char* path);
    SaveResult saveFile(const char* path);
    // The binary form, version 2; false when a write failed.
    bool writeTo(FILE* file) const;
    // Reads any version over the current fields, as load does, and says what it found (Missing with EINVAL
    // for a null file). The stream must be seekable: a headerless version-0 file is read again from where
    // it began.
    SettingsLoadResult readFrom(FILE* file);

    // Every field to its default; the start-up catalogue to none.
    void applyDefaults();
    void resetPrintColumns();
    void resetExportFormat();
    void resetGenres();
    void replaceGenres(CItemList<CText>& names);
    void appendGenre(const char* name);
    int32_t genreCount() const { return genres.itemCount; }

    // startupDirectory + "/" + "ralo.ini".
    static CText filePath();

    CText startupCatalogPath;
    int32_t listMarginTop = 0;
    int32_t listMarginBottom = 0;
    int32_t listMarginLeft = 0;
    PrintColumn printColumns[kPrintColumnCount] = {};
    CText labelFontFace;
    int32_t labelMarginTop = 0;
    int32_t labelMarginBottom = 0;
    int32_t labelMarginLeft = 0;
    CItemList<CText> genres;
    uint8_t showHoursMinutes = 0;
    ExportFormat exportFormat = {0, {0, 0, 0, 0, 0, 0}};
};
