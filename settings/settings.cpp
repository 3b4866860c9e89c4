#include "settings/settings.h"

#include "model/binaryio.h"
#include "model/fileio.h"
#include "model/safefile.h"
#include "settings/settingsformat.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

using namespace settingsformat;

static_assert(sizeof(LogFontA) == kLogFontSize && sizeof(PrintColumn) == kPrintColumnSize &&
              sizeof(ExportFormat) == kExportFormatSize);

CText startupDirectory;

namespace {

// Code page 1250: "Akční", "Dobrodružný", ...
const char* const kDefaultGenres[] = {"Ak\xe8"
                                      "n\xed",
                                      "Dobrodru\x9e"
                                      "n\xfd",
                                      "Dokument",
                                      "Fantasy",
                                      "Horror",
                                      "Hudba",
                                      "Komedie",
                                      "Krimi",
                                      "Sci-fi",
                                      "Thriller",
                                      "Klasika"};

constexpr int32_t kDefaultPositions[kPrintColumnCount] = {0, 750, 1150, 1200, 1500, 1650};
// A version-0 file had no cassette column; it was printed further right than today's default.
constexpr int32_t kVersion0CassettePosition = 1350;
constexpr int32_t kDefaultMargin = 10;
constexpr const char kDefaultLabelFace[] = "Arial";

// What readFormatVersion gives when no reader can run.
constexpr int kNoVersion = INT_MIN; // the magic without a version byte, or a stream that cannot go back
constexpr int kReadError = INT_MIN + 1;

PrintColumn defaultColumn(int index) {
    PrintColumn column;
    column.isPrinted = 1;
    column.font = defaultPrintFont();
    if (index == kColumnTitle)
        column.font.lfWeight = kWeightBold;
    column.position = kDefaultPositions[index];
    return column;
}

void writeByte(FILE* file, uint8_t value) {
    std::fputc(value, file);
}

bool readByte(FILE* file, uint8_t& value) {
    const int c = std::getc(file);
    if (c == EOF)
        return false;
    value = static_cast<uint8_t>(c);
    return true;
}

bool readBytes(FILE* file, void* bytes, size_t count) {
    return std::fread(bytes, 1, count, file) == count;
}

void writeFont(FILE* file, const LogFontA& font) {
    writeInt32(file, font.lfHeight);
    writeInt32(file, font.lfWidth);
    writeInt32(file, font.lfEscapement);
    writeInt32(file, font.lfOrientation);
    writeInt32(file, font.lfWeight);
    writeByte(file, font.lfItalic);
    writeByte(file, font.lfUnderline);
    writeByte(file, font.lfStrikeOut);
    writeByte(file, font.lfCharSet);
    writeByte(file, font.lfOutPrecision);
    writeByte(file, font.lfClipPrecision);
    writeByte(file, font.lfQuality);
    writeByte(file, font.lfPitchAndFamily);
    std::fwrite(font.lfFaceName, 1, sizeof font.lfFaceName, file);
}

bool readFont(FILE* file, LogFontA& font) {
    const bool ok = readInt32(file, font.lfHeight) && readInt32(file, font.lfWidth) &&
                    readInt32(file, font.lfEscapement) && readInt32(file, font.lfOrientation) &&
                    readInt32(file, font.lfWeight) && readByte(file, font.lfItalic) &&
                    readByte(file, font.lfUnderline) && readByte(file, font.lfStrikeOut) &&
                    readByte(file, font.lfCharSet) && readByte(file, font.lfOutPrecision) &&
                    readByte(file, font.lfClipPrecision) && readByte(file, font.lfQuality) &&
                    readByte(file, font.lfPitchAndFamily) &&
                    readBytes(file, font.lfFaceName, sizeof font.lfFaceName);
    // Whoever uses the face reads it as a C string; a damaged file must not send them past the array.
    font.lfFaceName[sizeof font.lfFaceName - 1] = 0;
    return ok;
}

void writeColumn(FILE* file, const PrintColumn& column) {
    writeByte(file, column.isPrinted);
    std::fwrite(column.padding, 1, sizeof column.padding, file);
    writeFont(file, column.font);
    writeInt32(file, column.position);
}

// A record cut off by the end of the file is not taken in part: the column keeps what it had.
bool readColumn(FILE* file, PrintColumn& column) {
    PrintColumn read;
    if (!(readByte(file, read.isPrinted) && readBytes(file, read.padding, sizeof read.padding) &&
          readFont(file, read.font) && readInt32(file, read.position)))
        return false;
    column = read;
    return true;
}

void writeExportFormat(FILE* file, const ExportFormat& format) {
    writeByte(file, format.useTabs);
    std::fwrite(format.columnWidths, 1, sizeof format.columnWidths, file);
}

bool readExportFormat(FILE* file, ExportFormat& format) {
    ExportFormat read;
    if (!(readByte(file, read.useTabs) && readBytes(file, read.columnWidths, sizeof read.columnWidths)))
        return false;
    format = read;
    return true;
}

// The stored form of a text of at most `limit` bytes, as CText::read reads it; false when it is longer,
// which no settings file the program wrote can hold.
bool readBoundedText(FILE* file, CText& text, size_t limit) {
    std::string bytes;
    for (int c; (c = std::getc(file)) != EOF && c != 0;) {
        if (bytes.size() == limit)
            return false;
        bytes.push_back(char(c));
    }
    text.assign(std::string_view(bytes));
    return true;
}

bool atEnd(FILE* file) {
    const int c = std::getc(file);
    if (c == EOF)
        return true;
    std::ungetc(c, file);
    return false;
}

// 0, 1, 2 or any other version byte; kNoVersion or kReadError when there is nothing a reader could use.
int readFormatVersion(FILE* file) {
    const long start = std::ftell(file);
    char magic[kMagicSize];
    const size_t got = std::fread(magic, 1, kMagicSize, file);
    if (std::ferror(file))
        return kReadError;
    if (got != kMagicSize || std::memcmp(magic, kMagic, kMagicSize) != 0) {
        // A headerless version-0 file: its body begins where the magic would have been.
        std::clearerr(file);
        if (start < 0 || std::fseek(file, start, SEEK_SET) != 0)
            return kNoVersion;
        return 0;
    }
    const int version = std::getc(file);
    if (version == EOF)
        return std::ferror(file) ? kReadError : kNoVersion;
    return static_cast<int8_t>(version);
}

// Reads the fields in file order straight into the record. Where the file ends, what was not reached keeps
// its value, except for what an older version lacks, which gets its default. False when a count or a
// text is beyond its limit: the file is damaged and the rest is not read.
bool readBody(CSettings& settings, FILE* file, int version) {
    settings.startupCatalogPath.clear();
    if (!readBoundedText(file, settings.startupCatalogPath, kMaxPathBytes))
        return false;
    readInt32(file, settings.listMarginTop);
    readInt32(file, settings.listMarginBottom);
    readInt32(file, settings.listMarginLeft);

    settings.resetPrintColumns();
    for (int i = 0; i < kColumnsInVersion[version]; ++i)
        if (!readColumn(file, settings.printColumns[i]))
            break;
    if (version == 0) {
        settings.printColumns[kColumnCassette] = defaultColumn(kColumnCassette);
        settings.printColumns[kColumnCassette].position = kVersion0CassettePosition;
    }

    readInt32(file, settings.labelMarginTop);
    readInt32(file, settings.labelMarginBottom);
    readInt32(file, settings.labelMarginLeft);
    settings.labelFontFace.clear();
    if (!readBoundedText(file, settings.labelFontFace, kMaxTextBytes))
        return false;
    if (settings.labelFontFace.isEmpty())
        settings.labelFontFace.assign(kDefaultLabelFace);

    int32_t count = 0;
    if (!readInt32(file, count)) {
        settings.resetGenres();
    } else {
        if (count > kMaxGenres)
            return false;
        settings.genres.clear();
        // A damaged count stops at the end of the file instead of appending empty names past it.
        for (int32_t i = 0; i < count && !atEnd(file); ++i) {
            CText name;
            if (!readBoundedText(file, name, kMaxTextBytes))
                return false;
            settings.genres.append(name);
        }
    }

    if (version == 0)
        settings.showHoursMinutes = 0;
    else
        readByte(file, settings.showHoursMinutes);
    settings.resetExportFormat();
    if (version == 2)
        readExportFormat(file, settings.exportFormat);
    return true;
}

} // namespace

