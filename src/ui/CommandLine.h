// The program's command line, GNU style: the folder to work in, and the
// tasks that run without a window (the report, the CSV export and import)
// with what they print and their exit status. Nothing here needs a
// display, so the program runs these before the toolkit starts.
#pragma once

#include <cstdio>
#include <span>
#include <string>

struct CommandLine {
    enum class Task { Window, Help, Version, Report, ExportCsv, ImportCsv, Usage };
    Task task = Task::Window;
    std::string folder;      // the folder to work in; empty: the working folder
    std::string file;        // the CSV file of an export or an import
    std::string usageError;  // what is wrong, for Task::Usage
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string> args);

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs every task but Window: help, version and usage errors, and the
// report, export and import in their folder. The folder stays the working
// folder afterwards. Errors go to err, the help, the version, the import's
// summary and an export to "-" to out.
int RunCommandLineTask(const CommandLine& line, std::FILE* out, std::FILE* err);

// Makes folder the working folder; false, with a message on err, when it
// does not exist or is not a folder.
bool EnterFolder(const std::string& folder, std::FILE* err);
