#pragma once

#include "model/catalog.h"
#include "settings/settings.h"

#include <string>

class CMainFrame;

// The application object: owns the catalogue and the settings for the whole run and starts the frame.
class CCatalogApp {
public:
    CCatalogApp();
    ~CCatalogApp();
    CCatalogApp(const CCatalogApp&) = delete;
    CCatalogApp& operator=(const CCatalogApp&) = delete;

    // argv[0] is the program; the rest names the catalogue (see catalogNameFromCommandLine). Loads it,
    // shows the main window and then reports a file that could not be read whole. False when the window
    // could not be made.
    bool InitInstance(int argc, const char* const* argv);

    CCatalog catalogue;
    CMainFrame* mainFrame = nullptr; // owned; made by InitInstance
    CSettings settings;
};

// The catalogue named on the command line: one argument is the name; several (an unquoted path with
// blanks, split by the shell) are joined with single blanks. Taken verbatim, quotes included. Empty when
// there are no arguments.
std::string catalogNameFromCommandLine(int argc, const char* const* argv);
