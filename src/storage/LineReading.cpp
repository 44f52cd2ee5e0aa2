// Reading a file, or text in memory, line by line as it comes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "storage/FileCalls.h"
#include "storage/FileMetadata.h"
#include "storage/SafeFile.h"
#include "storage/TextDecoding.h"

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
