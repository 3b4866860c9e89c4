#pragma once

#include "model/catalog.h"
#include "platform/errortext.h"

#include <QString>

// The texts the frame shows about catalogue and export files. Paths are display names (decoded from
// the file system's bytes).
QString saveQuestionText(const QString& path);
// Empty when the load found nothing to report (a fine file, a new name, no name).
QString loadProblemText(const QString& path, LoadStatus status, int error, int cassettes, int films);
// Before Save replaces a file that was not loaded whole; status is what its load found.
QString overwriteQuestionText(const QString& path, LoadStatus status);
QString saveFailedText(const QString& path, int error);
QString exportFailedText(const QString& path, int error);

// The safety net: a file written by someone else since it was loaded or saved, a catalogue open in
// another running copy, recovery copies and earlier versions.
QString changedOnDiskText(const QString& path);
QString openElsewhereText(const QString& path);
// savedAt: when the copy was written, as "HH:MM".
QString recoveryQuestionText(const QString& savedAt);
// aside: where the copy that cannot be read went; empty when it could not be moved.
QString recoveryUnreadableText(const QString& copy, const QString& aside);
QString recoveryFailedText(const QString& folder, int error);
QString versionFailedText(const QString& folder, int error);
QString noVersionsText(const QString& path);
QString versionUnreadableText(const QString& path);
