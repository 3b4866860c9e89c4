#pragma once

#include "model/catalog.h"

#include <string>

namespace cli {

// One line on stderr, "ralo-cli: FILE: problem", the file name made printable; returns kExitError.
int fail(const std::string& file, const std::string& problem);

// A file name as it may be shown on a terminal: control characters (C0, DEL and C1), bytes that are not
// UTF-8 and the Unicode line and direction marks become \n, \t, \r or \xHH, and a backslash is doubled,
// so that no name can split an error line or send an escape sequence to the terminal.
std::string printableName(const std::string& name);

// The system's reason for an errno value, or for kErrorNotRegularFile.
std::string reasonText(int error);

// What went wrong with the last open(), with the system's reason when there is one.
std::string describeLoad(const CCatalog& catalog);

// Opens path into catalog; true when the whole file was read (a missing or damaged file gives false).
bool openCatalog(const std::string& path, CCatalog& catalog);

// A record text (code page 1250) as UTF-8, with backslash, TAB, LF and CR escaped so that a text never
// breaks a tab-separated line.
std::string fieldText(const char* cp1250);

} // namespace cli
