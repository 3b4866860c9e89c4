/*
 * Implements two commands of the command-line tool: one prints a catalogue as text, the other
 * saves it in the binary form. Both load into a local CCatalog, but they treat a failed load
 * differently: dump prints what there is and ends with an error, convert writes nothing.
 */
#include "cli/clicommon.h"
#include "cli/commands.h"

#include "model/catalog.h"

#include <cstdio>
#include <string>

namespace {

std::string cassetteLine(const CCassette& cassette) {
    char number[16];
    // At least three digits: 7 gives "007", 1234 stays "1234".
    std::snprintf(number, sizeof number, "%03i", int(cassette.number));
    return std::string(number) + "\t" + cli::fieldText(cassette.label.chars) + "\t" +
           std::to_string(cassette.lengthMinutes) + " min\t" + std::to_string(cassette.freeMinutes()) +
           " min free\n";
}

// The leading tab sets a film apart from its cassette's line.
std::string filmLine(const CFilm& film) {
    char start[16], end[16];
    film.formatStart(start);
    film.formatEnd(end);
    return std::string("\t") + start + "\t" + end + "\t" + cli::fieldText(film.title.chars) + "\t" +
           cli::fieldText(film.genre.chars) + (film.isStandardPlay ? "\tSP\n" : "\tLP\n");
}

int runDump(const cli::Arguments& call) {
    // runCommand has checked the number of files against the command's limits, so the index is
    // valid.
    const std::string& path = call.files()[0];
    CCatalog catalog;
    // A problem is said first, so that what follows is read as the part that could be loaded.
    const bool whole = cli::openAndReport(path, catalog);
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        std::string lines = cassetteLine(*node->item);
        for (auto* film = node->item->films.first; film != nullptr; film = film->nextNode)
            lines += filmLine(*film->item);
        // The result is not tested here: a failure stays marked on the stream, and
        // finishStandardOutput finds it.
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    }
    if (const int status = cli::finishStandardOutput(); status != kExitOk)
        return status;
    // A partial listing still ends with an error, so scripts can tell it from a complete one.
    return whole ? kExitOk : kExitError;
}

int runConvert(const cli::Arguments& call) {
    const std::string& in = call.files()[0];
    const std::string& out = call.files()[1];
    CCatalog catalog;
    if (const LoadResult loaded = cli::openCatalog(in, catalog); loaded.status != LoadStatus::Ok)
        return cli::fail(in, cli::describeLoad(loaded) + "; " + cli::targetName(out) + " not written");
    // OUT may be IN itself: the save replaces it whole or not at all.
    return cli::writeOutput(out, std::string(), [&catalog](FILE* file) { return catalog.writeBinary(file); });
}

} // namespace

const Command kDumpCommand = {"dump", "FILE", "list every cassette and its films (UTF-8, tab-separated)",
                              1,      1,      runDump};
const Command kConvertCommand = {
    "convert", "IN OUT", "read IN in either form and save it to OUT in the binary form", 2, 2, runConvert};