CSettings::CSettings(FirstRun firstRun, SettingsLoadResult* loaded) {
    if (startupDirectory.isEmpty()) {
        char cwd[PATH_MAX];
        startupDirectory.assign(getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".");
    }
    const SettingsLoadResult result = loadFile(filePath().data());
    if (loaded != nullptr)
        *loaded = result;
    if (result) {
        // A version we do not know is somebody's file: defaults in memory, the file as it is. A damaged
        // file or one that did not fit in memory has its defaults already.
        if (result.status == SettingsStatus::UnknownVersion)
            applyDefaults();
        return;
    }
    applyDefaults();
    // Only a file that is not there is created; one that exists but cannot be read is not replaced.
    if (firstRun == FirstRun::SaveDefaults && result.error == ENOENT)
        save();
}

CText CSettings::filePath() {
    CText path(startupDirectory);
    path.append("/").append(kFileName);
    return path;
}

bool CSettings::load() {
    return bool(loadFile(filePath().data()));
}

bool CSettings::save() {
    return store().ok;
}

SaveResult CSettings::store() {
    return saveFile(filePath().data());
}

SettingsLoadResult CSettings::loadFile(const char* path) {
    // A FIFO, socket or device is never read: opening cannot block, and the file is not ours to parse.
    int error = ENOENT;
    FILE* file = path != nullptr ? openRegularFile(path, error) : nullptr;
    if (file == nullptr)
        return {SettingsStatus::Missing, error};
    const SettingsLoadResult result = readFrom(file);
    std::fclose(file);
    return result;
}

