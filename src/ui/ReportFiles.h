// The report's files in the working folder, for the List button and the
// command line alike: the two templates it is made from and the page it
// writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "report/ReportPage.h"
#include "storage/SafeFile.h"

inline constexpr char kPageTemplateFile[] = "ReportOutside.htm";
inline constexpr char kRowTemplateFile[] = "ReportInside.htm";
inline constexpr char kReportFile[] = "report.htm";

// A template larger than this is refused: no page is made from one, and
// reading it could take all the memory there is.
inline constexpr std::uint64_t kTemplateLimit = std::uint64_t{64} << 20;

struct TemplateRead : WholeFileRead {
    std::string text;  // CR LF made LF
};

// A template as the report reads it: a regular file of at most
// kTemplateLimit bytes, opened so that it cannot block, through symbolic
// links of this user or the superuser only (as hv.dat is replaced), and
// created empty when it is missing, though never at the end of a link.
TemplateRead ReadTemplateFile(const char* name);

// Why a template was refused, to follow "it is": "a named pipe, not a
// regular file", "larger than 64 MB", "another user's link, which Halvenor
// does not follow". Empty when it was read, or could not be opened or
// created (which the report takes as an empty template).
std::string TemplateRefusal(const WholeFileRead& read);

// Writes the page with each line feed made CR LF, whole or not at all: a
// failure leaves the old file. True when the file holds the page.
bool WriteReportFile(const std::string& path, std::string_view page);

// The same for a page written as it is made: its pieces go to the new file
// as they come, so the page is never held whole.
// With stillWhole, the file is only kept when it says, once the page is
// written, that what the page was made from is still whole. With madeRows,
// the rows are its to hand on (ReportPageWriter::WriteTo); else a long
// page's rows are made on two threads at once. whileFlushed, once the page
// is written and found whole, runs on a thread of its own while the new
// file is flushed to the disk, which the processor only waits for.
bool WriteReportFile(const std::string& path, const ReportPageWriter& page,
                     const std::function<bool()>& stillWhole = {}, const RowsRunner& madeRows = {},
                     const std::function<void()>& whileFlushed = {});
