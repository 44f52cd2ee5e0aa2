// Reading and replacing whole files so that a file on disk is never left
// half written: the new content goes to a temporary file beside it, is
// flushed to the disk, and then takes the old file's place in one step.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storage/FileKeeping.h"

// What stands at a name instead of a regular file, for a message: "a
// named pipe", "a device" or "a socket"; nullptr for a regular file or a
// folder (a folder is refused as a file that cannot be opened, as it always
// was). Nothing else is read or replaced: a pipe can block its reader for
// good, and a device such as /dev/zero never ends.
const char* SpecialFileKind(mode_t mode);

// Why ReadWholeFile read nothing.
enum class ReadProblem {
    None,
    CannotOpen,  // missing and not to be created, no permission, a folder, a read error
    NotAFile,    // a named pipe, a device or a socket (see SpecialFileKind)
    TooLarge,    // more bytes than the caller's limit
    OthersLink,  // a symbolic link of another user, not followed (see ResolveOwnLinks)
};

struct WholeFileRules {
    std::uint64_t limit = UINT64_MAX;  // a larger file is refused
    bool createMissing = true;         // made empty when missing, never at the end of a link
    bool ownLinksOnly = false;         // refuses a link of another user
};

struct WholeFileRead {
    ReadProblem problem = ReadProblem::None;
    const char* special = nullptr;  // NotAFile: what stands there (see SpecialFileKind)
};

// Reads the whole of a regular file, opened so that neither the open nor a
// read can block; content is empty unless the problem is None.
WholeFileRead ReadWholeFile(const std::string& path, std::string& content,
                            const WholeFileRules& rules = {});

// Reads the whole file, creating it empty when it does not exist.
// False when it can be neither read nor created, or is no regular file.
bool ReadOrCreateFile(const std::string& path, std::string& content);

// What reading a file as lines found besides the lines.
struct LineReadReport {
    FileIdentity identity;     // the file read, as it was when opened
    std::uint64_t bytes = 0;   // as stored, marks included
    bool undecodable = false;  // bytes that are not text in the file's encoding
    // A NUL byte in a line other than after the line's first "=": text
    // never holds one, a key=value line may only in its value.
    bool nulOutsideValue = false;
    // The digest of the bytes as stored (see ContentDigest), once all were
    // read.
    std::optional<std::uint64_t> digest;
    // What stands at the name instead of a regular file (see
    // SpecialFileKind): nothing was read.
    const char* special = nullptr;
};

// Hands each line of the file to onLine, without its line feed, reading
// the file piece by piece; a last line without a line feed counts too.
// A UTF-8 byte-order mark is dropped and UTF-16 read as text (see
// TextStreamDecoder). Creates the file empty when it does not exist. False
// when it can be neither read nor created, is no regular file, or reading
// fails part-way. The time it takes grows with the file's size alone,
// whatever its lines' lengths.
bool ReadOrCreateFileLines(const std::string& path,
                           const std::function<void(std::string_view line)>& onLine,
                           LineReadReport* report = nullptr);

// Reads the whole file into bytes, opened and created as
// ReadOrCreateFileLines opens it, with what stands there (special) and the
// file's identity in report. False as that would be; the lines are then
// read from bytes by ReadTextLines.
bool ReadOrCreateFileBytes(const std::string& path, std::string& bytes, LineReadReport* report);

// The same for text in memory. When the text is UTF-8, each line but the
// first is a view of text itself.
void ReadTextLines(std::string_view text, const std::function<void(std::string_view line)>& onLine,
                   LineReadReport* report = nullptr);

// The file a name leads to through symbolic links, following a link only
// when it belongs to this user or to the superuser: a link planted by
// another user in a shared folder must not aim a save at this user's
// files. False (and target the link refused) when a link is not followed.
bool ResolveOwnLinks(const std::string& path, std::string& target);

// write() until all is written; false on an error.
bool WriteAllTo(int fd, std::string_view content);
// Makes a new or renamed name in the file's folder last through a crash.
void SyncFolderOf(const std::string& path);

