#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// "ralo.ini", binary, no alignment. Integers are 32-bit two's complement, little-endian; texts are their
// code-page-1250 bytes and one 0x00, no length prefix and no length limit. Version 2 is written; 0, 1
// and 2 are read.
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
//
// A file without the magic, or whose magic is not followed by a NUL, is version 0 read from byte 0. Bytes
// after the last field of a version are not read.
//
// Limits the program itself never comes near: a file beyond them is damaged, its settings are not used
// (the defaults are) and the file is left as it is.
namespace settingsformat {

inline constexpr const char kFileName[] = "ralo.ini";

inline constexpr int32_t kMaxGenres = 100000;
inline constexpr size_t kMaxTextBytes = 4096;         // the label face and each genre name, without the NUL
inline constexpr size_t kMaxPathBytes = PATH_MAX - 1; // the start-up path, without the NUL

inline constexpr char kMagic[6] = {'R', 'A', 'L', 'O', '3', '\0'};
inline constexpr size_t kMagicSize = sizeof(kMagic);
inline constexpr size_t kVersionOffset = kMagicSize; // one signed byte
inline constexpr size_t kBodyOffset = kVersionOffset + 1;
inline constexpr int kCurrentVersion = 2;
inline constexpr int kOldestVersion = 0;

inline constexpr size_t kInt32Size = 4;
inline constexpr size_t kMarginCount = 3; // top, bottom, left: the list's, then the labels'

// PrintColumn
inline constexpr size_t kPrintColumnSize = 68;
inline constexpr size_t kColumnIsPrintedOffset = 0;
inline constexpr size_t kColumnPaddingOffset = 1;
inline constexpr size_t kColumnPaddingSize = 3;
inline constexpr size_t kColumnFontOffset = 4;
inline constexpr size_t kColumnPositionOffset = 64;
// How many PrintColumn records each version holds, by version.
inline constexpr int kColumnsInVersion[kCurrentVersion + 1] = {3, 4, 6};

// LogFontA
inline constexpr size_t kLogFontSize = 60;
inline constexpr size_t kFontIntegerCount = 5; // lfHeight .. lfWeight
inline constexpr size_t kFontByteCount = 8;    // lfItalic .. lfPitchAndFamily
inline constexpr size_t kFontFaceOffset = kFontIntegerCount * kInt32Size + kFontByteCount;
inline constexpr size_t kFontFaceSize = 32; // NUL-terminated

// ExportFormat, version 2 only
inline constexpr size_t kExportFormatSize = 7;
inline constexpr size_t kExportWidthCount = 6;

// The file written from the defaults: the header, an empty path, the margins, six columns, "Arial", the
// eleven default genres (86 bytes with their NULs), showHoursMinutes and the export format.
inline constexpr size_t kDefaultFileSize = 544;

static_assert(kColumnFontOffset + kLogFontSize == kColumnPositionOffset);
static_assert(kColumnPositionOffset + kInt32Size == kPrintColumnSize);
static_assert(kFontFaceOffset + kFontFaceSize == kLogFontSize);
static_assert(1 + kExportWidthCount == kExportFormatSize);
static_assert(kBodyOffset + 1 + 2 * kMarginCount * kInt32Size + 6 * kPrintColumnSize + sizeof "Arial" +
                  kInt32Size + 86 + 1 + kExportFormatSize ==
              kDefaultFileSize);

} // namespace settingsformat
