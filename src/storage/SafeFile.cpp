#include "storage/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "afx/SideThread.h"
#include "storage/FileCalls.h"
#include "storage/FileMetadata.h"

namespace {

// Read-only means no write permission bit, for the superuser too, as well
// as anything the system itself refuses.
bool IsWritable(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

mode_t DefaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Removes the temporary files "." + name + ".XXXXXX" of this user in the
// folder that no process holds any more: each save holds a lock on its
// temporary file until it ends, and the system drops the lock of a process
// that has ended, however it ended.
void RemoveLeftTemporaries(const std::string& dir, const std::string& name,
                           const std::string& own) {
    const std::string prefix = "." + name + ".";
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view found = entry->d_name;
        if (found.size() != prefix.size() + 6 || !found.starts_with(prefix)) continue;
        const std::string path = dir + "/" + std::string(found);
        if (path == own) continue;
        struct stat named {};
        if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != geteuid())
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(folder);
}

std::string LocalStampNow() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return FileNameStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

// Writes the bytes of the open file from over those of the open file to,
// from the start of each, and ends to where they end; flushed. False
// (errno set) on an error.
bool WriteOver(int from, int to) {
    const off_t size = lseek(from, 0, SEEK_END);
    if (size < 0 || lseek(from, 0, SEEK_SET) != 0 || lseek(to, 0, SEEK_SET) != 0) return false;
    int writeError = 0;
    const bool read = ReadPieces(from, [to, &writeError](std::string_view piece) {
        if (writeError == 0 && !WriteAllTo(to, piece)) writeError = errno != 0 ? errno : EIO;
    });
    if (writeError != 0) {
        errno = writeError;
        return false;
    }
    return read && ftruncate(to, size) == 0 && fsync(to) == 0;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path, StampNow stamp)
    // A file size limit makes a write fail with an error instead of ending
    // the process, so the failure can be reported.
    : m_previousSignal(std::signal(SIGXFSZ, SIG_IGN)),
      m_stamp(stamp ? std::move(stamp) : StampNow(LocalStampNow)) {
    if (!ResolveOwnLinks(path, m_target)) return;
    struct stat existing {};
    const bool exists = stat(m_target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || !IsWritable(m_target, existing))) return;

    m_dir = DirectoryOf(m_target);
    struct stat dirStat {};
    if (stat(m_dir.c_str(), &dirStat) != 0 || !IsWritable(m_dir, dirStat)) return;

    std::string temp = m_dir + "/." + BaseNameOf(m_target) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return;
    m_fd = fd;
    m_temp = name.data();
    // Held until this save ends, so that no other save takes the file for
    // a leftover.
    flock(fd, LOCK_EX | LOCK_NB);
    if (exists) {
        m_mayRename = CarryMetadata(m_target, existing, fd);
        // Another name of the file would keep the old bytes after a rename.
        m_inPlace = !m_mayRename || existing.st_nlink > 1;
        m_existing = existing;
        // Only the bytes to write in place are kept here, for the user alone.
        if (!m_mayRename && fchmod(fd, 0600) != 0) m_failed = true;
    } else if (fchmod(fd, DefaultFileMode()) != 0) {
        m_failed = true;
    }
    RemoveLeftTemporaries(m_dir, BaseNameOf(m_target), m_temp);
    m_buffer.reserve(kBufferSize);
}

SafeFileWriter::~SafeFileWriter() {
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_temp.c_str());
    }
    std::signal(SIGXFSZ, m_previousSignal);
}

void SafeFileWriter::Write(std::string_view text) {
    if (m_fd < 0 || m_failed) return;
    if (m_buffer.size() + text.size() > kBufferSize) {
        Flush();
        if (text.size() >= kBufferSize) {
            WriteOut(text);
            return;
        }
    }
    m_buffer.append(text);
}

void SafeFileWriter::Flush() {
    WriteOut(m_buffer);
    m_buffer.clear();
}

// A long text is written up to each piece's end in turn, so that the
// pieces before go to the disk while the rest is written.
void SafeFileWriter::WriteOut(std::string_view bytes) {
    while (!bytes.empty() && !m_failed) {
        const auto toPieceEnd = static_cast<size_t>(kWriteBackPiece - m_written % kWriteBackPiece);
        const std::string_view part = bytes.substr(0, toPieceEnd);
        if (!WriteAllTo(m_fd, part)) {
            m_failed = true;
            m_error = errno;
            return;
        }
        m_written += static_cast<off_t>(part.size());
        bytes.remove_prefix(part.size());
        StartWriteBack();
    }
}

// Without it the whole file waits in memory for Commit's flush: at a
// million entries, about a second of the close spent after the last byte
// was written, and a third of a report's time at 100,000. Only a hint to
// the kernel: a failure shows at the flush.
void SafeFileWriter::StartWriteBack() {
    const off_t wholePieces = m_written - m_written % kWriteBackPiece;
    if (m_inPlace || wholePieces <= m_writeBackFrom) return;
    sync_file_range(m_fd, m_writeBackFrom, wholePieces - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
    m_writeBackFrom = wholePieces;
}

bool SafeFileWriter::Commit(const std::function<void()>& whileFlushed) {
    m_problem = SaveProblem::NotWritten;
    if (m_fd < 0) return false;
    Flush();
    SideThread aside;
    if (whileFlushed) aside = SideThread(whileFlushed);
    bool ok = !m_failed;
    if (ok && m_inPlace) {
        const InPlace rewrite = RewriteInPlace();
        ok = rewrite == InPlace::Done;
        // Only other names asked for it: they keep the old bytes, as a file
        // that cannot be read to copy always did.
        if (rewrite == InPlace::NoCopy && m_mayRename) {
            m_inPlace = false;
            ok = fsync(m_fd) == 0;
        }
    } else {
        ok = ok && fsync(m_fd) == 0;
    }
    ok = (close(m_fd) == 0) && ok;
    m_fd = -1;
    ok = ok && (m_inPlace || rename(m_temp.c_str(), m_target.c_str()) == 0);
    if (!ok || m_inPlace) unlink(m_temp.c_str());
    if (!ok) return false;
    SyncDirectory(m_dir);
    m_problem = SaveProblem::None;
    return true;
}

// The copy is on the disk, and named in its folder on the disk, before
// the first byte of the file changes: whatever happens then, one of the
// two holds the old bytes.
SafeFileWriter::InPlace SafeFileWriter::RewriteInPlace() {
    const std::string copy = KeepBeforeRewrite(m_target, m_stamp());
    if (copy.empty()) {
        m_error = errno;
        m_problem = SaveProblem::NoCopyForRewrite;
        return InPlace::NoCopy;
    }
    const int file = open(m_target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    // Still the file the save began with.
    if (file < 0 || fstat(file, &opened) != 0 || opened.st_ino != m_existing.st_ino ||
        opened.st_dev != m_existing.st_dev) {
        m_error = errno;
        if (file >= 0) close(file);
        unlink(copy.c_str());
        return InPlace::Failed;
    }
    if (WriteOver(m_fd, file)) {
        close(file);
        unlink(copy.c_str());
        return InPlace::Done;
    }
    m_error = errno;
    const int kept = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool putBack = kept >= 0 && WriteOver(kept, file);
    if (kept >= 0) close(kept);
    close(file);
    if (putBack) {
        unlink(copy.c_str());
        m_problem = SaveProblem::RewriteUndone;
    } else {
        m_keptCopy = copy;
        m_problem = SaveProblem::RewriteUnfinished;
    }
    return InPlace::Failed;
}
