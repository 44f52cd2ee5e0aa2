#include "ui/ReportFiles.h"

#include "storage/SafeFile.h"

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
