#pragma once

#include "model/catalog.h"
#include "model/safefile.h"

#include <cstdint>
#include <string>
#include <vector>

// The copies the program keeps of a catalogue besides its file: recovery copies of unsaved changes and
// earlier versions that a Save replaced. Both are written with saveFile, so a killed program leaves
// either the old copy or the new one, never half of one.

// The XDG base folders, with the XDG Base Directory defaults when a variable is unset,
// empty or not an absolute path. Empty when HOME is unknown too.
std::string stateHome();
std::string dataHome();
std::string recoveryFolder(); // $XDG_STATE_HOME/Ralo/recovery
std::string versionsFolder(); // $XDG_DATA_HOME/Ralo/versions

// A file name for the copies of one catalogue: a readable part of its name and a hash of its canonical
// path, so that two catalogues of the same name in different folders keep apart. "bez-nazvu-..." for an
// unnamed catalogue.
std::string catalogueKey(const std::string& canonical);

// Makes path and its missing parents (new folders 0700). 0 or the errno.
int makeFolders(const std::string& path);

// A whole regular file's bytes. 0 or the errno (kErrorNotRegularFile for a FIFO and the like).
int readWholeFile(const char* path, std::string& bytes);

// A recovery entry is "<base>.rlo", the unsaved catalogue in the binary form, and "<base>.info", the
// catalogue it belongs to. The running program that owns it holds the lock "<base>.lock".
struct RecoveryEntry {
    std::string base;         // folder/key, with "-2", "-3" ... when one catalogue is open twice
    std::string originalPath; // the catalogue's canonical path; empty for an unnamed one
    bool hasCopy = false;
    std::int64_t savedAt = 0; // when the copy was written, seconds since the epoch

    std::string copyPath() const { return base + ".rlo"; }
    std::string infoPath() const { return base + ".info"; }
    std::string lockPath() const { return base + ".lock"; }
};

// The info first, then the copy: an entry never holds a copy without saying whose it is.
SaveResult writeRecoveryCopy(const RecoveryEntry& entry, const CCatalog& catalog);
// Every entry in folder whose info can be read, the newest copy first; entries without a copy last.
std::vector<RecoveryEntry> listRecovery(const std::string& folder);
void removeRecovery(const RecoveryEntry& entry);
// Moves an entry whose copy cannot be read into the folder "damaged" beside it, where it is no longer
// offered but stays for the user. The copy's new path, or empty when it could not be moved.
std::string setRecoveryAside(const RecoveryEntry& entry);

// Earlier versions: one folder per catalogue under versionsFolder(), one file per version, named by the
// moment it was kept (UTC, to the nanosecond), so that names sort by age. Each version file carries the
// modification time of the content it holds.
inline constexpr int kVersionsKept = 20;

std::string versionFolderFor(const std::string& canonical);

struct VersionInfo {
    std::string path;
    std::int64_t modifiedNs = 0; // when this content was saved as the catalogue
    LoadStatus status = LoadStatus::Ok;
    int cassettes = 0;
    int films = 0;
};
// The versions in folder, newest first. withContent loads each to count its cassettes and films.
std::vector<VersionInfo> listVersions(const std::string& folder, bool withContent);

enum class KeepOutcome {
    Kept,
    SameAsNewest,  // the newest version holds these bytes already
    Unchanged,     // the save writes these very bytes again
    NothingToKeep, // no regular file to replace yet
    Failed,        // error says why; the catalogue's own save goes on regardless
};
struct KeepResult {
    KeepOutcome outcome = KeepOutcome::NothingToKeep;
    int error = 0;
};
// Keeps the file at catalogPath, before a save replaces it with replacement, as the newest version in
// folder, and removes the oldest beyond limit. nowNs names the version.
KeepResult keepVersion(const char* catalogPath, const std::string& folder, int limit, std::int64_t nowNs,
                       const std::string& replacement);
