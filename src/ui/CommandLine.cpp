/*
 * Turns the program's arguments into one task and runs it: help, version, a usage error, a report,
 * a CSV export or a CSV import, each returning kExitDone, kExitFailed or kExitUsage. A FILE is
 * made absolute before FOLDER is entered, so hv.dat and the templates are then found by their bare
 * names. The report and the export read hv.dat as rows without building the list; when its text is
 * in the written form, it is handed to WrittenFormReport or WrittenFormCsv, whose rows are used,
 * and otherwise the line reader's rows are. The import instead goes through DataFileKeeper: the
 * folder's lock, the load and its check, the added entries and the save.
 */
#include "ui/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include "ProductInfo.h"
#include "afx/SideThread.h"
#include "entries/CostTotal.h"
#include "report/ReportPage.h"
#include "storage/CsvExport.h"
#include "storage/CsvImport.h"
#include "storage/DataFileKeeper.h"
#include "storage/SafeFile.h"
#include "storage/WrittenFormCsv.h"
#include "ui/CsvColumns.h"
#include "ui/ReportFiles.h"
#include "ui/RowPieces.h"
#include "ui/Wording.h"
#include "ui/WrittenFormReport.h"

namespace {

// Starts each message Error writes, the version line and the hint after a usage error.
constexpr char kProgram[] = "halvenor";
// Told by the report and the export when entries.ChangedWhileRead() says so after their rows were
// made.
constexpr char kChangedWhileRead[] = "hv.dat was cut short by another program while it was read";

constexpr char kHelp[] =
    "Usage: halvenor [FOLDER]\n"
    "  or:  halvenor --report [FOLDER]\n"
    "  or:  halvenor --export-csv FILE [FOLDER]\n"
    "  or:  halvenor --import-csv FILE [FOLDER]\n"
    "Keep the list of things to arrange for one event in the file hv.dat of\n"
    "FOLDER, the working folder when none is given. Without an option, open\n"
    "the list in a window.\n"
    "\n"
    "      --report           write report.htm from the folder's templates\n"
    "                           ReportOutside.htm and ReportInside.htm\n"
    "      --export-csv FILE  write the list to FILE as CSV; with FILE -,\n"
    "                           to standard output\n"
    "      --import-csv FILE  add the rows of the CSV file FILE to the list\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "A relative FILE is taken from the folder the command runs in, not from\n"
    "FOLDER. Exit status: 0 when done, 1 when it failed, 2 for wrong usage.\n";

// A fresh CommandLine, so a folder or file parsed before the error is dropped; RunCommandLineTask
// prints the message and the --help hint.
CommandLine UsageError(std::string error) {
    CommandLine line;
    line.task = CommandLine::Task::Usage;
    line.usageError = std::move(error);
    return line;
}

// "2026-12-12T14-05-03" for now, local time, as the window stamps kept files.
std::string NowStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills local itself rather than a buffer shared between calls.
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: tm_year 126 and tm_mon 11 give 2026 and 12.
    return FileNameStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

void Error(std::FILE* err, const std::string& text) {
    std::fprintf(err, "%s: %s\n", kProgram, text.c_str());
}

// What a read of hv.dat found, on err. False when hv.dat could not be read
// whole: what was read is not the list.
bool ReadWhole(const DataFileRead& read, std::FILE* err) {
    // A non-null special names what hv.dat is instead of a file, and is told before whether the
    // read was whole.
    if (read.report.special != nullptr) {
        Error(err, std::string("hv.dat is ") + read.report.special + ", not a regular file");
        return false;
    }
    if (!read.TookAllIn()) {
        Error(err, "could not read all of hv.dat");
        return false;
    }
    // Lines passed over are only told: the list read without them is still used.
    if (read.linesPassedOver > 0)
        Error(err, "did not understand " + LineCount(read.linesPassedOver) +
                       " of hv.dat; the rest of the list is used");
    return true;
}

// The entries of hv.dat in the table's order, as the window would list
// them, read without building the list: the export and the report only
// read them. A folder without hv.dat has no entries and is left without
// one. False, with the reason on err, as ReadWhole says.
//
// With takeWritten, a file in the written form is handed to it instead
// (see ReadDataFileRows).
bool ReadEntries(DataFileRows& entries, std::FILE* err,
                 const WrittenFormTaker& takeWritten = nullptr) {
    struct stat st {};
    // Only a missing hv.dat counts as empty; any other failure of stat goes on to the read, which
    // then tells its own fault.
    if (stat(kDataFileName, &st) != 0 && errno == ENOENT) return true;
    return ReadWhole(ReadDataFileRows(kDataFileName, entries, takeWritten), err);
}

// A path as the user meant it before the working folder changes.
std::string FromStartFolder(const std::string& path) {
    // Empty, "-" (standard output) and absolute paths are kept as given; in /work, "out.csv"
    // becomes "/work/out.csv".
    if (path.empty() || path == "-" || path.front() == '/') return path;
    std::string absolute;
    if (char* cwd = getcwd(nullptr, 0)) {
        absolute = cwd;
        free(cwd);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    }
    // Without the working folder the path stays relative, and is then taken from FOLDER once it is
    // entered.
    if (absolute.empty()) return path;
    // A working folder of "/" already ends in a slash, so "a.csv" becomes "/a.csv", not "//a.csv".
    if (absolute.back() != '/') absolute += '/';
    return absolute + path;
}

// The total of the entries' costs; a long list's two halves are added up
// on two threads at once, their sums exact whatever the order.
CostTotal TotalOf(const DataFileRows& entries) {
    auto addUp = [&entries](int from, int to) {
        CostTotal total;
        // In the file's order, which is the bytes' own.
        for (int i = to - 1; i >= from; --i) total.Add(entries.Field(i, EntryColumn::Cost));
        return total;
    };
    // Two threads only from 65536 entries and at least two hardware threads: 100001 entries split
    // as [0, 50000) here and [50000, 100001) on the side thread.
    constexpr int kTwoThreadsFrom = 1 << 16;
    const int count = entries.Count();
    if (count < kTwoThreadsFrom || std::thread::hardware_concurrency() < 2) return addUp(0, count);
    CostTotal second;
    // second is written by the side thread and read only after the join.
    SideThread secondHalf([&] { second = addUp(count / 2, count); });
    CostTotal total = addUp(0, count / 2);
    secondHalf.join();
    total.Add(second);
    return total;
}

// Writes report.htm in the working folder from hv.dat and the two templates; kExitDone, or
// kExitFailed with the reason on err.
int WriteReport(std::FILE* err) {
    // The templates come first, so that a file in the written form is made
    // into rows as it is checked; a template that cannot be read is told
    // after hv.dat's own faults, as the read of hv.dat comes first.
    std::array<TemplateRead, 2> templates{ReadTemplateFile(kPageTemplateFile),
                                          ReadTemplateFile(kRowTemplateFile)};
    const bool templatesRead = std::all_of(templates.begin(), templates.end(), [](const auto& t) {
        return t.problem == ReadProblem::None;
    });
    // The row template goes to WrittenFormReport only when both templates were read; otherwise no
    // taker is passed, and the line reader's rows are used.
    WrittenFormReport written(templatesRead ? templates[1].text : std::string());
    const WrittenFormTaker takeWritten = [&written](std::string_view text) {
        return written.Make(text);
    };
    DataFileRows entries;
    if (!ReadEntries(entries, err, templatesRead ? takeWritten : nullptr)) return kExitFailed;
    // The page template is looked at first, and the first one not read ends the task.
    for (const auto& [name, found] :
         {std::pair{kPageTemplateFile, &templates[0]}, {kRowTemplateFile, &templates[1]}}) {
        if (found->problem != ReadProblem::None) {
            // An empty refusal leaves just "could not read" and the template's name.
            const std::string refused = TemplateRefusal(*found);
            Error(err, std::string("could not read ") + name +
                           (refused.empty() ? "" : ": it is " + refused));
            return kExitFailed;
        }
    }
    // Rows above zero mean the written form was made into rows: the count is theirs, and the row
    // callback hands empty views, as those rows are already made.
    const bool made = written.Rows() > 0;
    const ReportPageWriter html(
        {made ? written.Rows() : entries.Count(),
         [&entries, made](int i) { return made ? FieldViews{} : entries.Fields(i); },
         entries.ValueBytesAtMost(), entries.Bytes()},
        made ? written.Total() : TotalOf(entries), templates[0].text, templates[1].text);
    if (!html.FitsIn()) {
        Error(err, "could not build report.htm: it would take more than 1 GB");
        return kExitFailed;
    }
    // The check passed in lets a hv.dat cut short while read leave report.htm as it was, as the
    // message below then says.
    if (!WriteReportFile(
            kReportFile, html, [&entries] { return !entries.ChangedWhileRead(); },
            made ? written.MadeRows() : RowsRunner(),
            // Their memory goes while the disk is waited for, not as the
            // program ends.
            [&entries, &written] {
                written.Release();
                entries.Release();
            })) {
        // Which of the two faults is told rests on ChangedWhileRead alone, asked again after the
        // write failed.
        Error(err, entries.ChangedWhileRead()
                       ? kChangedWhileRead + std::string("; report.htm is unchanged")
                       : std::string("could not write report.htm"));
        return kExitFailed;
    }
    return kExitDone;
}

// The CSV of the rows to sink, in pieces of about a quarter of a megabyte;
// a long list's rows are made on two threads at once.
template <class Sink>
void WriteCsvRows(const DataFileRows& entries, Sink& sink) {
    // Pieces of 256 KB; the rows are made on two threads only from 1 MB of hv.dat and with two
    // hardware threads.
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    constexpr std::size_t kTwoThreadsFrom = std::size_t{1} << 20;
    const int count = entries.Count();
    const std::size_t bytes = entries.Bytes().size();
    // The head is written even when there are no rows.
    sink.Write(csv_detail::CsvHead());
    WriteRowsInPieces(
        count, RowsPerPiece(kPiece, count > 0 ? bytes / static_cast<std::size_t>(count) : 0),
        [&entries](int from, int to, std::string& out) {
            csv_detail::QuickRows rows(out, entries.Bytes());
            for (int index = from; index < to; ++index) rows.Append(entries.Fields(index));
        },
        [&sink](std::string_view piece) { sink.Write(piece); },
        bytes >= kTwoThreadsFrom && std::thread::hardware_concurrency() > 1);
}

// The CSV of a file in the written form, made as it was checked, or else
// of the rows the line reader read.
template <class Sink>
void WriteCsvOf(const WrittenFormCsv& written, const DataFileRows& entries, Sink& sink) {
    // Rows above zero only when Make took the text: a walk of the written form fails on a text
    // with no block.
    if (written.Rows() > 0)
        written.WriteTo(sink);
    else
        WriteCsvRows(entries, sink);
}

// file is the path to write, shown the name the user gave.
int ExportCsv(const std::string& file, const std::string& shown, std::FILE* out, std::FILE* err) {
    DataFileRows entries;
    WrittenFormCsv written;
    const WrittenFormTaker takeWritten = [&written](std::string_view text) {
        // The taker's answer is the count of rows made, zero when the text is in any other form.
        return written.Make(text) ? written.Rows() : 0;
    };
    if (!ReadEntries(entries, err, takeWritten)) return kExitFailed;
    // Standard output cannot be left unchanged, so the CSV is written first and a hv.dat cut short
    // while read is told afterwards as a failure.
    if (file == "-") {
        struct Stream {
            std::FILE* out;
            void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }
        } stream{out};
        WriteCsvOf(written, entries, stream);
        // fwrite's results are not looked at; ferror after fflush still tells whether any write to
        // out failed.
        if (std::fflush(out) != 0 || std::ferror(out) != 0) {
            Error(err, "could not write the CSV to standard output");
            return kExitFailed;
        }
        if (entries.ChangedWhileRead()) {
            Error(err, std::string(kChangedWhileRead) + "; the CSV written is not the list");
            return kExitFailed;
        }
        return kExitDone;
    }
    // Refused before anything is written, as the export would otherwise write over the file it
    // reads.
    if (IsTheDataFile(file)) {
        Error(err, "will not export over hv.dat itself: " + shown);
        return kExitFailed;
    }
    SafeFileWriter writer(file);
    WriteCsvOf(written, entries, writer);
    // Returning here, before Commit, is what the message means by shown being unchanged.
    if (entries.ChangedWhileRead()) {
        Error(err, std::string(kChangedWhileRead) + "; " + shown + " is unchanged");
        return kExitFailed;
    }
    // Their memory goes while the disk is waited for, not as the program
    // ends.
    if (!writer.Commit([&entries, &written] {
            written.Release();
            entries.Release();
        })) {
        Error(err, "could not write " + shown);
        return kExitFailed;
    }
    return kExitDone;
}

