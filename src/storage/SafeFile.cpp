#include "storage/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "afx/LineBreaks.h"
#include "storage/FileMetadata.h"
#include "storage/TextDecoding.h"

namespace {

// Read-only means no write permission bit, for the superuser too, as well
// as anything the system itself refuses.
bool IsWritable(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

mode_t DefaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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

}  // namespace

bool WriteAllTo(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolderOf(const std::string& path) { SyncDirectory(DirectoryOf(path)); }

bool ResolveOwnLinks(const std::string& path, std::string& target) {
    target = path;
    // As many links as the system follows in one name.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (st.st_uid != geteuid() && st.st_uid != 0) return false;
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        const ssize_t n = readlink(target.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) return false;
        const std::string to(text.data(), static_cast<size_t>(n));
        if (to.front() == '/') {
            target = to;
        } else {
            target = DirectoryOf(target);
            target += '/';
            target += to;
        }
    }
    return false;
}

const char* SpecialFileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return nullptr;
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// A file opened with O_NONBLOCK, once known to be regular, reads as any
// other: the flag only kept the open from waiting on a pipe.
int KeepIfRegular(int fd, const char** special) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *special = SpecialFileKind(st.st_mode);
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// What stands at the name, when it is something other than a regular file
// or a folder: it is looked at before it is opened, since opening a device
// may itself do something.
const char* SpecialAt(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? SpecialFileKind(st.st_mode) : nullptr;
}

// The open regular file, created empty when missing; -1 when that fails,
// the name is a folder, or (*special set) something else stands there.
int OpenOrCreateForReading(const std::string& path, const char** special) {
    if ((*special = SpecialAt(path)) != nullptr) return -1;
    int fd = open(path.c_str(), kReadFlags | O_CREAT, 0666);
    if (fd < 0) fd = open(path.c_str(), kReadFlags);
    if (fd < 0) return -1;
    return KeepIfRegular(fd, special);
}

// Reads pieces of the file into buffer until the end; false on an error.
template <class OnPiece>
bool ReadPieces(int fd, OnPiece&& onPiece) {
    std::vector<char> buffer(1 << 18);
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        onPiece(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
}

// Reads the rest of the file into content, up to limit bytes in all;
// false on an error, or (tooLarge set) when the file holds more.
bool ReadUpTo(int fd, std::uint64_t limit, std::string& content, bool& tooLarge) {
    const bool ok = ReadPieces(fd, [&](std::string_view piece) {
        if (tooLarge || piece.size() > limit - content.size())
            tooLarge = true;
        else
            content.append(piece);
    });
    return ok && !tooLarge;
}

}  // namespace

WholeFileRead ReadWholeFile(const std::string& path, std::string& content,
                            const WholeFileRules& rules) {
    content.clear();
    WholeFileRead result;
    std::string target = path;
    if (rules.ownLinksOnly && !ResolveOwnLinks(path, target)) {
        result.problem = ReadProblem::OthersLink;
        return result;
    }
    if ((result.special = SpecialAt(target)) != nullptr) {
        result.problem = ReadProblem::NotAFile;
        return result;
    }
    // The links were followed above: one put in the name's place since
    // then is not.
    int fd = open(target.c_str(), kReadFlags | (rules.ownLinksOnly ? O_NOFOLLOW : 0));
    // A missing file is made under its own name only: O_EXCL refuses any
    // name that exists, a link that leads nowhere too, so nothing is ever
    // made at a link's end.
    if (fd < 0 && errno == ENOENT && rules.createMissing && target == path)
        fd = open(path.c_str(), kReadFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd >= 0) fd = KeepIfRegular(fd, &result.special);
    if (fd < 0) {
        result.problem =
            result.special != nullptr ? ReadProblem::NotAFile : ReadProblem::CannotOpen;
        return result;
    }
    struct stat st {};
    bool tooLarge = fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > rules.limit;
    bool ok = false;
    if (!tooLarge) {
        content.reserve(static_cast<size_t>(st.st_size));
        ok = ReadUpTo(fd, rules.limit, content, tooLarge);
    }
    close(fd);
    if (!ok) {
        content.clear();
        result.problem = tooLarge ? ReadProblem::TooLarge : ReadProblem::CannotOpen;
    }
    return result;
}

bool ReadOrCreateFile(const std::string& path, std::string& content) {
    return ReadWholeFile(path, content).problem == ReadProblem::None;
}

namespace {

// Splits text into lines as it comes, piece by piece, decoding it first
// (see TextStreamDecoder) and noting what is not text.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(std::string_view line)>& onLine)
        : m_onLine(onLine) {}

