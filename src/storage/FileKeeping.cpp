#include "storage/FileKeeping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/FileMetadata.h"
#include "storage/SafeFile.h"

FileIdentity FileIdentity::Of(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    return id;
}

FileIdentity FileIdentity::OfPath(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return Of(st);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    if (!exists || !other.exists) return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;

std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// One word into a lane: for a given lane each word gives another result,
// and for a given word each lane does, so no change of one word is lost.
std::uint64_t Mix(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

// Each lane starts apart from the others.
ContentDigest::ContentDigest() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentDigest::AddStripe(const char* bytes) {
    for (std::size_t lane = 0; lane < m_lanes.size(); ++lane)
        m_lanes[lane] = Mix(m_lanes[lane], WordAt(bytes + lane * sizeof(std::uint64_t)));
}

void ContentDigest::Add(std::string_view bytes) {
    m_length += bytes.size();
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(kStripe - m_pendingSize, bytes.size());
        std::memcpy(m_pending.data() + m_pendingSize, bytes.data(), taken);
        m_pendingSize += taken;
        bytes.remove_prefix(taken);
        if (m_pendingSize < kStripe) return;
        AddStripe(m_pending.data());
        m_pendingSize = 0;
    }
    for (; bytes.size() >= kStripe; bytes.remove_prefix(kStripe)) AddStripe(bytes.data());
    std::memcpy(m_pending.data(), bytes.data(), bytes.size());
    m_pendingSize = bytes.size();
}

std::uint64_t ContentDigest::Value() const {
    std::uint64_t digest = std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) +
                           std::rotl(m_lanes[2], 12) + std::rotl(m_lanes[3], 18);
    digest += m_length;
    // The bytes after the last whole stripe, a word at a time; the last
    // word is filled up with zeros, which the length tells from bytes.
    std::array<char, kStripe> rest{};
    std::memcpy(rest.data(), m_pending.data(), m_pendingSize);
    for (std::size_t at = 0; at < m_pendingSize; at += sizeof(std::uint64_t)) {
        digest ^= Mix(0, WordAt(rest.data() + at));
        digest = std::rotl(digest, 27) * kPrime1 + kPrime4;
    }
    // Every bit of the result depends on every bit of the state.
    digest ^= digest >> 33;
    digest *= kPrime2;
    digest ^= digest >> 29;
    digest *= kPrime3;
    digest ^= digest >> 32;
    return digest;
}

std::optional<std::uint64_t> DigestOfFile(const std::string& path) {
    // Not blocking on a pipe put in the file's place, nor reading a device
    // that never ends.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    ContentDigest digest;
    std::vector<char> buffer(1 << 18);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        digest.Add(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    close(fd);
    if (!ok) return std::nullopt;
    return digest.Value();
}

std::string FileNameStamp(int year, int month, int day, int hour, int minute, int second) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d", year, month, day, hour,
                  minute, second);
    return text;
}

namespace {

// A copy made with O_EXCL and flushed, that opens the bytes to nobody the
// file kept them from: it has the file's owner, group, mode and extended
// attributes where they can be given, and is its maker's alone otherwise.
// False (errno set) when it fails, and then no partial copy is left.
bool CopyTo(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EINVAL;
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        close(in);
        errno = error;
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAllTo(out, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    if (ok && !CarryMetadata(from, st, out)) fchmod(out, 0600);
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) {
        unlink(to.c_str());
        errno = EIO;
    }
    return ok;
}

// What one try of a name found.
enum class NameTry { Free, Taken, Failed };

// The first of the names stem + ending, stem + "-2" + ending, stem + "-3"
// + ending... that tryName finds free; tryName may take the name as it
// tries it. Empty when a try fails, or when the first 999 are taken.
std::string FirstFreeName(std::string_view stem, std::string_view ending,
                          const std::function<NameTry(const std::string&)>& tryName) {
    for (int n = 1; n < 1000; ++n) {
        std::string name(stem);
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ending;
        switch (tryName(name)) {
            case NameTry::Free: return name;
            case NameTry::Taken: break;
            case NameTry::Failed: return {};
        }
    }
    return {};
}

// A name that another file has is taken; any other failure ends the search.
NameTry TakenOrFailed() { return errno == EEXIST ? NameTry::Taken : NameTry::Failed; }

constexpr std::string_view kKeptEnding = ".bak";
constexpr std::string_view kBeforeRewriteEnding = ".before-save.bak";

// Keeps the file under the first free name path.<stamp>[-n]<ending>.
// mayLink: a file the user may not read is kept as another name of it.
std::string KeepUnder(const std::string& path, const std::string& stamp, std::string_view ending,
                      bool mayLink) {
    // A link the user may follow keeps its target's bytes; any other link
    // is kept as the link it is, never read through.
    std::string target;
    const bool follow = ResolveOwnLinks(path, target);
    std::string kept = FirstFreeName(path + "." + stamp, ending, [&](const std::string& name) {
        // A copy rather than another name for the same file, which a later
        // rewrite in place, or a journal that goes on, would change too.
        bool made = follow ? CopyTo(target, name)
                           : linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), 0) == 0;
        if (!made && follow && mayLink && errno == EACCES)
            made = linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), 0) == 0;
        return made ? NameTry::Free : TakenOrFailed();
    });
    if (!kept.empty()) SyncFolderOf(kept);
    return kept;
}

}  // namespace