// Adds the rows of the CSV file to hv.dat, each save step as the window takes it; prints the
// import's summary on out.
int ImportCsv(const std::string& file, const std::string& shown, std::FILE* out, std::FILE* err) {
    const auto otherNames = EditorLabelNames();
    CsvRead csv = ReadCsvFile(file, otherNames);
    // A CSV that cannot be read fails before the folder is locked or hv.dat is read.
    if (!csv.ok) {
        Error(err, "cannot import " + shown + ": it is " + csv.error + "; the list is unchanged");
        return kExitFailed;
    }
    // As a window's save does: the folder's lock, the load checked, the
    // save that keeps a file changed on disk and the recovery folder.
    DataFileKeeper keeper;
    if (!keeper.LockFolder()) {
        Error(err,
              "hv.dat is open in a Halvenor window; close it, then import again. The list is "
              "unchanged");
        return kExitFailed;
    }
    EntryList list;
    // Each loaded entry goes to the front, so the last one loaded is listed first.
    const DataFileRead read =
        keeper.Load([&list](PackedEntry entry) { list.Insert(0, std::move(entry)); });
    std::string keptAs;
    // Made before CheckLoad, for the two outcomes that tell a load that was not whole.
    const std::string what =
        read.TookAllIn() ? "did not understand " + LineCount(read.linesPassedOver) + " of hv.dat"
                         : "could not read all of hv.dat";
    // A whole load, or one kept beside with a warning, goes on to the import; the two other
    // outcomes end it with nothing imported.
    switch (keeper.CheckLoad(read, NowStamp, &keptAs)) {
        case DataFileKeeper::LoadKept::Whole: break;
        case DataFileKeeper::LoadKept::KeptBeside:
            Error(err, what + "; it was kept unchanged as " + keptAs);
            break;
        case DataFileKeeper::LoadKept::LeftUnchanged:
            Error(err, what + " and could not keep a copy of it; nothing was imported");
            return kExitFailed;
        case DataFileKeeper::LoadKept::NotAFile:
            Error(err, std::string("hv.dat is ") + read.report.special +
                           ", not a regular file; nothing was imported");
            return kExitFailed;
    }
    // Duplicates are counted against the list as loaded, before any entry is added.
    CountDuplicates(list, csv.import);
    // With no entries to add hv.dat is not saved, yet the summary is still printed and the task is
    // done.
    if (!csv.import.entries.empty()) {
        AddImportedEntries(list, csv.import);
        const DataFileKeeper::Saved saved = keeper.Save(list, NowStamp);
        if (!saved.saved) {
            std::string recovery;
            // A failed save is a failure even when the list is kept in the recovery folder.
            if (keeper.KeepInRecovery(list, NowStamp, &recovery))
                Error(err,
                      "could not save hv.dat; the list with the import was kept in " + recovery);
            else
                Error(err, "could not save hv.dat, nor keep the list anywhere else");
            return kExitFailed;
        }
        // Another program's change during the import is only told; the import is still done.
        if (!saved.keptChanged.empty())
            Error(err,
                  "hv.dat was changed by another program during the import; that version "
                  "was kept as " +
                      saved.keptChanged);
    }
    std::fprintf(out, "%s\n", CsvImportSummary(csv.import, BaseName(shown)).c_str());
    return kExitDone;
}

}  // namespace

