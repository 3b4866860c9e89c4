#pragma once

#include "model/catalog.h"

#include <string>

namespace cli {

// One line on stderr, "ralo-cli: FILE: problem"; returns kExitError.
int fail(const std::string& file, const std::string& problem);

// What went wrong with the last open(), with the system's reason when there is one.
std::string describeLoad(const CCatalog& catalog);

// Opens path into catalog; true when the whole file was read (a missing or damaged file gives false).
bool openCatalog(const std::string& path, CCatalog& catalog);

// A record text (code page 1250) as UTF-8, with backslash, TAB, LF and CR escaped so that a text never
// breaks a tab-separated line.
std::string fieldText(const char* cp1250);

} // namespace cli
