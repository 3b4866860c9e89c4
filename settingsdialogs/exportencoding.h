#pragma once

#include "output/export.h"

// The export's character set (ExportEncoding), a choice beside the 7-byte export record of ralo.ini
// (which stays as it is), kept with QSettings in the user's config folder. Windows-1250 is the default.

// The QSettings key and its two values; anything else reads as Windows-1250.
inline constexpr char kExportEncodingKey[] = "export/encoding";
inline constexpr char kExportEncodingCp1250[] = "cp1250";
inline constexpr char kExportEncodingUtf8[] = "utf8";

ExportEncoding loadExportEncoding();
void saveExportEncoding(ExportEncoding encoding);
