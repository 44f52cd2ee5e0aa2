// Reading a whole regular file at once.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "afx/LineBreaks.h"
#include "storage/FileCalls.h"
#include "storage/MappedFile.h"
#include "storage/SafeFile.h"

namespace {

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

// Opens the file as ReadOrCreateFileLines does and reads it into bytes, or,
// with mapped, maps it there when it holds at least mapFrom bytes.
bool ReadOrMapBytes(const std::string& path, std::string& bytes, LineReadReport* report,
                    MappedFile* mapped, std::size_t mapFrom) {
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
    if (mapped != nullptr && expected >= mapFrom && mapped->Map(fd, expected)) {
        close(fd);  // the mapping keeps the file
        return true;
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

}  // namespace

bool ReadOrCreateFileBytes(const std::string& path, std::string& bytes, LineReadReport* report) {
    return ReadOrMapBytes(path, bytes, report, nullptr, 0);
}

bool ReadOrMapFileBytes(const std::string& path, std::string& bytes, MappedFile& mapped,
                        std::size_t mapFrom, LineReadReport* report) {
    return ReadOrMapBytes(path, bytes, report, &mapped, mapFrom);
}

std::string FromCrLf(std::string_view text) {
    return ReplaceLineBreaks(text, LineBreaks::CrLfOnly, "\n");
}
