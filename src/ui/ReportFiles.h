// The report's files in the working folder, for the List button and the
// command line alike: the two templates it is made from and the page it
// writes.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kPageTemplateFile[] = "ReportOutside.htm";
inline constexpr char kRowTemplateFile[] = "ReportInside.htm";
inline constexpr char kReportFile[] = "report.htm";

// Writes the page with each line feed made CR LF, whole or not at all: a
// failure leaves the old file. True when the file holds the page.
bool WriteReportFile(const std::string& path, std::string_view page);
