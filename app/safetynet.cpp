#include "app/safetynet.h"

#include "app/filemessages.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class QtRecoveryTimer : public RecoveryTimer {
public:
    QtRecoveryTimer() { timer.setSingleShot(true); }
    void start(int milliseconds, std::function<void()> due) override {
        QObject::disconnect(&timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&timer, &QTimer::timeout, std::move(due));
        timer.start(milliseconds);
    }
    void stop() override { timer.stop(); }
    bool isActive() const override { return timer.isActive(); }

private:
    QTimer timer;
};

RecoveryTimerFactory& timerFactory() {
    static RecoveryTimerFactory factory;
    return factory;
}

QString decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A lock that holds while its program lives: only a dead holder's lock is stale, however old it is. A
// lock file that names no holder was left by a program killed while it made the file (Qt creates it, then
// writes it); it would never go stale on its own. What this can cost, when two programs start in the same
// instant, is the warning that the catalogue is open twice; the check before Save still holds.
std::unique_ptr<QLockFile> lockOrNull(const std::string& path, QLockFile::LockError* error = nullptr) {
    auto lock = std::make_unique<QLockFile>(decoded(path));
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    qint64 pid = 0;
    QString host, app;
    if (!locked && lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &app) &&
        QFileInfo(lock->fileName()).size() == 0 && QFile::remove(lock->fileName()))
        locked = lock->tryLock(0);
    if (error != nullptr)
        *error = lock->error();
    return locked ? std::move(lock) : nullptr;
}

std::string encoded(const CCatalog& catalog) {
    char* data = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&data, &size);
    if (memory == nullptr)
        return {};
    catalog.writeBinary(memory);
    std::fclose(memory);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

} // namespace

void setRecoveryTimerFactory(RecoveryTimerFactory factory) {
    timerFactory() = std::move(factory);
}

SafetyNet::SafetyNet(CCatalog* catalog) : catalog(catalog) {}

SafetyNet::~SafetyNet() {
    discardRecovery();
}

bool SafetyNet::attach(const FileStamp& stamp) {
    known = stamp;
    offered = stamp;
    const std::string now = canonicalPath(catalog->fileName.chars);
    if (attached && now == canonical)
        return false;
    // Another catalogue from now on: the changes of the old one are saved or given up.
    discardRecovery();
    releaseEntry();
    canonical = now;
    attached = true;
    elsewhere = !lockCatalogue();
    return elsewhere;
}

bool SafetyNet::lockCatalogue() {
    catalogueLock.reset();
    if (canonical.empty())
        return true;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return true;
    const std::string path =
        QFile::encodeName(folder).toStdString() + "/ralo-" + catalogueKey(canonical) + ".lock";
    QLockFile::LockError error = QLockFile::NoError;
    catalogueLock = lockOrNull(path, &error);
    // A lock that cannot be made (a full or read-only runtime folder) says nothing about other windows.
    return catalogueLock != nullptr || error != QLockFile::LockFailedError;
}

bool SafetyNet::changedOnDisk() const {
    return ::changedOnDisk(known, stampOf(catalog->fileName.chars));
}

bool SafetyNet::changeToOffer() {
    const FileStamp now = stampOf(catalog->fileName.chars);
    if (!::changedOnDisk(known, now) || now == offered)
        return false;
    offered = now;
    return true;
}

void SafetyNet::catalogueChanged(const std::function<void()>& due) {
    if (timer == nullptr)
        timer = timerFactory() ? timerFactory()() : std::make_unique<QtRecoveryTimer>();
    // Not restarted by later changes: a copy is never more than the delay behind.
    if (!timer->isActive())
        timer->start(kRecoveryDelayMs, due);
}

bool SafetyNet::recoveryPending() const {
    return timer != nullptr && timer->isActive();
}

int SafetyNet::takeEntry() {
    if (entryLock != nullptr)
        return 0;
    const std::string folder = recoveryFolder();
    if (folder.empty())
        return ENOENT;
    if (const int error = makeFolders(folder); error != 0)
        return error;
    const std::string key = folder + "/" + catalogueKey(canonical);
    for (int n = 1; n < 100; ++n) {
        const std::string base = n == 1 ? key : key + "-" + std::to_string(n);
        if (auto lock = lockOrNull(base + ".lock")) {
            entryLock = std::move(lock);
            entry = RecoveryEntry();
            entry.base = base;
            entry.originalPath = canonical;
            return 0;
        }
    }
    return EAGAIN;
}

void SafetyNet::releaseEntry() {
    entryLock.reset();
    entry = RecoveryEntry();
}

QString SafetyNet::writeRecovery() {
    if (timer != nullptr)
        timer->stop();
    const int error = takeEntry();
    const SaveResult written = error == 0 ? writeRecoveryCopy(entry, *catalog) : SaveResult::failure(error);
    if (written || recoveryFailureTold)
        return {};
    recoveryFailureTold = true;
    return recoveryFailedText(decoded(recoveryFolder()), written.error);
}

void SafetyNet::discardRecovery() {
    if (timer != nullptr)
        timer->stop();
    if (entryLock != nullptr)
        removeRecovery(entry);
}

std::optional<RecoveryEntry> SafetyNet::leftRecovery() {
    if (!attached)
        return std::nullopt;
    for (const RecoveryEntry& left : listRecovery(recoveryFolder())) {
        if (!left.hasCopy || left.originalPath != canonical || left.base == entry.base)
            continue;
        // A copy whose program still runs is that program's own.
        if (lockOrNull(left.lockPath()) != nullptr)
            return left;
    }
    return std::nullopt;
}

void SafetyNet::adopt(const RecoveryEntry& left) {
    auto lock = lockOrNull(left.lockPath());
    if (lock == nullptr)
        return;
    discardRecovery();
    entryLock = std::move(lock);
    entry = left;
    entry.originalPath = canonical;
}

void SafetyNet::drop(const RecoveryEntry& left) {
    if (auto lock = lockOrNull(left.lockPath()))
        removeRecovery(left);
}

QString SafetyNet::setAside(const RecoveryEntry& left) {
    // Another window may have taken the copy up since it was found: then it is theirs, not damage.
    const auto lock = lockOrNull(left.lockPath());
    if (lock == nullptr)
        return {};
    return decoded(setRecoveryAside(left));
}

QString SafetyNet::keepVersion() {
    const std::string name = canonicalPath(catalog->fileName.chars);
    if (name.empty())
        return {};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::string folder = versionFolderFor(name);
    const KeepResult kept =
        ::keepVersion(catalog->fileName.chars, folder, kVersionsKept, now, encoded(*catalog));
    if (kept.outcome != KeepOutcome::Failed || versionFailureTold)
        return {};
    versionFailureTold = true;
    return versionFailedText(decoded(folder.empty() ? versionsFolder() : folder), kept.error);
}

std::vector<VersionInfo> SafetyNet::versions() const {
    const std::string name = canonicalPath(catalog->fileName.chars);
    if (name.empty())
        return {};
    return listVersions(versionFolderFor(name), true);
}
