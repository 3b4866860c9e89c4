#pragma once

#include "settings/settings.h"

#include <QWidget>

// The message after a failed save of "ralo.ini": the file and the reason, in Czech.
void reportSettingsSaveFailure(QWidget* parent, int error);

// The frame's "Nastavení..." command. Runs the settings dialog on `settings`; after OK saves the record
// (a failed save is reported, and the record in memory stays as the user set it) and returns whether
// showHoursMinutes changed, in which case the caller refills the film and the cassette list, as both show
// durations. After Cancel, Esc or the close box loads the record again from the file, which undoes what the
// font, genre and export buttons had already changed, and returns false.
bool runSettingsCommand(QWidget* parent, CSettings* settings);
