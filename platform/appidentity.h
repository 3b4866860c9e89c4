#pragma once

// The names the desktop and QSettings know the program by: organisation "Ralo", application "ralo3"
// (so QSettings keeps window state in ~/.config/Ralo/ralo3.conf) and the desktop entry cz.ralo.Ralo3.
// Called before anything reads QSettings, by the program and by the tests alike.
void setApplicationIdentity();
