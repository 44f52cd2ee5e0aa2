// Reading and replacing whole files so that a file on disk is never left
// half written: the new content goes to a temporary file beside it, is
// flushed to the disk, and then takes the old file's place in one step.
#pragma once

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

// The same for text in memory.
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

// Writes a file's new content to a temporary file beside it and puts that
// in the file's place only once all of it is on the disk. Until Commit, and
// whenever anything fails, the file stays exactly as it was.
class SafeFileWriter {
public:
    // Fails (see IsOpen) when the file cannot be written; a read-only file
    // or folder counts as such, also for the superuser, and so does a link
    // that is not followed (see ResolveOwnLinks). The new file keeps the
    // old one's owner (where the user may set it), group and mode; when it
    // cannot keep the group, the save fails rather than lock the group out.
    // Temporary files that saves of ended processes left behind are
    // removed.
    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();  // what was not committed is discarded
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Buffered; a failure (disk full, input/output error) is remembered.
    void Write(std::string_view text);
    // True when the file now holds all that was written.
    bool Commit();

private:
    static constexpr size_t kBufferSize = 1 << 20;
    void Flush();

    void (*m_previousSignal)(int);
    std::string m_target;
    std::string m_dir;
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
    std::string m_buffer;
};

// Text-mode reading: CR LF becomes LF.
std::string FromCrLf(std::string_view text);