// The first task option sets the task, and any second one, even the same one, is a usage error.
CommandLine ParseCommandLine(std::span<const std::string> args) {
    CommandLine line;
    bool optionsEnded = false;
    bool folderGiven = false;
    auto setTask = [&line](CommandLine::Task task) {
        if (line.task != CommandLine::Task::Window) return false;
        line.task = task;
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" ends the options: "-- -- x" takes the second "--" as FOLDER and then
        // fails on "x" as an extra operand.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is an operand, taken as FOLDER.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            if (folderGiven) return UsageError("extra operand '" + arg + "'");
            line.folder = arg;
            folderGiven = true;
            continue;
        }
        // --help and --version end the parse: "--help --bogus" prints the help, but "--bogus
        // --help" is a usage error.
        if (arg == "--help") {
            line.task = CommandLine::Task::Help;
            return line;
        }
        if (arg == "--version") {
            line.task = CommandLine::Task::Version;
            return line;
        }
        if (arg == "--report") {
            if (!setTask(CommandLine::Task::Report))
                return UsageError("only one of --report, --export-csv and --import-csv");
            continue;
        }
        // The name ends at the first "=": "--export-csv=out.csv" gives the name "--export-csv" and
        // the file "out.csv", while "--report=x" is unrecognized, as --report is only matched
        // whole.
        const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
        const bool exportCsv = name == "--export-csv";
        if (exportCsv || name == "--import-csv") {
            if (!setTask(exportCsv ? CommandLine::Task::ExportCsv : CommandLine::Task::ImportCsv))
                return UsageError("only one of --report, --export-csv and --import-csv");
            if (name.size() < arg.size()) {
                line.file = arg.substr(name.size() + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the file even when it starts with '-':
                // "--export-csv -" writes to standard output.
                line.file = args[++i];
            } else {
                return UsageError("option '" + arg + "' requires an argument");
            }
            // "--export-csv=" reaches here with an empty file and is told the option needs a file
            // name.
            if (line.file.empty())
                return UsageError("option '" + std::string(name) + "' requires a file name");
            if (!exportCsv && line.file == "-")
                return UsageError("--import-csv reads a file, not standard input");
            continue;
        }
        return UsageError("unrecognized option '" + arg + "'");
    }
    return line;
}

