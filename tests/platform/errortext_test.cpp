/*
 * Checks errorText from two sides: a table pins the Czech wording for file errors, and a second
 * test expects the system's own text for other codes.
 */
#include "platform/errortext.h"

#include "model/fileio.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(ErrorText, CzechReasonsForTheErrorsUsersMeet) {
    const struct {
        // An errno value or kErrorNotRegularFile; codes may share a text, as EACCES and EPERM do.
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "soubor nebo složka neexistuje"},
        {EACCES, "přístup odepřen"},
        {EPERM, "přístup odepřen"},
        {EROFS, "systém souborů je jen pro čtení"},
        {ENOSPC, "na disku není volné místo"},
        {EDQUOT, "byla překročena disková kvóta"},
        {EISDIR, "je to složka"},
        {ENOTDIR, "část cesty není složka"},
        {ENAMETOOLONG, "název je příliš dlouhý"},
        {EMLINK, "příliš mnoho odkazů"},
        {ELOOP, "příliš mnoho odkazů"},
        {EIO, "chyba vstupu/výstupu"},
        {EFBIG, "soubor je příliš velký"},
        {EBUSY, "soubor je používán"},
        {ENXIO, "na druhém konci roury nikdo nečte"},
        {ETXTBSY, "soubor je používán"},
        {kErrorNotRegularFile, "není to obyčejný soubor"},
        // A failure that left errno alone is still a failure.
        {0, "chyba vstupu/výstupu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.error), QString::fromUtf8(c.text)) << c.error;
}

TEST(ErrorText, OtherErrorsGiveTheSystemsText) {
    // 99999 is no errno value, but strerror still describes it, so an unknown code must not give
    // an empty text either.
    for (int error : {EINTR, ECONNREFUSED, EXDEV, 99999}) {
        const QString text = errorText(error);
        // strerror answers in the locale's encoding, hence fromLocal8Bit rather than fromUtf8.
        EXPECT_EQ(text, QString::fromLocal8Bit(std::strerror(error))) << error;
        EXPECT_FALSE(text.isEmpty()) << error;
    }
}
