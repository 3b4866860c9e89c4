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
// The shared-mime-info package: glob *.rlo, magic "RALO03" at offset 0, comment "Seznam kazet".
QByteArray mimeInfoXml();
// The program's icon, an SVG.
QByteArray programIconSvg();

struct AssociationFiles {
    QString desktopEntry; // <dataDir>/applications/ralo3.desktop
    QString mimePackage;  // <dataDir>/mime/packages/ralo3.xml
    QString icon;         // <dataDir>/icons/hicolor/scalable/apps/ralo3.svg, the entry's Icon
};
AssociationFiles associationFiles(const QString& dataDir);

// Writes the three files atomically under `dataDir`, then refreshes the MIME and desktop databases there
// when update-mime-database and update-desktop-database are installed. False when a file could not be
// written; the database tools' results are not looked at.
bool writeAssociation(const QString& dataDir, const QString& programPath);

// The settings dialog's "Asociovat *.rlo": associates with the running program in the user's data
// directory and tells the user "OK" in a box titled "Asociace", whatever happened.
void associateCatalogFiles(QWidget* parent);