    void Feed(std::string_view bytes) {
        m_bytes += bytes.size();
        m_digest.Add(bytes);
        Split(m_decoder.Decode(bytes));
    }
    void Finish() {
        Split(m_decoder.Finish());
        if (!m_partial.empty()) m_onLine(m_partial);
        m_partial.clear();
    }
    // read whole: every byte was fed, so the digest is the file's.
    void Report(LineReadReport& report, bool readWhole) const {
        report.bytes = m_bytes;
        report.undecodable = m_decoder.HadUndecodable();
        report.nulOutsideValue = m_nulOutsideValue;
        if (readWhole) report.digest = m_digest.Value();
    }

private:
    // Notes a NUL byte that stands in a line before the line's first "=".
    // Each byte is looked at once: a line that goes on in the next piece is
    // remembered by whether its "=" has come yet, never read again, so a
    // file of one endless line costs no more than one of many.
    void CheckNuls(std::string_view piece) {
        // Text has no NUL bytes: a piece without any only says whether its
        // last line has had its "=".
        if (piece.empty() || std::memchr(piece.data(), 0, piece.size()) == nullptr) {
            const size_t lastBreak = piece.rfind('\n');
            if (lastBreak != std::string_view::npos) {
                m_lineHasEquals = false;
                piece.remove_prefix(lastBreak + 1);
            }
            if (!m_lineHasEquals) m_lineHasEquals = piece.find('=') != std::string_view::npos;
            return;
        }
        for (;;) {
            const size_t end = piece.find('\n');
            if (!m_lineHasEquals) {
                const std::string_view line = piece.substr(0, end);
                const size_t equals = line.find('=');
                if (line.substr(0, equals).find('\0') != std::string_view::npos)
                    m_nulOutsideValue = true;
                m_lineHasEquals = equals != std::string_view::npos;
            }
            if (end == std::string_view::npos) return;
            m_lineHasEquals = false;
            piece.remove_prefix(end + 1);
        }
    }

    void Split(std::string_view piece) {
        CheckNuls(piece);
        for (size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
            if (m_partial.empty()) {
                m_onLine(piece.substr(0, end));
            } else {
                m_partial.append(piece.substr(0, end));
                m_onLine(m_partial);
                m_partial.clear();
            }
            piece.remove_prefix(end + 1);
        }
        m_partial.append(piece);
    }

    const std::function<void(std::string_view line)>& m_onLine;
    TextStreamDecoder m_decoder;
    ContentDigest m_digest;
    std::string m_partial;  // a line that goes on in the next piece
    std::uint64_t m_bytes = 0;
    bool m_lineHasEquals = false;  // the line that goes on has had its "=" already
    bool m_nulOutsideValue = false;
};

}  // namespace

bool ReadOrCreateFileLines(const std::string& path,
                           const std::function<void(std::string_view line)>& onLine,
                           LineReadReport* report) {
    const char* special = nullptr;
    const int fd = OpenOrCreateForReading(path, &special);
    if (fd < 0) {
        if (report != nullptr) report->special = special;
        return false;
    }
    if (report != nullptr) {
        struct stat st {};
        if (fstat(fd, &st) == 0) report->identity = FileIdentity::Of(st);
    }
    LineSplitter lines(onLine);
    const bool ok = ReadPieces(fd, [&lines](std::string_view piece) { lines.Feed(piece); });
    close(fd);
    if (ok) lines.Finish();
    if (report != nullptr) lines.Report(*report, ok);
    return ok;
}

bool ReadOrCreateFileBytes(const std::string& path, std::string& bytes, LineReadReport* report) {
    bytes.clear();
    const char* special = nullptr;
    const int fd = OpenOrCreateForReading(path, &special);
    if (fd < 0) {
        if (report != nullptr) report->special = special;
        return false;
    }
    struct stat st {};
    std::size_t expected = 0;
    if (fstat(fd, &st) == 0) {
        if (report != nullptr) report->identity = FileIdentity::Of(st);
        expected = static_cast<std::size_t>(st.st_size);
    }
    // Straight into bytes, with room for one more byte than expected, so
    // that the end is seen by the first read that returns nothing.
    bytes.resize(expected + 1);
    std::size_t filled = 0;
    bool ok = true;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.resize(ok ? filled : 0);
    return ok;
}

void ReadTextLines(std::string_view text, const std::function<void(std::string_view line)>& onLine,
                   LineReadReport* report) {
    LineSplitter lines(onLine);
    // The decoder copies the piece that tells it the file's form, which the
    // first three bytes do: the rest of a UTF-8 text then passes through
    // as it is, and each of its lines, but the first, is a view of text.
    const std::size_t start = std::min<std::size_t>(text.size(), 3);
    lines.Feed(text.substr(0, start));
    lines.Feed(text.substr(start));
    lines.Finish();
    if (report != nullptr) lines.Report(*report, true);
}

namespace {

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

void SafeFileWriter::WriteOut(std::string_view bytes) {
    if (m_failed) return;
    if (!WriteAllTo(m_fd, bytes)) {
        m_failed = true;
        m_error = errno;
        return;
    }
    m_written += static_cast<off_t>(bytes.size());
    StartWriteBack();
}

// Without it the whole file waits in memory for Commit's flush: at a
// million entries, about a second of the close spent after the last byte
// was written. Only a hint to the kernel: a failure shows at the flush.
void SafeFileWriter::StartWriteBack() {
    if (m_inPlace || m_written - m_writeBackFrom < kWriteBackPiece) return;
    sync_file_range(m_fd, m_writeBackFrom, m_written - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
    m_writeBackFrom = m_written;
}

bool SafeFileWriter::Commit() {
    m_problem = SaveProblem::NotWritten;
    if (m_fd < 0) return false;
    Flush();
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

std::string FromCrLf(std::string_view text) {
    return ReplaceLineBreaks(text, LineBreaks::CrLfOnly, "\n");
}
