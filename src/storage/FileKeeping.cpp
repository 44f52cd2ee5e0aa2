#include "storage/FileKeeping.h"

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

// A copy made with O_EXCL, flushed; false (errno set) when it fails, and
// then no partial copy is left.
bool CopyTo(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EINVAL;
        return false;
    }
    const int out =
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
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
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) {
        unlink(to.c_str());
        errno = EIO;
    }
    return ok;
}

}  // namespace

std::string KeepBeside(const std::string& path, const std::string& stamp) {
    // A link the user may follow keeps its target; any other link is kept
    // as the link it is.
    std::string target;
    const bool follow = ResolveOwnLinks(path, target);
    for (int n = 1; n < 1000; ++n) {
        std::string name = path;
        name += '.';
        name += stamp;
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".bak";
        if (linkat(AT_FDCWD, follow ? target.c_str() : path.c_str(), AT_FDCWD, name.c_str(),
                   follow ? AT_SYMLINK_FOLLOW : 0) == 0) {
            SyncFolderOf(name);
            return name;
        }
        if (errno == EEXIST) continue;
        if (CopyTo(follow ? target : path, name)) {
            SyncFolderOf(name);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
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

}  // namespace

std::string RecoveryFilePath(const std::string& stamp, const std::string& fromFolder) {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    const std::string folder = base + "/halvenor/recovered";
    if (!MakeFolders(folder)) return {};
    // The folder's path, its slashes made dashes, tells where the list
    // belongs; a very long path keeps its end.
    std::string from;
    for (const char c : fromFolder) from += c == '/' ? '-' : c;
    while (!from.empty() && from.front() == '-') from.erase(0, 1);
    if (from.size() > 120) from.erase(0, from.size() - 120);
    if (from.empty()) from = "root";
    for (int n = 1; n < 1000; ++n) {
        std::string name = folder;
        name += '/';
        name += stamp;
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += '_';
        name += from;
        name += ".hv.dat";
        struct stat st {};
        if (lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}
