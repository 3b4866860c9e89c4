/*
 * Keeps the chosen export character set as a short text in QSettings. The comparison on loading is
 * exact, so a missing key or "UTF8" gives Windows-1250.
 */
#include "settingsdialogs/exportencoding.h"

#include <QSettings>

ExportEncoding loadExportEncoding() {
    const QString value = QSettings().value(QLatin1String(kExportEncodingKey)).toString();
    return value == QLatin1String(kExportEncodingUtf8) ? ExportEncoding::Utf8 : ExportEncoding::Cp1250;
}

void saveExportEncoding(ExportEncoding encoding) {
    QSettings().setValue(
        QLatin1String(kExportEncodingKey),
        QLatin1String(encoding == ExportEncoding::Utf8 ? kExportEncodingUtf8 : kExportEncodingCp1250));
}
