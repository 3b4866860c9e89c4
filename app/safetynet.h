#pragma once

#include "model/catalog.h"
#include "model/filestamp.h"
#include "model/keptcopies.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

// One pending wake-up of the recovery copy. The program's own runs on a QTimer; the tests put a clock
// of their own in its place (setRecoveryTimerFactory), so that no test waits.
class RecoveryTimer {
public:
    virtual ~RecoveryTimer() = default;
    virtual void start(int milliseconds, std::function<void()> due) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};
using RecoveryTimerFactory = std::function<std::unique_ptr<RecoveryTimer>()>;
// An empty factory brings back the QTimer.
void setRecoveryTimerFactory(RecoveryTimerFactory factory);

// A recovery copy is written at most this long after the first change that is not in one yet.
inline constexpr int kRecoveryDelayMs = 30000;

// What one window keeps besides the catalogue file: the stamp of the file it loaded or saved, the lock
// that tells other running copies of the program that the file is open here, the recovery copy of the
// unsaved changes and the versions a Save replaces. The frame asks the user; this class keeps the files.
class SafetyNet {
public:
    explicit SafetyNet(CCatalog* catalog);
    // A clean end: the recovery copy and the locks go.
    ~SafetyNet();
    SafetyNet(const SafetyNet&) = delete;
    SafetyNet& operator=(const SafetyNet&) = delete;

    // The catalogue in memory is now what its file held (loaded) or holds (saved), as stamp says; takes
    // the lock of its name. stamp is taken before the load, so a write during it is noticed later. True
    // when the name is new here and another running copy of the program holds its lock.
    bool attach(const FileStamp& stamp);
    // Another running copy of the program held the catalogue's lock when it was attached.
    bool openElsewhere() const { return elsewhere; }
    // The file was written by someone else since it was attached.
    bool changedOnDisk() const;
    // For the window's activation: changed, and not offered since it changed last. Marks it offered.
    bool changeToOffer();

    // A change of the catalogue: the recovery copy is due within kRecoveryDelayMs. due runs then.
    void catalogueChanged(const std::function<void()>& due);
    bool recoveryPending() const;
    // Writes the recovery copy now. Empty or the message to show (once a run).
    QString writeRecovery();
    // The changes are saved or given up: the recovery copy goes.
    void discardRecovery();

    // A recovery copy that a program that has ended left for the catalogue now attached, the newest
    // first; none when there is none.
    std::optional<RecoveryEntry> leftRecovery();
    // The user took the copy: it becomes this window's own recovery copy.
    void adopt(const RecoveryEntry& left);
    // The user gave it up.
    void drop(const RecoveryEntry& left);
    // It cannot be read: moved where it is no longer offered. The path it went to, empty when it could not
    // be moved.
    QString setAside(const RecoveryEntry& left);

    // Before a Save replaces the catalogue's file: keeps it as a version. Empty or the message to show,
    // the first failure of a run only.
    QString keepVersion();
    // The versions of the attached catalogue, newest first.
    std::vector<VersionInfo> versions() const;

private:
    bool lockCatalogue();
    int takeEntry(); // 0 or the errno
    void releaseEntry();

    CCatalog* catalog;
    std::string canonical; // the attached catalogue's canonical path; empty for an unnamed one
    bool attached = false;
    FileStamp known;   // what the catalogue in memory was loaded from or saved to
    FileStamp offered; // what the window last offered to load again
    std::unique_ptr<QLockFile> catalogueLock;
    bool elsewhere = false;

    RecoveryEntry entry;
    std::unique_ptr<QLockFile> entryLock;
    std::unique_ptr<RecoveryTimer> timer;
    bool recoveryFailureTold = false;
    bool versionFailureTold = false;
};
