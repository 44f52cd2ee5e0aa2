// The system calls that the readers and the safe writer share: where a
// name's folder is, opening a file for reading so that neither the open
// nor a read can block, reading it piece by piece, and flushing a folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// Makes the names in the folder last through a crash.
void SyncDirectory(const std::string& dir);

inline constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// A file opened with O_NONBLOCK, once known to be regular, reads as any
// other: the flag only kept the open from waiting on a pipe. -1 (the file
// closed, *special set to what it is) when it is not regular.
int KeepIfRegular(int fd, const char** special);

// What stands at the name, when it is something other than a regular file
// or a folder: it is looked at before it is opened, since opening a device
// may itself do something.
const char* SpecialAt(const std::string& path);

// The open regular file, created empty when missing; -1 when that fails,
// the name is a folder, or (*special set) something else stands there.
int OpenOrCreateForReading(const std::string& path, const char** special);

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
