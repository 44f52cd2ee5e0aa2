/*
 * Path and descriptor helpers: finding the folder and base name of a slash path, flushing a
 * folder, writing a whole buffer, and opening hv.dat for reading without a pipe, device or socket
 * at the name blocking or acting. OpenOrCreateForReading first checks the name with stat, then
 * opens it non-blocking, and then lets KeepIfRegular check the open file and clear O_NONBLOCK.
 */
#include "storage/FileCalls.h"

#include <sys/stat.h>

#include "storage/SafeFile.h"

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "a/b" gives "a", "/x" gives "/", "x" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0 and the whole string is returned.
std::string BaseNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is left unflushed, and nothing reports it.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool WriteAllTo(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero counts as failure so that the loop cannot spin.
        if (n <= 0) return false;
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolderOf(const std::string& path) { SyncDirectory(DirectoryOf(path)); }

const char* SpecialFileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return nullptr;
}

int KeepIfRegular(int fd, const char** special) {
    struct stat st {};
    // If fstat fails, st stays zeroed and *special becomes nullptr.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *special = SpecialFileKind(st.st_mode);
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

const char* SpecialAt(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? SpecialFileKind(st.st_mode) : nullptr;
}

int OpenOrCreateForReading(const std::string& path, const char** special) {
    if ((*special = SpecialAt(path)) != nullptr) return -1;
    int fd = open(path.c_str(), kReadFlags | O_CREAT, 0666);
    // If the creating open fails, an existing file may still open without O_CREAT.
    if (fd < 0) fd = open(path.c_str(), kReadFlags);
    if (fd < 0) return -1;
    return KeepIfRegular(fd, special);
}