// Makes folder the working folder; false, with the reason on err, when it cannot be looked at, is
// not a folder or cannot be entered.
bool EnterFolder(const std::string& folder, std::FILE* err) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        Error(err, "cannot work in " + folder + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        Error(err, "cannot work in " + folder + ": it is not a folder");
        return false;
    }
    if (chdir(folder.c_str()) != 0) {
        Error(err, "cannot work in " + folder + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

int RunCommandLineTask(const CommandLine& line, std::FILE* out, std::FILE* err) {
    // Tasks needing no folder end here; Window is no command-line task, so it is wrong usage here.
    switch (line.task) {
        case CommandLine::Task::Help: std::fputs(kHelp, out); return kExitDone;
        case CommandLine::Task::Version:
            std::fprintf(out, "%s %s\n", kProgram, kProductVersion);
            return kExitDone;
        case CommandLine::Task::Usage:
            Error(err, line.usageError);
            std::fprintf(err, "Try '%s --help' for more information.\n", kProgram);
            return kExitUsage;
        case CommandLine::Task::Window: return kExitUsage;
        default: break;
    }
    // file is what is opened, while line.file is the name messages show.
    const std::string file = FromStartFolder(line.file);
    // An empty folder leaves the working folder as it is.
    if (!line.folder.empty() && !EnterFolder(line.folder, err)) return kExitFailed;
    switch (line.task) {
        case CommandLine::Task::Report: return WriteReport(err);
        case CommandLine::Task::ExportCsv: return ExportCsv(file, line.file, out, err);
        case CommandLine::Task::ImportCsv: return ImportCsv(file, line.file, out, err);
        default: return kExitUsage;
    }
}
