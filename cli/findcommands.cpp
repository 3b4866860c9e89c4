// find and room: the filter and "Kam nahrát..." of the window, for scripts.
#include "cli/clicommon.h"
#include "cli/commands.h"

#include "model/catalog.h"
#include "model/filmquery.h"
#include "model/room.h"
#include "platform/cp1250.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Pads to three digits: 7 gives "007", while 1234 stays "1234". The longest int32_t,
// "-2147483648", needs 12 bytes with its terminator, so 16 are enough.
std::string numberText(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03i", int(number));
    return text;
}

// The buffer ends with this call, so the text is returned as a string of its own.
std::string positionText(int32_t seconds) {
    char text[16];
    return formatTapePosition(seconds, text);
}

// A failed write outranks an incomplete load. When the output went out but the catalogue did not
// load whole, the status is still kExitError, so a script can tell that rows may be missing.
int finish(bool whole) {
    if (const int status = cli::finishStandardOutput(); status != kExitOk)
        return status;
    return whole ? kExitOk : kExitError;
}

int runFind(const cli::Arguments& call) {
    const std::vector<std::string>& args = call.files();
    // The words come as the terminal's UTF-8; the records are code page 1250.
    std::string text;
    // Word 0 is the catalogue's name. The space after each word keeps neighbours apart: the
    // arguments star and wars give "star wars ", the same text as one quoted argument "star wars".
    for (size_t i = 1; i < args.size(); ++i) {
        const QByteArray word = toCp1250(QString::fromUtf8(args[i].data(), qsizetype(args[i].size())));
        text += std::string(word.constData(), size_t(word.size())) + " ";
    }
    const FilmQuery query(text);
    CCatalog catalog;
    // A damaged catalogue does not end the search: the films it did give are listed, and whole
    // decides the exit status at the end.
    const bool whole = cli::openAndReport(args[0], catalog);
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode) {
        const CCassette& cassette = *c->item;
        // Rows are gathered per cassette and written in one go; a cassette without a match adds
        // nothing.
        std::string lines;
        for (auto* f = cassette.films.first; f != nullptr; f = f->nextNode) {
            const CFilm& film = *f->item;
            if (!query.matches(&film, cassette))
                continue;
            // Seven columns: tape number, label, start, end, title, genre and SP or LP. The record
            // texts pass through fieldText, since a raw TAB or line feed in a title would shift
            // the columns.
            lines += numberText(cassette.number) + "\t" + cli::fieldText(cassette.label.chars) + "\t" +
                     positionText(film.startSeconds) + "\t" + positionText(film.endSeconds) + "\t" +
                     cli::fieldText(film.title.chars) + "\t" + cli::fieldText(film.genre.chars) +
                     (film.isStandardPlay ? "\tSP\n" : "\tLP\n");
        }
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    }
    return finish(whole);
}

int runRoom(const cli::Arguments& call) {
    const std::string& lengthText = call.files()[1];
    // The length is parsed before the catalogue is opened, so a wrong call is reported without
    // touching the file. The test below asks whether there is a value, not whether it is zero.
    const std::optional<int64_t> length = parseRecordingLength(lengthText.c_str());
    if (!length)
        return cli::wrongCall("not a length: " + cli::printableName(lengthText) +
                              " (95, 95m, 1:35 or 1:35:00)");
    CCatalog catalog;
    const bool whole = cli::openAndReport(call.files()[0], catalog);
    std::string lines;
    // --lp changes the minutes asked for, not the free minutes printed. The rows keep the order
    // cassettesWithRoom returns, so sorting them here would lose the best fit first.
    for (const RoomOnTape& room : cassettesWithRoom(catalog, neededTapeMinutes(*length, call.isSet("lp"))))
        lines += numberText(room.cassette->number) + "\t" + cli::fieldText(room.cassette->label.chars) +
                 "\t" + std::to_string(room.freeMinutes) + "\t" + positionText(room.windSeconds) + "\n";
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    return finish(whole);
}

const CommandOption kRoomOptions[] = {{"lp", nullptr, "the recording is made in LP (half the tape)"}};

} // namespace

// The minimum of 1 covers FILE alone, so a call without words reaches runFind with an empty text;
// -1 leaves the number of words open.
const Command kFindCommand = {
    "find", "FILE [WORDS...]", "the films whose title, genre, label or tape number match every word", 1, -1,
    runFind};
// Both counts are 2, so runRoom can read files()[0] and files()[1] unchecked.
const Command kRoomCommand = {
    "room",  "FILE LENGTH [--lp]", "the cassettes with room for a recording of LENGTH, best fit first", 2, 2,
    runRoom, kRoomOptions};
