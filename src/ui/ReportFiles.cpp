/*
 * Reads the report's two templates and writes its page to a file. ReadTemplateFile fills the
 * WholeFileRead part of a TemplateRead from ReadWholeFile, then turns the bytes' CR LF into LF.
 * TemplateRefusal puts that part's problem into words. Both WriteReportFile overloads write
 * through a SafeFileWriter and keep the file only through Commit. The first turns each line feed
 * of a whole page into CR LF itself; the second lets the page writer send pieces already ending in
 * CR LF, with a long page's rows made on two threads.
 */
#include "ui/ReportFiles.h"

#include <new>
#include <thread>

#include "ui/RowPieces.h"

TemplateRead ReadTemplateFile(const char* name) {
    TemplateRead read;
    std::string bytes;
    // Only the base part is assigned from the read's result, so text stays empty until the next
    // line fills it.
    static_cast<WholeFileRead&>(read) = ReadWholeFile(
        name, bytes, {.limit = kTemplateLimit, .createMissing = true, .ownLinksOnly = true});
    read.text = FromCrLf(bytes);
    return read;
}

std::string TemplateRefusal(const WholeFileRead& read) {
    switch (read.problem) {
        case ReadProblem::NotAFile: return std::string(read.special) + ", not a regular file";
        case ReadProblem::TooLarge:
            // Shifting by 20 gives whole megabytes: 64 << 20 shifted back is 64.
            return "larger than " + std::to_string(kTemplateLimit >> 20) + " MB";
        case ReadProblem::OthersLink: return "another user's link, which Halvenor does not follow";
        case ReadProblem::None:
        // Neither has a refusal to name, so both fall through to the empty string below.
        case ReadProblem::CannotOpen: break;
    }
    return {};
}

bool WriteReportFile(const std::string& path, std::string_view page) {
    SafeFileWriter file(path);
    std::string_view rest = page;
    // Each pass writes the text up to a line feed, then CR LF, and drops both from rest. For
    // example, "a\nb" writes "a" and CR LF here, and "b" after the loop.
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        file.Write(rest.substr(0, end));
        file.Write("\r\n");
        rest.remove_prefix(end + 1);
    }
    // The text after the last line feed, which may be empty, gets no line end added.
    file.Write(rest);
    return file.Commit();
}

namespace {

// The rows made by two threads at once on a long page: of many rows, or of
// a megabyte of values. A thread costs more than it saves on a short page,
// and a second core may not be there.
RowsRunner RowsOnTwoThreads(const ReportPageWriter& page) {
    constexpr int kTwoThreadsFromRows = 2000;
    constexpr std::size_t kTwoThreadsFromBytes = std::size_t{1} << 20;
    // One row makes only one piece, so a megabyte of values needs at least two rows before it is
    // worth a thread.
    const bool isLong = page.RowCount() >= kTwoThreadsFromRows ||
                        (page.RowCount() > 1 && page.ValueBytesAtMost() >= kTwoThreadsFromBytes);
    const bool twoThreads = isLong && std::thread::hardware_concurrency() > 1;
    return [twoThreads](int count, int rowsPerPiece, const RowsMaker& makeRows,
                        const std::function<void(std::string_view)>& write) {
        WriteRowsInPieces(count, rowsPerPiece, makeRows, write, twoThreads);
    };
}

}  // namespace

bool WriteReportFile(const std::string& path, const ReportPageWriter& page,
                     const std::function<bool()>& stillWhole, const RowsRunner& madeRows,
                     const std::function<void()>& whileFlushed) {
    SafeFileWriter file(path);
    if (!file.IsOpen()) return false;
    try {
        page.WriteTo([&file](std::string_view piece) { file.Write(piece); }, ReportLineEnds::CrLf,
                     ReportPageWriter::kPiece, madeRows ? madeRows : RowsOnTwoThreads(page));
    } catch (const std::bad_alloc&) {
        return false;  // what was written is discarded with the writer
    }
    // This is checked only after every piece is written, so a source that changed meanwhile leaves
    // the old file in place.
    if (stillWhole && !stillWhole()) return false;
    return file.Commit(whileFlushed);
}
