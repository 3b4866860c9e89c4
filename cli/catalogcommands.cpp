#include "cli/clicommon.h"
#include "cli/commands.h"

#include "model/catalog.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

std::string cassetteLine(const CCassette& cassette) {
    char number[16];
    std::snprintf(number, sizeof number, "%03i", int(cassette.number));
    return std::string(number) + "\t" + cli::fieldText(cassette.label.chars) + "\t" +
           std::to_string(cassette.lengthMinutes) + " min\t" + std::to_string(cassette.freeMinutes()) +
           " min free\n";
}

std::string filmLine(const CFilm& film) {
    char start[16], end[16];
    film.formatStart(start);
    film.formatEnd(end);
    return std::string("\t") + start + "\t" + end + "\t" + cli::fieldText(film.title.chars) + "\t" +
           cli::fieldText(film.genre.chars) + (film.isStandardPlay ? "\tSP\n" : "\tLP\n");
}

} // namespace

int runDump(const std::vector<std::string>& args) {
    const std::string& path = args[0];
    if (path.empty()) {
        std::fprintf(stderr, "ralo-cli: empty file name\n");
        return kExitUsage;
    }
    CCatalog catalog;
    const bool whole = cli::openCatalog(path, catalog);
    if (!whole) {
        // Said first, so that what follows is read as the part that could be loaded.
        cli::fail(path, cli::describeLoad(catalog));
    }
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode) {
        std::string lines = cassetteLine(*node->item);
        for (auto* film = node->item->films.first; film != nullptr; film = film->nextNode)
            lines += filmLine(*film->item);
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return cli::fail("stdout", "cannot be written (" + cli::reasonText(errno) + ")");
    return whole ? kExitOk : kExitError;
}

int runConvert(const std::vector<std::string>& args) {
    const std::string& in = args[0];
    const std::string& out = args[1];
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "ralo-cli: empty file name\n");
        return kExitUsage;
    }
    CCatalog catalog;
    if (!cli::openCatalog(in, catalog))
        return cli::fail(in, cli::describeLoad(catalog) + "; " + cli::printableName(out) + " not written");
    catalog.fileName.assign(out.c_str());
    if (const SaveResult saved = catalog.store(); !saved.ok)
        return cli::fail(out, "cannot be saved (" + cli::reasonText(saved.error) + ")");
    return kExitOk;
}
