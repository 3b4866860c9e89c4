#pragma once

#include "cli/commands.h"

// The ralo-cli commands that get a catalogue out, each with its own options (see cli/README.md). Settings
// come from "ralo.ini" in the current directory or --settings FILE, defaults when there is none; no settings
// file is ever written. -o - writes to standard output.

// export FILE [-o OUT] [--utf8] [--settings INI]: the export text of every film in catalogue order, as
// the program writes it (code page 1250, CR LF), to OUT or stdout; --utf8 converts it to UTF-8.
extern const Command kExportCommand;

// The printouts show "page N of M" on stderr while they run when stderr is a terminal, and nothing
// otherwise; OUT is written only when the whole job is done.

// print-list FILE -o OUT.pdf [--paper NAME] [--settings INI]: the film list of every film as a PDF.
extern const Command kPrintListCommand;

// print-labels FILE -o OUT.pdf [--paper NAME] [--settings INI]: a label for every cassette as a PDF. When
// the label margins leave no room for one label on the paper, nothing is written and the status is 1.
extern const Command kPrintLabelsCommand;