std::string KeepBeside(const std::string& path, const std::string& stamp) {
    return KeepUnder(path, stamp, kKeptEnding, true);
}

std::string KeepBeforeRewrite(const std::string& path, const std::string& stamp) {
    return KeepUnder(path, stamp, kBeforeRewriteEnding, false);
}

std::vector<std::string> CopiesBeforeRewrite(const std::string& path) {
    std::vector<std::string> found;
    const std::string folder = path.find('/') == std::string::npos
                                   ? std::string(".")
                                   : path.substr(0, path.find_last_of('/'));
    const std::string prefix = path.substr(path.find_last_of('/') + 1) + ".";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > prefix.size() + kBeforeRewriteEnding.size() && name.starts_with(prefix) &&
            name.ends_with(kBeforeRewriteEnding))
            found.push_back(folder == "." ? std::string(name) : folder + "/" + std::string(name));
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

std::string SettleCopyBeforeRewrite(const std::string& copy) {
    const std::string stem = copy.substr(0, copy.size() - kBeforeRewriteEnding.size());
    std::string kept = FirstFreeName(stem, kKeptEnding, [&copy](const std::string& name) {
        return link(copy.c_str(), name.c_str()) == 0 ? NameTry::Free : TakenOrFailed();
    });
    if (kept.empty()) return copy;
    unlink(copy.c_str());
    SyncFolderOf(kept);
    return kept;
}

bool FolderLock::Acquire(const std::string& folder) {
    Release();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}

void FolderLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
}

namespace {

bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder in a place others may write to is the user's only when it is a
// folder, not a link, of theirs that nobody else may enter: another user
// could otherwise have made it first to read or replace the list.
bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0077) == 0;
}

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// The recovery places in order, each made ready when it is tried; an
// empty folder when the place cannot be used.
std::vector<std::function<std::string()>> RecoveryPlaces() {
    return {
        [] {
            std::string base = AbsoluteEnv("XDG_DATA_HOME");
            if (base.empty() && !AbsoluteEnv("HOME").empty())
                base = AbsoluteEnv("HOME") + "/.local/share";
            const std::string folder = base + "/halvenor/recovered";
            return !base.empty() && MakeFolders(folder) ? folder : std::string();
        },
        [] {
            const std::string home = AbsoluteEnv("HOME");
            struct stat st {};
            if (home.empty() || stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return std::string();
            const std::string folder = home + "/halvenor-recovered";
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
            return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
        },
        [] {
            std::string base = AbsoluteEnv("TMPDIR");
            if (base.empty()) base = "/tmp";
            const std::string folder = base + "/halvenor-" + std::to_string(geteuid());
            return MakePrivateFolder(folder) ? folder : std::string();
        },
    };
}

// The first free name for the list in the folder; empty when there is none.
std::string RecoveryName(const std::string& folder, const std::string& stamp,
                         const std::string& fromFolder) {
    // The folder's path, its slashes made dashes, tells where the list
    // belongs; a very long path keeps its end.
    std::string from;
    for (const char c : fromFolder) from += c == '/' ? '-' : c;
    while (!from.empty() && from.front() == '-') from.erase(0, 1);
    if (from.size() > 120) from.erase(0, from.size() - 120);
    if (from.empty()) from = "root";
    return FirstFreeName(folder + "/" + stamp, "_" + from + ".hv.dat", [](const std::string& name) {
        struct stat st {};
        return lstat(name.c_str(), &st) != 0 && errno == ENOENT ? NameTry::Free : NameTry::Taken;
    });
}

}  // namespace

std::string KeepInRecoveryPlace(const std::function<bool(const std::string& path)>& write,
                                const std::string& stamp, const std::string& fromFolder,
                                std::string* tried) {
    tried->clear();
    for (const auto& place : RecoveryPlaces()) {
        const std::string folder = place();
        if (folder.empty()) continue;
        std::string name = RecoveryName(folder, stamp, fromFolder);
        if (name.empty()) continue;
        *tried = name;
        if (write(name)) return name;
    }
    return {};
}
