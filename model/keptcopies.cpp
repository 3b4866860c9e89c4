/*
 * Keeps copies of catalogues as plain files under the user's state and data folders, and finds
 * them again by listing those folders; there is no index beside them. A catalogue's path becomes a
 * key that names its files. Recovery entries pair a copy with an info file and are written,
 * listed, removed or set aside through their base path. Versions are files whose names sort by
 * time, and keepVersion has to run while the old catalogue is still on disk, because it reads the
 * bytes from there.
 */
#include "model/keptcopies.h"

#include "model/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kInfoHeader[] = "Ralo 3 recovery\n";
// Counted in bytes, not characters; catalogueKey may go a few bytes over to finish a UTF-8
// character.
constexpr size_t kReadableLength = 40;
// "2026-12-25_13-31-59.123456789.rlo"
constexpr size_t kVersionNameLength = 33;

// The fallback must start with a slash, as it is joined straight to HOME. An empty result means no
// usable folder, and the callers pass it on before adding their own part, so it cannot turn into a
// path at the root.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + fallback;
}

// The result becomes part of file and folder names on disk, so a change here would leave copies
// already stored under keys that are no longer looked up. The loop variable is unsigned so that
// bytes above 0x7F hash alike whether char is signed or not.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Empty content counts as written: fwrite then returns 0, which equals the size.
SaveResult saveBytes(const std::string& path, const std::string& bytes) {
    return saveFile(path.c_str(), [&bytes](FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

// A folder that cannot be opened gives the same empty list as an empty one. The names "." and ".."
// come along too, and the callers filter them out by ending or length.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Decides what counts as a version, and so also what keepVersion may delete: a file with another
// kind of name in the folder is neither listed nor pruned.
bool isVersionName(const std::string& name) {
    return name.size() == kVersionNameLength && endsWith(name, ".rlo") && name[0] >= '0' && name[0] <= '9';
}

// Every field is padded with zeros to a fixed width, so comparing names as text compares their
// times. For ns = 1500000000 the name is "1970-01-01_00-00-01.500000000.rlo", 33 characters, as
// isVersionName demands.
std::string versionName(std::int64_t ns) {
    const std::time_t seconds = std::time_t(ns / 1000000000);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d_%02d-%02d-%02d.%09lld.rlo", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<long long>(ns % 1000000000));
    return name;
}

// The moment a version name gives, -1 for a name that is none.
std::int64_t versionTime(const std::string& name) {
    std::tm utc{};
    long long ns = 0;
    if (std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d.%9lld", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ns) != 7)
        return -1;
    // Undoes the shifts of versionName: tm counts years from 1900 and months from 0, so 2026-12
    // becomes 126 and 11. timegm reads the fields as UTC, matching gmtime_r there.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::int64_t(::timegm(&utc)) * 1000000000 + ns;
}

// Version names, newest first.
std::vector<std::string> versionNames(const std::string& folder) {
    std::vector<std::string> names = namesIn(folder);
    names.erase(
        std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !isVersionName(n); }),
        names.end());
    // keepVersion relies on this order: it takes the front as the newest and deletes from the
    // back.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

} // namespace

std::string stateHome() {
    return baseFolder("XDG_STATE_HOME", "/.local/state");
}

std::string dataHome() {
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string recoveryFolder() {
    const std::string home = stateHome();
    return home.empty() ? home : home + "/Ralo/recovery";
}

std::string versionsFolder() {
    const std::string home = dataHome();
    return home.empty() ? home : home + "/Ralo/versions";
}

// "/data/Moje filmy.rlo" gives "Moje_filmy-" and 16 hex digits. The hash covers the whole path, so
// names that look alike after the replacements still get different keys in practice.
std::string catalogueKey(const std::string& canonical) {
    std::string name = canonical.substr(canonical.find_last_of('/') + 1);
    if (endsWith(name, ".rlo"))
        name.resize(name.size() - 4);
    // Letters, digits and a few marks stay; bytes beyond ASCII (UTF-8) stay whole characters.
    std::string readable;
    for (unsigned char c : name) {
        // Stops at the limit only before a byte that starts a character. UTF-8 continuation bytes
        // (10xxxxxx) pass, so a character begun at byte 40 is finished rather than cut in half.
        if (readable.size() >= kReadableLength && (c & 0xC0) != 0x80)
            break;
        const bool keep = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                          (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '.';
        readable += keep ? char(c) : '_';
    }
    // Guards against an empty or hidden name: a file called just ".rlo" gives "_", and ".abc"
    // gives "_.abc".
    if (canonical.empty() || readable.empty() || readable[0] == '.')
        readable = canonical.empty() ? std::string("bez-nazvu") : std::string("_").append(readable);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(canonical)));
    return readable + "-" + hash;
}

int makeFolders(const std::string& path) {
    if (path.empty())
        return ENOENT;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    // Parents are made first, by recursion that ends at the first folder that exists or at a path
    // directly under the root.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (const int error = makeFolders(path.substr(0, slash)); error != 0)
            return error;
    // EEXIST is no failure, as another process may have made the folder since the stat above.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int readWholeFile(const char* path, std::string& bytes) {
    bytes.clear();
    int error = 0;
    FILE* file = openRegularFile(path, error);
    if (file == nullptr)
        return error;
    char block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, n);
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart; EIO
    // stands in when errno is 0, so that a failed read never returns success. After an error,
    // bytes may hold the part read so far.
    error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    return error;
}

SaveResult writeRecoveryCopy(const RecoveryEntry& entry, const CCatalog& catalog) {
    const std::string folder = entry.base.substr(0, entry.base.find_last_of('/'));
    if (const int error = makeFolders(folder); error != 0)
        return SaveResult::failure(error);
    const std::string info = kInfoHeader + entry.originalPath;
    std::string onDisk;
    // The info is rewritten only when it is missing, unreadable or different, so repeated recovery
    // saves of one catalogue normally write just the copy. If the info cannot be written, no copy
    // is.
    if (readWholeFile(entry.infoPath().c_str(), onDisk) != 0 || onDisk != info)
        if (SaveResult written = saveBytes(entry.infoPath(), info); !written)
            return written;
    return saveFile(entry.copyPath().c_str(), [&catalog](FILE* file) { return catalog.writeBinary(file); });
}

std::vector<RecoveryEntry> listRecovery(const std::string& folder) {
    std::vector<RecoveryEntry> entries;
    for (const std::string& name : namesIn(folder)) {
        if (!endsWith(name, ".info"))
            continue;
        RecoveryEntry entry;
        entry.base = folder + "/" + name.substr(0, name.size() - 5);
        std::string info;
        if (readWholeFile(entry.infoPath().c_str(), info) != 0 || info.rfind(kInfoHeader, 0) != 0)
            continue;
        // sizeof counts the terminating zero of the header, hence the -1; everything after the
        // header is the path, which may be empty.
        entry.originalPath = info.substr(sizeof kInfoHeader - 1);
        struct stat copy {};
        entry.hasCopy = ::stat(entry.copyPath().c_str(), &copy) == 0;
        entry.savedAt = entry.hasCopy ? std::int64_t(copy.st_mtim.tv_sec) : 0;
        entries.push_back(entry);
    }
    // savedAt has whole seconds only, so ties are possible; the base path settles them and keeps
    // the order the same from call to call.
    std::sort(entries.begin(), entries.end(), [](const RecoveryEntry& a, const RecoveryEntry& b) {
        if (a.hasCopy != b.hasCopy)
            return a.hasCopy;
        if (a.savedAt != b.savedAt)
            return a.savedAt > b.savedAt;
        return a.base < b.base;
    });
    return entries;
}

void removeRecovery(const RecoveryEntry& entry) {
    // The copy goes first: an info without a copy is never offered.
    ::unlink(entry.copyPath().c_str());
    ::unlink(entry.infoPath().c_str());
}

std::string setRecoveryAside(const RecoveryEntry& entry) {
    const size_t slash = entry.base.find_last_of('/');
    const std::string aside = entry.base.substr(0, slash) + "/damaged";
    if (makeFolders(aside) != 0)
        return {};
    const std::string key = entry.base.substr(slash + 1);
    std::string target;
    // Tries key, key-2 and so on up to key-999. lstat does not follow links, so even a dangling
    // link counts as a name taken.
    for (int n = 1; target.empty() && n < 1000; ++n) {
        std::string name = aside + "/" + key;
        if (n > 1)
            name += "-" + std::to_string(n);
        struct stat info {};
        if (::lstat((name + ".rlo").c_str(), &info) != 0)
            target = name;
    }
    // Every name taken: the copy stays where it is rather than replace one set aside before.
    if (target.empty())
        return {};
    // The move of the copy decides the result; the info follows it, and a failure there is not
    // reported.
    if (::rename(entry.copyPath().c_str(), (target + ".rlo").c_str()) != 0)
        return {};
    ::rename(entry.infoPath().c_str(), (target + ".info").c_str());
    return target + ".rlo";
}

std::string versionFolderFor(const std::string& canonical) {
    const std::string folder = versionsFolder();
    return folder.empty() ? folder : folder + "/" + catalogueKey(canonical);
}

std::vector<VersionInfo> listVersions(const std::string& folder, bool withContent) {
    std::vector<VersionInfo> versions;
    for (const std::string& name : versionNames(folder)) {
        VersionInfo version;
        version.path = folder + "/" + name;
        struct stat info {};
        if (::stat(version.path.c_str(), &info) == 0)
            version.modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        // Without withContent, status stays Ok and the counts stay 0 whatever the file holds. With
        // it, a version that fails to load is still listed, carrying its status.
        if (withContent) {
            CCatalog catalog;
            catalog.fileName.assign(version.path.c_str());
            version.status = catalog.load().status;
            version.cassettes = catalog.cassettes.itemCount;
            version.films = catalog.totalFilmCount();
        }
        versions.push_back(version);
    }
    return versions;
}

// Settles the cases with nothing to store first, then writes the new version, and prunes last. A
// failure returns before the pruning, so a version that could not be written does not cost an
// older one.
KeepResult keepVersion(const char* catalogPath, const std::string& folder, int limit, std::int64_t nowNs,
                       const std::string& replacement) {
    struct stat original {};
    if (catalogPath == nullptr || ::stat(catalogPath, &original) != 0 || !S_ISREG(original.st_mode))
        return {KeepOutcome::NothingToKeep, 0};
    if (folder.empty())
        return {KeepOutcome::Failed, ENOENT};
    std::string bytes;
    if (const int error = readWholeFile(catalogPath, bytes); error != 0)
        return {KeepOutcome::Failed, error};
    if (bytes == replacement)
        return {KeepOutcome::Unchanged, 0};

    std::vector<std::string> names = versionNames(folder);
    std::string newest;
    KeepResult result{KeepOutcome::Kept, 0};
    // Only the newest version is compared, so content that returns after a different version is
    // kept again. A newest version that cannot be read counts as different.
    if (!names.empty() && readWholeFile((folder + "/" + names.front()).c_str(), newest) == 0 &&
        newest == bytes) {
        result.outcome = KeepOutcome::SameAsNewest;
    } else {
        if (const int error = makeFolders(folder); error != 0)
            return {KeepOutcome::Failed, error};
        // Two saves within the same nanosecond, or a clock set back, still get a name of their own that
        // sorts after the newest.
        if (!names.empty())
            nowNs = std::max(nowNs, versionTime(names.front()) + 1);
        const std::string name = versionName(nowNs);
        const std::string path = folder + "/" + name;
        if (const SaveResult saved = saveBytes(path, bytes); !saved)
            return {KeepOutcome::Failed, saved.error};
        // The times come from the stat at the top, before the file was read. listVersions reports
        // this modification time as modifiedNs, while the name holds the moment of keeping.
        const struct timespec times[2] = {original.st_atim, original.st_mtim};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        names.insert(names.begin(), name);
    }
    // The new name was put in front, so it counts towards the limit: with limit 20 and 21 names,
    // only index 20, the oldest, goes. A limit of 0 or less still keeps the newest. This also runs
    // when nothing new was stored because the newest matched, so a lowered limit takes effect then
    // too.
    for (size_t i = size_t(std::max(limit, 1)); i < names.size(); ++i)
        ::unlink((folder + "/" + names[i]).c_str());
    return result;
}
