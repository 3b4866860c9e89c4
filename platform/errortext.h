#pragma once

#include <QString>

// The reason of a failed file operation as the user reads it: an errno value, or kErrorNotRegularFile
// from model/fileio.h. 0 counts as an input/output error, since a failure that left errno alone is still
// a failure.
QString errorText(int error);