SaveResult CSettings::saveFile(const char* path) {
    return ::saveFile(path, [this](FILE* file) { return writeTo(file); });
}

SettingsLoadResult CSettings::readFrom(FILE* file) {
    if (file == nullptr)
        return {SettingsStatus::Missing, EINVAL};
    const int version = readFormatVersion(file);
    // Nothing could be read at all (a folder named ralo.ini, say): as if there were no file.
    if (version == kReadError)
        return {SettingsStatus::Missing, errno != 0 ? errno : EIO};
    if (version < 0 || version > kCurrentVersion)
        return {SettingsStatus::UnknownVersion, 0};
    SettingsLoadResult result;
    try {
        result.status = readBody(*this, file, version) ? SettingsStatus::Ok : SettingsStatus::Damaged;
    } catch (const std::bad_alloc&) {
        result = {SettingsStatus::OutOfMemory, ENOMEM};
        genres.clear(); // most likely what filled the memory
    }
    if (result.status == SettingsStatus::Ok)
        return result;
    // Nothing half read stays: the defaults, which need little memory, and the file as it is.
    try {
        applyDefaults();
    } catch (const std::bad_alloc&) {
        genres.clear();
    }
    return result;
}

bool CSettings::writeTo(FILE* file) const {
    if (file == nullptr)
        return false;
    std::fwrite(kMagic, 1, kMagicSize, file);
    writeByte(file, kCurrentVersion);
    startupCatalogPath.write(file);
    writeInt32(file, listMarginTop);
    writeInt32(file, listMarginBottom);
    writeInt32(file, listMarginLeft);
    for (const PrintColumn& column : printColumns)
        writeColumn(file, column);
    writeInt32(file, labelMarginTop);
    writeInt32(file, labelMarginBottom);
    writeInt32(file, labelMarginLeft);
    labelFontFace.write(file);
    writeInt32(file, genres.itemCount);
    for (auto* node = genres.first; node != nullptr; node = node->nextNode)
        node->item->write(file);
    writeByte(file, showHoursMinutes);
    writeExportFormat(file, exportFormat);
    // stdio keeps the bytes back; a failing device only shows when they are pushed out.
    return std::fflush(file) == 0 && !std::ferror(file);
}

void CSettings::applyDefaults() {
    startupCatalogPath.clear();
    listMarginTop = listMarginBottom = listMarginLeft = kDefaultMargin;
    resetPrintColumns();
    labelFontFace.assign(kDefaultLabelFace);
    labelMarginTop = labelMarginBottom = labelMarginLeft = kDefaultMargin;
    resetGenres();
    showHoursMinutes = 0;
    resetExportFormat();
}

void CSettings::resetPrintColumns() {
    for (int i = 0; i < kPrintColumnCount; ++i)
        printColumns[i] = defaultColumn(i);
}

void CSettings::resetExportFormat() {
    exportFormat = ExportFormat{}; // its member initialisers are the defaults
}

void CSettings::resetGenres() {
    genres.clear();
    for (const char* name : kDefaultGenres)
        appendGenre(name);
}

void CSettings::replaceGenres(CItemList<CText>& names) {
    if (&names == &genres)
        return;
    genres.clear();
    for (auto* node = names.first; node != nullptr; node = node->nextNode)
        appendGenre(node->item->data());
}

void CSettings::appendGenre(const char* name) {
    genres.append(CText(name));
}
