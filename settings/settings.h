#pragma once

#include "model/itemlist.h"
#include "model/text.h"
#include "settings/exportformat.h"
#include "settings/printcolumn.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// "ralo.ini", binary, no alignment. Integers are 32-bit two's complement, little-endian; texts are their
// code-page-1250 bytes and one 0x00, no length prefix. Version 2 is written; 0, 1 and 2 are read.
//
//   magic[6] "RALO3\0", int8 version (absent in a headerless version-0 file, which starts with the path),
//   text startupCatalogPath, int32 listMarginTop, listMarginBottom, listMarginLeft,
//   PrintColumn[6 | 4 in v1 | 3 in v0], int32 labelMarginTop, labelMarginBottom, labelMarginLeft,
//   text labelFontFace, int32 genreCount, text genres[genreCount],
//   uint8 showHoursMinutes (v1, v2), ExportFormat (v2)
//
//   PrintColumn (68): uint8 isPrinted, 3 padding bytes, LogFontA font, int32 position
//   LogFontA (60):    int32 lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight, 8 uint8 (lfItalic ..
//                     lfPitchAndFamily), char lfFaceName[32]
//   ExportFormat (7): uint8 useTabs, uint8 columnWidths[6]
namespace settingsformat {

inline constexpr char kMagic[6] = {'R', 'A', 'L', 'O', '3', '\0'};
inline constexpr size_t kMagicSize = sizeof(kMagic);
inline constexpr int kCurrentVersion = 2;
inline constexpr size_t kLogFontSize = 60;
inline constexpr size_t kPrintColumnSize = 68;
inline constexpr size_t kExportFormatSize = 7;
inline constexpr int kColumnsInVersion[3] = {3, 4, 6};
inline constexpr size_t kDefaultFileSize = 544;
inline constexpr const char kFileName[] = "ralo.ini";

} // namespace settingsformat

// The directory current when the program started; "ralo.ini" lives there whatever folder dialogs move to.
extern CText startupDirectory;

// What the last load found.
enum class SettingsStatus {
    Ok,
    Missing,        // the file could not be opened
    UnknownVersion, // a version other than 0, 1, 2: nothing was read and the file must be left alone
};

// Every user preference; kept in the binary file startupDirectory + "/ralo.ini", written as version 2.
class CSettings {
public:
    enum class FirstRun { SaveDefaults, DoNotWrite };

    // Fills startupDirectory when empty and loads the file. Without a file the defaults are applied and,
    // unless told not to (ralo-cli), written at once. An unknown version gives the defaults in memory and
    // leaves the file alone.
    explicit CSettings(FirstRun firstRun = FirstRun::SaveDefaults);
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // False only when the file cannot be opened (status Missing, lastError() says why); an unknown
    // version returns true and changes nothing.
    bool load();
    bool save();
    bool loadFile(const char* path);
    bool saveFile(const char* path);
    // The binary form, version 2; false when a write failed.
    bool writeTo(FILE* file) const;
    // Reads any version over the current fields, as load does. The stream must be seekable: a headerless
    // version-0 file is read again from where it began.
    void readFrom(FILE* file);

    // Every field to its default; the start-up catalogue to none.
    void applyDefaults();
    void resetPrintColumns();
    void resetExportFormat();
    void resetGenres();
    void replaceGenres(CItemList<CText>& names);
    void appendGenre(const char* name);
    int32_t genreCount() const { return genres.itemCount; }

    SettingsStatus status() const { return lastStatus; }
    // errno of the last failed load or save, 0 after a successful one.
    int lastError() const { return lastErrno; }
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

private:
    SettingsStatus lastStatus = SettingsStatus::Ok;
    int lastErrno = 0;
};
