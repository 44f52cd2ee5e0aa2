// Keeping what the user had: which file a load read, copies kept beside a
// file before it is replaced, the lock that tells two windows on one list
// apart, and the folder where a list that could not be saved goes.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// never replaces a file. The kept file holds exactly the bytes the file
// holds now: it is another name for the same file where the system allows
// that, a copy otherwise. Returns the name, or an empty string when
// nothing could be kept.
std::string KeepBeside(const std::string& path, const std::string& stamp);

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

// Where a list goes that could not be saved in its own folder:
// $XDG_DATA_HOME/halvenor/recovered (~/.local/share by default), created
// when missing; the file is named after the moment and the folder the list
// came from, and is not there yet. Empty when there is no such folder.
std::string RecoveryFilePath(const std::string& stamp, const std::string& fromFolder);
