#pragma once

#include "settings/logfont.h"

#include <QFont>
#include <QWidget>
#include <cstdint>

// Print font heights are tenths of a millimetre; the font dialog speaks points (1 pt = 3.528 tenths).
// A size chosen in the dialog is stored as a negative lfHeight, the character (em) height, so the list
// prints at exactly the size picked: 12 pt becomes -42. A positive lfHeight, such as the default 40, is a
// cell height; the dialog shows the em size the printer makes of it.
inline constexpr double kTenthsPerPoint = 3.528;

double pointsFromTenths(int32_t tenths);
int32_t tenthsFromPoints(double points);

// The font the dialog is opened on: the printer's font for `font`, sized in points.
QFont qfontFromLogFont(const LogFontA& font);
// The dialog's choice written over `original`: face, size, weight, italic, underline, strike-out. The
// dialog shows whole points only, so a size left as it was shown keeps the stored height (40 stays 40).
// Fields Qt has no notion of (character set, precisions, width, escapement) are kept.
LogFontA logFontFromQFont(const QFont& chosen, const LogFontA& original);

// Runs the font dialog on `font`; on OK writes the choice into it at once and returns true.
bool editFont(QWidget* parent, LogFontA& font);