// Why a file was not replaced.
enum class SaveProblem {
    None,
    // The file or its folder cannot be written, or writing the new file
    // failed (a full disk, a file size limit).
    NotWritten,
    // A new file could not have the old one's owner, group, mode or
    // extended attributes, and no copy of the old one could be kept beside
    // it to rewrite it in place.
    NoCopyForRewrite,
    // Rewriting the file in place failed; it was put back as it was.
    RewriteUndone,
    // Rewriting the file in place failed, and it could not be put back:
    // it may be incomplete, and the copy kept before stays (KeptCopy).
    RewriteUnfinished,
};

// Writes a file's new content to a temporary file beside it and puts that
// in the file's place only once all of it is on the disk. Until Commit, and
// whenever anything fails, the file stays exactly as it was, but for a
// rewrite in place that could not be undone, which leaves a flushed copy.
//
// The new file takes the old one's place when it can have everything that
// says who may use it: owner, group, mode, ACL and other extended
// attributes. When it cannot (a group the user is not in, another user's
// file, an attribute the user may not set), or when the file has other
// names (hard links), the old file is rewritten in place instead, so that
// it stays the same file: a copy of it is kept beside it first and
// flushed, then its bytes are replaced and flushed, then the copy goes.
// Other names alone give way to the new file when no copy can be kept (a
// file the user may not read): they keep the old bytes.
class SafeFileWriter {
public:
    using StampNow = std::function<std::string()>;

    // Fails (see IsOpen) when the file cannot be written; a read-only file
    // or folder counts as such, also for the superuser, and so does a link
    // that is not followed (see ResolveOwnLinks). A new file has the
    // default mode. stamp names the copy a rewrite in place keeps (see
    // KeepBeforeRewrite); the local time by default. Temporary files that
    // saves of ended processes left behind are removed.
    explicit SafeFileWriter(const std::string& path, StampNow stamp = {});
    ~SafeFileWriter();  // what was not committed is discarded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Whether Commit rewrites the file in place rather than replace it.
    bool RewritesInPlace() const { return m_inPlace; }
    // Buffered; a failure (disk full, input/output error) is remembered.
    void Write(std::string_view text);
    // True when the file now holds all that was written. whileFlushed, when
    // given, runs on a thread of its own while the disk is waited for, as
    // letting go of what the content was made from.
    bool Commit(const std::function<void()>& whileFlushed = {});

    // After a Commit that failed: why, the system's error number where
    // one is known, and the copy a rewrite in place left.
    SaveProblem Problem() const { return m_problem; }
    int ErrorNumber() const { return m_error; }
    const std::string& KeptCopy() const { return m_keptCopy; }

private:
    static constexpr size_t kBufferSize = 1 << 20;
    // What is written goes to the disk in the background in pieces of this
    // size, each sent as soon as it is whole, so that the disk takes one
    // piece while the next is written and Commit's flush waits for the last
    // piece only. A multiple of the page size: no page is sent half written.
    static constexpr off_t kWriteBackPiece = off_t{1} << 20;
    void Flush();
    void WriteOut(std::string_view bytes);
    void StartWriteBack();
    enum class InPlace { Done, Failed, NoCopy };
    InPlace RewriteInPlace();

    void (*m_previousSignal)(int);
    StampNow m_stamp;
    std::string m_target;
    std::string m_dir;
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
    bool m_inPlace = false;
    bool m_mayRename = false;  // the new file has all the old one's metadata
    struct stat m_existing {};
    std::string m_buffer;
    off_t m_written = 0;        // bytes handed to the file so far
    off_t m_writeBackFrom = 0;  // the first byte not yet sent to the disk
    SaveProblem m_problem = SaveProblem::None;
    int m_error = 0;
    std::string m_keptCopy;
};

// Text-mode reading: CR LF becomes LF.
std::string FromCrLf(std::string_view text);
