#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

// Binds catalogue files (*.rlo, application/x-ralo-catalog) to the running program for this user: a
// desktop entry and a shared-mime-info type under the user's data directory.

inline constexpr char kCatalogMimeType[] = "application/x-ralo-catalog";

// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
QString userDataDirectory();

// The program path as one argument of a desktop entry's Exec: in double quotes, with ", `, $ and the
// backslash escaped, when it holds a reserved character; every % doubled. The .desktop string escaping comes
// on top of this (desktopEntryText does it).
QString quoteExecArgument(const QString& path);
// A value in the .desktop file's own string escaping: \\, \n, \t, \r.
QString escapeDesktopValue(const QString& value);

// The desktop entry for a program at `programPath`, which opens the file given as its one argument.
QByteArray desktopEntryText(const QString& programPath);
// Why a program at `programPath` (the file system's bytes) cannot be started from a desktop entry, in
// Czech; empty when it can. A desktop entry is UTF-8, so a path that is not cannot be written into it;
// and GLib looks for the program under its Exec word before it turns %% back into %, so a path with a
// % in it is never found (GNOME hides such an entry).
QString programPathProblem(const QByteArray& programPath);
// The running program's path as the file system has it (/proc/self/exe), not as Qt decoded it.
QByteArray runningProgramPath();
// The shared-mime-info package: glob *.rlo, magic "RALO03" at offset 0, comment "Seznam kazet".
QByteArray mimeInfoXml();
// The program's icon, an SVG.
QByteArray programIconSvg();

// The entry's file name is the program's desktop file name and AppStream id.
inline constexpr char kDesktopEntryName[] = "cz.ralo.Ralo3.desktop";

struct AssociationFiles {
    QString desktopEntry; // <dataDir>/applications/cz.ralo.Ralo3.desktop
    QString mimePackage;  // <dataDir>/mime/packages/ralo3.xml
    QString icon;         // <dataDir>/icons/hicolor/scalable/apps/ralo3.svg, the entry's Icon
};
AssociationFiles associationFiles(const QString& dataDir);

// Writes the three files atomically under `dataDir`, then refreshes the MIME and desktop databases there
// when update-mime-database and update-desktop-database are installed. Returns why it failed, in Czech
// (the program path cannot stand in an entry, and then nothing is written; or a file and its system
// error), or an empty text when the files are written. The database tools' results are not looked at.
QString writeAssociation(const QString& dataDir, const QByteArray& programPath);

// The settings dialog's "Asociovat *.rlo": associates `programPath` (by default the running program)
// in the user's data directory and tells the user "OK" in a box titled "Asociace", or why it failed.
// Returns whether it succeeded.
bool associateCatalogFiles(QWidget* parent, const QByteArray& programPath = runningProgramPath());
