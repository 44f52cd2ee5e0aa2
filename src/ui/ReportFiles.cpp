#include "ui/ReportFiles.h"

#include <new>

TemplateRead ReadTemplateFile(const char* name) {
    TemplateRead read;
    std::string bytes;
    static_cast<WholeFileRead&>(read) = ReadWholeFile(
        name, bytes, {.limit = kTemplateLimit, .createMissing = true, .ownLinksOnly = true});
    read.text = FromCrLf(bytes);
    return read;
}

std::string TemplateRefusal(const WholeFileRead& read) {
    switch (read.problem) {
        case ReadProblem::NotAFile: return std::string(read.special) + ", not a regular file";
        case ReadProblem::TooLarge:
            return "larger than " + std::to_string(kTemplateLimit >> 20) + " MB";
        case ReadProblem::OthersLink: return "another user's link, which Halvenor does not follow";
        case ReadProblem::None:
        case ReadProblem::CannotOpen: break;
    }
    return {};
}

bool WriteReportFile(const std::string& path, std::string_view page) {
    SafeFileWriter file(path);
    std::string_view rest = page;
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        file.Write(rest.substr(0, end));
        file.Write("\r\n");
        rest.remove_prefix(end + 1);
    }
    file.Write(rest);
    return file.Commit();
}

bool WriteReportFile(const std::string& path, const ReportPageWriter& page) {
    SafeFileWriter file(path);
    if (!file.IsOpen()) return false;
    try {
        page.WriteTo([&file](std::string_view piece) { file.Write(piece); }, ReportLineEnds::CrLf);
    } catch (const std::bad_alloc&) {
        return false;  // what was written is discarded with the writer
    }
    return file.Commit();
}
