// Keeping what the user had: which file a load read, copies kept beside a
// file before it is replaced, the lock that tells two windows on one list
// apart, and the folder where a list that could not be saved goes.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which file a name stood for: the same device, inode, size and
// modification time mean nothing has replaced or changed it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    static FileIdentity Of(const struct stat& st);
    static FileIdentity OfPath(const std::string& path);  // follows links
    bool operator==(const FileIdentity& other) const;
};

// A digest of a file's bytes, fed in pieces cut anywhere: the same bytes
// give the same digest however they come. It tells a file rewritten in
// place, whose size and time are as before, from the one loaded: a change
// within one aligned 8-byte word always changes the digest, any other
// leaves it as it was by a chance of about one in 2^64. It is no defence
// against a file made on purpose to match. Four words are mixed at a time,
// each into a lane of its own, so that the load barely notices it.
class ContentDigest {
public:
    ContentDigest();
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    static constexpr std::size_t kStripe = 32;
    void AddStripe(const char* bytes);

    std::array<std::uint64_t, 4> m_lanes;
    std::array<char, kStripe> m_pending{};  // the start of a stripe that goes on in the next piece
    std::size_t m_pendingSize = 0;
    std::uint64_t m_length = 0;
};

// The digest of the file's bytes as they are now, through links as a load
// reads it; none when it cannot be read.
std::optional<std::uint64_t> DigestOfFile(const std::string& path);

// "2026-12-12T14-05-03": a moment as it can stand in a file name.
std::string FileNameStamp(int year, int month, int day, int hour, int minute, int second);

// Keeps the file as it is under a new name beside it, path + "." + stamp
// + ".bak" (with "-2", "-3"... before ".bak" when that name is taken);
// never replaces a file. The kept file is a flushed copy of the bytes the
// file holds now, which opens them to nobody the file did not; a file the
// user may write but not read is kept as another name of it, and a link
// that is not followed (see ResolveOwnLinks) as the link it is. Returns
// the name, or an empty string when nothing could be kept.
std::string KeepBeside(const std::string& path, const std::string& stamp);

// A copy, named path.<stamp>.before-save.bak: the one a save keeps
// while it rewrites the file in place. A save that ends removes it or says
// where it is; one that finds such copies (CopiesBeforeRewrite) was
// interrupted, and may give them the name of a file kept beside
// (SettleCopyBeforeRewrite, which returns that name, or the copy's own
// when it cannot be given).
std::string KeepBeforeRewrite(const std::string& path, const std::string& stamp);
std::vector<std::string> CopiesBeforeRewrite(const std::string& path);
std::string SettleCopyBeforeRewrite(const std::string& copy);

// An advisory lock on the folder that holds a list, held while one window
// works on it and released when it ends or the process does.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when another holds it; a folder that cannot be opened counts
    // as free.
    bool Acquire(const std::string& folder);
    void Release();

private:
    int m_fd = -1;
};

// Where a list goes that could not be saved in its own folder, the first
// of these places where it can be written whole:
// - the data folder: $XDG_DATA_HOME/halvenor/recovered (~/.local/share by
//   default), made when missing;
// - the home folder: ~/halvenor-recovered, made when missing;
// - the temporary folder: $TMPDIR (/tmp by default)/halvenor-<user id>, a
//   folder of the user's own that no one else may enter, made when missing
//   and refused when it is anything else.
// The file is named after the moment and the folder the list came from,
// and is not there before: write writes the list to the path it is given,
// true when it is all there. Returns the path written, or an empty one
// when no place took the list (tried then names the last file tried,
// empty when no place had a folder).
std::string KeepInRecoveryPlace(const std::function<bool(const std::string& path)>& write,
                                const std::string& stamp, const std::string& fromFolder,
                                std::string* tried);
