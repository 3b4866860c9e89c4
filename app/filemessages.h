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
