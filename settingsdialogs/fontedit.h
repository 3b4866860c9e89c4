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

// The font the dialog is opened on: the printer's font for `font` in the family fontconfig resolves its
// face to (an alias such as "Times New Roman" is no family the dialog could select), sized in points,
// in the family's style nearest to its weight and slant.
QFont qfontFromLogFont(const LogFontA& font);
// The dialog's choice written over `original`, which the dialog showed as `shown`. Only what the user
// changed is written: the face (when the family differs), the size (when the whole points differ, as
// the dialog shows whole points), the weight, italic, underline, strike-out; the rest keeps the stored
// bytes, so a font confirmed unchanged stays byte for byte. Fields Qt has no notion of (character set,
// precisions, width, escapement) are always kept.
LogFontA logFontFromQFont(const QFont& chosen, const QFont& shown, const LogFontA& original);
// The font the dialog moves to when the user picks `picked` in another family than `before`: the
// picked family and size in the style nearest to the weight and slant of `before`. Without it the
// dialog falls back on the family's first style, which may be "Oblique" or "Bold Italic".
QFont keepStyleInFamily(const QFont& picked, const QFont& before);

// Runs the font dialog on `font`; on OK writes the choice into it at once and returns true. A family
// picked in the dialog keeps the weight and slant shown before.
bool editFont(QWidget* parent, LogFontA& font);
