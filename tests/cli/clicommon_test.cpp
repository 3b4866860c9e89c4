// The pieces every ralo-cli command shares: names made safe for a terminal, and the reasons of errors.
#include "cli/clicommon.h"

#include "model/fileio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

TEST(PrintableName, EscapesWhatCouldSplitALineOrReachTheTerminal) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"/home/jana/kazety.rlo", "/home/jana/kazety.rlo"},
        {"", ""},
        {"line\nbreak", "line\\nbreak"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"back\\slash", "back\\\\slash"}, // doubled, so that "\n" in a name is not read as a line break
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"\x9b"
         "31m",
         "\\x9b31m"}, // a raw C1 CSI byte
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"}, // CSI as UTF-8
        {"\xe2\x80\xae"
         "txt.exe",
         "\\xe2\\x80\\xaetxt.exe"}, // right-to-left override
        {"a\xe2\x80\xa8"
         "b",
         "a\\xe2\\x80\\xa8b"},                                           // line separator
        {"Filmy \xc4\x8d\xc3\xad\xc5\xa1 \xe2\x82\xac \xf0\x9f\x8e\xac", // Czech, euro, emoji stay
         "Filmy \xc4\x8d\xc3\xad\xc5\xa1 \xe2\x82\xac \xf0\x9f\x8e\xac"},
        {"cp1250 \xe8\x9e", "cp1250 \\xe8\\x9e"}, // not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},               // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},      // a surrogate
        {"cut \xe2\x82", "cut \\xe2\\x82"},       // a sequence cut by the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::printableName(c.name), c.shown) << c.shown;
}

TEST(ReasonText, NamesTheSystemsReasonAndOurOwn) {
    EXPECT_EQ(cli::reasonText(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(cli::reasonText(kErrorNotRegularFile), "not a regular file");
    EXPECT_EQ(cli::reasonText(0), std::strerror(EIO)) << "a failure without errno is still a failure";
}

} // namespace
