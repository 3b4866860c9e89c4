#pragma once

#include <string>
#include <string_view>

// A file name as it may be shown on a terminal, in a title bar or a message box: control characters (C0,
// DEL and C1), bytes that are not UTF-8 and the Unicode line and direction marks become \n, \t, \r or
// \xHH, and a backslash is doubled, so that no name can split a line, send an escape sequence or turn
// the text after it around ("rtl\u202Egpj.rlo" must not read as a .jpg). The result is valid UTF-8.
std::string printableName(std::string_view name);
