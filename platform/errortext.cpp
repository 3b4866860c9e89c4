/*
 * Turns an error number into a Czech reason from a fixed table, and falls back to the C library's
 * own message for numbers the table does not hold.
 */
#include "platform/errortext.h"

#include "model/fileio.h"

#include <cerrno>
#include <cstring>

namespace {

// The reasons a user meets when a catalogue, an export or a settings file cannot be read or written.
const char* czechReason(int error) {
    switch (error) {
    case ENOENT:
        return "soubor nebo složka neexistuje";
    case EACCES:
    case EPERM:
        return "přístup odepřen";
    case EROFS:
        return "systém souborů je jen pro čtení";
    case ENOSPC:
        return "na disku není volné místo";
    case EDQUOT:
        return "byla překročena disková kvóta";
    case EISDIR:
        return "je to složka";
    case ENOTDIR:
        return "část cesty není složka";
    case ENAMETOOLONG:
        return "název je příliš dlouhý";
    case EMLINK:
    case ELOOP:
        return "příliš mnoho odkazů";
    case EIO:
        return "chyba vstupu/výstupu";
    case EFBIG:
        return "soubor je příliš velký";
    case EBUSY:
    case ETXTBSY:
        return "soubor je používán";
    case ENXIO:
        return "na druhém konci roury nikdo nečte";
    // Shares the switch with the errno values, so it must differ from those listed or the switch
    // will not compile.
    case kErrorNotRegularFile:
        return "není to obyčejný soubor";
    default:
        return nullptr;
    }
}

} // namespace

QString errorText(int error) {
    // strerror would describe 0 as success.
    if (error == 0)
        error = EIO;
    if (const char* reason = czechReason(error))
        return QString::fromUtf8(reason);
    // The C library's text is in the locale's encoding, unlike the UTF-8 literals above.
    return QString::fromLocal8Bit(std::strerror(error));
}
