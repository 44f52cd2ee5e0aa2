// A large regular file's bytes mapped into memory, read-only, rather than
// copied into a buffer: no copy and no pages to clear, which took a quarter
// of the command line's export.
//
// A mapped file that another program cuts short would end this one with
// SIGBUS when a page past its new end is touched. While a file is mapped,
// a handler of SIGBUS puts zeros in place of the pages gone, so that the
// reading goes on, and notes it: CutShort() then tells that what was made
// from the bytes is not the file, and the caller drops it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct LineReadReport;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first size bytes of the open file fd; false when the system
    // refuses, or when another file is mapped already, and the caller reads
    // the file instead.
    bool Map(int fd, std::size_t size);
    void Unmap();
    std::string_view Text() const { return {m_data, m_size}; }
    // The file was cut short while it was mapped.
    bool CutShort() const;

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

// Reads the file as ReadOrCreateFileBytes does, opened and created the same
// way, but maps a file of at least mapFrom bytes into mapped instead, where
// the system lets it, leaving bytes empty.
bool ReadOrMapFileBytes(const std::string& path, std::string& bytes, MappedFile& mapped,
                        std::size_t mapFrom, LineReadReport* report);
