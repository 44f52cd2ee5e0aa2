// Times the core on a large generated list, with no dialog: the data file's
// load and save, the header-click sort, the report, the find and the
// journal's share of each change, and prints
// the figures beside reference programs and the targets; and the load of
// files of NUL bytes of growing size, whose time must grow with the size
// alone.
//
//   halvenor_bench [--rows N] [--runs N] [--dir FOLDER]
//
// Each figure is the median of the runs. The program works in a fresh
// folder inside FOLDER (default: the system's temporary folder), which it
// removes at the end; put FOLDER on the disk the program's users have, as
// the save's flush to the disk depends on it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "GeneratedTable.h"
#include "entries/CostTotal.h"
#include "entries/EntryFields.h"
#include "entries/EntryFind.h"
#include "report/ReportPage.h"
#include "sort/ColumnSort.h"
#include "storage/ChangeJournal.h"
#include "storage/CsvExport.h"
#include "storage/CsvImport.h"
#include "storage/DataFileKeeper.h"
#include "storage/SafeFile.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a program with its output to /dev/null; its wall time in seconds,
// or a negative value when it could not run or failed.
double TimeProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The save's file work without the flushes: temporary file, write, close,
// rename - what SafeFileWriter does, less its two fsync calls.
bool ReplaceWithoutFlush(const std::string& path, const std::string& bytes) {
    std::string temp = "." + path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t n = write(fd, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<size_t>(n));
    }
    const bool ok = close(fd) == 0 && rest.empty();
    return ok && rename(temp.c_str(), path.c_str()) == 0;
}

std::string FileSystemOf(const fs::path& folder) {
    struct statfs st {};
    if (statfs(folder.c_str(), &st) != 0) return "unknown";
    switch (static_cast<unsigned long>(st.f_type)) {
        case 0x01021994UL: return "tmpfs (memory)";
        case 0xEF53UL: return "ext2/3/4";
        case 0x9123683EUL: return "btrfs";
        case 0x58465342UL: return "xfs";
        case 0x794C7630UL: return "overlayfs";
        default: {
            char hex[32];
            std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(st.f_type));
            return hex;
        }
    }
}

// The entries of hv.dat, each put at the top as the program loads them,
// with the running total the report needs.
struct LoadedList {
    EntryList entries;
    CostTotal total;
    LoadedList() { entries.AddObserver(&total); }
    ~LoadedList() { entries.RemoveObserver(&total); }
    LoadedList(const LoadedList&) = delete;
    LoadedList& operator=(const LoadedList&) = delete;
};

void Load(LoadedList& list) {
    ReadDataFile(kDataFileName, [&list](Entry entry) { list.entries.Insert(0, std::move(entry)); });
}

// A header click: the order, then the entries moved into it.
void SortBy(EntryList& entries, int column) {
    entries.Reorder(OrderByColumn(entries, column).order);
}

// What List does: the page from the templates, written whole.
bool WriteReport(const LoadedList& list) {
    std::string page;
    std::string row;
    ReadOrCreateFile("ReportOutside.htm", page);
    ReadOrCreateFile("ReportInside.htm", row);
    const auto html = BuildReportPage(list.entries, list.total, FromCrLf(page), FromCrLf(row));
    if (!html) return false;
    SafeFileWriter file("report.htm");
    file.Write(*html);
    return file.Commit();
}

// What the export does: the CSV written whole beside the list.
bool WriteCsvFile(const EntryList& entries) {
    SafeFileWriter file("export.csv");
    WriteCsv(entries, file);
    return file.Commit();
}

// How many entries a find shows, looked for among every entry.
int CountFound(const EntryList& entries, const std::string& text) {
    const EntryFind find(text);
    int found = 0;
    for (int i = 0; i < entries.Count(); ++i) found += find.Matches(entries.Fields(i)) ? 1 : 0;
    return found;
}

struct Figure {
    std::string name;
    double seconds;
    std::string reference;  // what it is compared with, and the target
    double limit;           // target in seconds; negative when there is none
};

void Print(const Figure& f) {
    char line[256];
    if (f.limit >= 0) {
        std::snprintf(line, sizeof line, "%-44s %10.1f ms   target <= %8.1f ms (%s)  %s\n",
                      f.name.c_str(), f.seconds * 1000, f.limit * 1000, f.reference.c_str(),
                      f.seconds <= f.limit ? "met" : "NOT MET");
    } else {
        std::snprintf(line, sizeof line, "%-44s %10.1f ms   %s\n", f.name.c_str(), f.seconds * 1000,
                      f.reference.c_str());
    }
    std::fputs(line, stdout);
}

struct Options {
    std::size_t rowCount = 100000;
    int runs = 5;
    fs::path base = fs::temp_directory_path();
};

// The command line's options, or none (after the usage) when it is wrong.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    bool known = argc % 2 == 1;
    for (int i = 1; known && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rows")
            options.rowCount = std::strtoul(argv[i + 1], nullptr, 10);
        else if (option == "--runs")
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--dir")
            options.base = argv[i + 1];
        else
            known = false;
    }
    if (known) return options;
    std::fprintf(stderr, "usage: %s [--rows N] [--runs N] [--dir FOLDER]\n", argv[0]);
    return std::nullopt;
}

// The rows as a tab-separated table, for the reference sort.
void WriteTsv(const std::vector<Entry>& rows) {
    std::string tsv;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) tsv += '\t';
            tsv += row[c];
        }
        tsv += '\n';
    }
    WriteBytes("rows.tsv", tsv);
}

// Item (mostly distinct), Supplier (many ties).
constexpr std::array<EntryColumn, 2> kSortColumns{EntryColumn::Item, EntryColumn::Supplier};

struct CoreTimes {
    std::vector<double> load, loadFewNames, save, report, findFirst, findLonger, csvExport,
        csvImport;
    std::array<std::vector<double>, 2> sortShuffled, sortReverse;
};

// The report, the CSV export and its import, the finds and the save, on a
// loaded list.
void TimeListCommands(CoreTimes& times, DataFileKeeper& file, const LoadedList& list) {
    auto start = Clock::now();
    if (!WriteReport(list)) std::fprintf(stderr, "report.htm was not written\n");
    times.report.push_back(SecondsSince(start));
    start = Clock::now();
    if (!WriteCsvFile(list.entries)) std::fprintf(stderr, "export.csv was not written\n");
    times.csvExport.push_back(SecondsSince(start));
    start = Clock::now();
    {
        CsvRead csv = ReadCsvFile("export.csv");
        EntryList imported;
        CountDuplicates(imported, csv.import);
        AddImportedEntries(imported, csv.import);
        if (imported.Count() != list.entries.Count())
            std::fprintf(stderr, "export.csv did not import whole\n");
    }
    times.csvImport.push_back(SecondsSince(start));
    start = Clock::now();
    CountFound(list.entries, "c");
    times.findFirst.push_back(SecondsSince(start));
    start = Clock::now();
    CountFound(list.entries, "café");
    times.findLonger.push_back(SecondsSince(start));
    start = Clock::now();
    if (!file.Save(list.entries, [] { return std::string("bench"); }).saved)
        std::fprintf(stderr, "hv.dat was not saved\n");
    times.save.push_back(SecondsSince(start));
}

// One run: hv.dat loaded and sorted by each column; the other commands
// after the first sort.
void TimeCoreRun(CoreTimes& times, const std::string& fileText, const std::string& fewNamesText) {
    for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
        WriteBytes("hv.dat", fileText);
        DataFileKeeper file;
        LoadedList list;
        auto start = Clock::now();
        Load(list);
        if (s == 0) times.load.push_back(SecondsSince(start));

        start = Clock::now();
        SortBy(list.entries, ColumnIndex(kSortColumns[s]));
        times.sortShuffled[s].push_back(SecondsSince(start));
        start = Clock::now();
        SortBy(list.entries, ColumnIndex(kSortColumns[s]));  // already ascending: reversed
        times.sortReverse[s].push_back(SecondsSince(start));
        if (s == 0) TimeListCommands(times, file, list);
    }
    WriteBytes("hv.dat", fewNamesText);
    LoadedList list;
    const auto start = Clock::now();
    Load(list);
    times.loadFewNames.push_back(SecondsSince(start));
}

// The save's parts: the file work with and without the flushes, on the
// bytes a save writes.
struct FileTimes {
    std::vector<double> replace, replaceNoFlush, cat;
};

FileTimes TimeFileWork(const std::string& bytes, int runs) {
    FileTimes times;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        {
            SafeFileWriter writer("hv.dat");
            writer.Write(bytes);
            writer.Commit();
        }
        times.replace.push_back(SecondsSince(start));
        start = Clock::now();
        ReplaceWithoutFlush("hv.dat", bytes);
        times.replaceNoFlush.push_back(SecondsSince(start));
        times.cat.push_back(TimeProgram({"cat", "hv.dat"}));
    }
    return times;
}

std::array<std::vector<double>, 2> TimeGnuSort(int runs) {
    std::array<std::vector<double>, 2> gnuSort;
    for (int run = 0; run < runs; ++run)
        for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
            const std::string key = std::to_string(ColumnIndex(kSortColumns[s]) + 1);
            std::string field = "-k";
            field.append(key).append(",").append(key);
            gnuSort[s].push_back(
                TimeProgram({"env", "LC_ALL=C", "sort", "-s", "-t\t", field, "rows.tsv"}));
        }
    return gnuSort;
}

// The journal's share of a change, as the window pays it: the record
// built and written to the file (its flushes run on a thread of their
// own). An Add, an Update and a Remove write one entry or an index; a
// sort writes the order of every entry.
struct JournalTimes {
    std::vector<double> add, update, remove, sort;
};

JournalTimes TimeJournal(const std::vector<Entry>& rows, std::size_t fileSize, int runs) {
    JournalTimes times;
    LoadedList list;
    for (const Entry& row : rows) list.entries.Insert(list.entries.Count(), row);
    ChangeJournal journal("bench.journal");
    journal.Follow(list.entries, JournalBase{fileSize, 1});
    const std::vector<int> order = OrderByColumn(list.entries, 0).order;
    constexpr int kChanges = 1000;
    std::vector<FieldViews> views;
    for (int i = 0; i <= kChanges; ++i) views.push_back(ViewsOf(rows[static_cast<std::size_t>(i)]));
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        for (int i = 0; i < kChanges; ++i)
            journal.OnEntryInserted(0, views[static_cast<std::size_t>(i)]);
        times.add.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        for (int i = 0; i < kChanges; ++i)
            journal.OnEntryChanged(i, views[0], views[static_cast<std::size_t>(i) + 1]);
        times.update.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        for (int i = 0; i < kChanges; ++i) journal.OnEntryRemoved(i, views[0]);
        times.remove.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        journal.OnEntriesReordered(order);
        times.sort.push_back(SecondsSince(start));
    }
    journal.Stop();
    fs::remove("bench.journal");
    return times;
}

// A file of NUL bytes is one line that never ends: each size is read
// once, and the time per megabyte must stay as it was at the smallest.
constexpr std::array<int, 3> kNulMegabytes{16, 64, 256};

std::array<double, kNulMegabytes.size()> TimeNulLoads() {
    std::array<double, kNulMegabytes.size()> nulLoad{};
    for (std::size_t i = 0; i < kNulMegabytes.size(); ++i) {
        { std::ofstream("nul.dat", std::ios::trunc); }
        fs::resize_file("nul.dat", static_cast<std::uintmax_t>(kNulMegabytes[i]) << 20);
        LoadedList list;
        const auto start = Clock::now();
        ReadDataFile("nul.dat", [&list](Entry entry) { list.entries.Insert(0, std::move(entry)); });
        nulLoad[i] = SecondsSince(start);
        fs::remove("nul.dat");
    }
    return nulLoad;
}

void PrintSortFigures(const CoreTimes& core, const std::array<std::vector<double>, 2>& gnuSort) {
    for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
        const std::string column(FieldOf(kSortColumns[s]).title);
        const double gnu = Median(gnuSort[s]);
        Print({"sort by " + column + ", shuffled rows", Median(core.sortShuffled[s]),
               "half of GNU sort", gnu / 2});
        Print({"sort by " + column + ", already sorted (reversal)", Median(core.sortReverse[s]),
               "half of GNU sort", gnu / 2});
        Print({"  reference: LC_ALL=C sort -s -k" +
                   std::to_string(ColumnIndex(kSortColumns[s]) + 1) + " of the TSV",
               gnu, "", -1});
    }
}

void PrintFileFigures(const CoreTimes& core, const FileTimes& files,
                      const std::array<double, kNulMegabytes.size()>& nulLoad) {
    const double catTime = Median(files.cat);
    Print({"load hv.dat into the entries", Median(core.load), "10x cat", 10 * catTime});
    Print(
        {"  the same, 8 Items and 4 Statuses", Median(core.loadFewNames), "10x cat", 10 * catTime});
    for (std::size_t i = 0; i < kNulMegabytes.size(); ++i)
        Print({"load " + std::to_string(kNulMegabytes[i]) + " MB of NUL bytes", nulLoad[i],
               "2x the 16 MB time per MB", 2 * nulLoad[0] * kNulMegabytes[i] / kNulMegabytes[0]});
    Print({"save hv.dat (write, keep check, replace)", Median(core.save), "10x cat", 10 * catTime});
    Print({"  of which SafeFileWriter (write + 2 fsync)", Median(files.replace), "", -1});
    Print({"  of which the same without fsync", Median(files.replaceNoFlush), "", -1});
    Print({"  so the fsync calls take about",
           std::max(0.0, Median(files.replace) - Median(files.replaceNoFlush)), "", -1});
    Print({"  reference: cat hv.dat > /dev/null", catTime, "", -1});
}

void PrintCommandFigures(const CoreTimes& core, const JournalTimes& journal) {
    Print({"report.htm from the example templates", Median(core.report), "fixed", 0.3});
    Print({"export.csv (CSV export, written whole)", Median(core.csvExport), "fixed", 0.3});
    Print({"  import of that file into an empty list", Median(core.csvImport), "", -1});
    Print({"find \"c\" among every entry", Median(core.findFirst), "fixed", 0.03});
    Print({"find \"café\" among every entry", Median(core.findLonger), "fixed", 0.03});
    Print({"journal: an Add's record", Median(journal.add), "fixed", 0.002});
    Print({"journal: an Update's record", Median(journal.update), "fixed", 0.002});
    Print({"journal: a Remove's record", Median(journal.remove), "fixed", 0.002});
    Print({"journal: a sort's record (every entry's place)", Median(journal.sort), "fixed", 0.002});
    std::printf("  the journal in microseconds: Add %.1f, Update %.1f, Remove %.1f, sort %.1f\n",
                Median(journal.add) * 1e6, Median(journal.update) * 1e6,
                Median(journal.remove) * 1e6, Median(journal.sort) * 1e6);
}

// Times everything in the working folder and prints the figures.
void RunBenchmark(const Options& options, const fs::path& folder) {
    std::error_code noTemplates;
    for (const char* name : {"ReportOutside.htm", "ReportInside.htm"})
        fs::copy_file(fs::path(HALVENOR_EXAMPLES_DIR) / name, name, noTemplates);

    const auto rows = halvenor_support::GenerateRows(options.rowCount, 20261211);
    const std::string fileText = halvenor_support::DataFileText(rows);
    // The same table as a user's real list looks: few names, many entries.
    const std::string fewNamesText = halvenor_support::DataFileText(
        halvenor_support::GenerateRows(options.rowCount, 20261211, {.items = 8, .statuses = 4}));
    WriteTsv(rows);

    std::printf("Halvenor benchmark: %zu entries, hv.dat of %.1f MB, median of %d runs\n",
                options.rowCount, static_cast<double>(fileText.size()) / 1e6, options.runs);
    std::printf("working folder %s on %s\n\n", folder.c_str(), FileSystemOf(folder).c_str());

    CoreTimes core;
    for (int run = 0; run < options.runs; ++run) TimeCoreRun(core, fileText, fewNamesText);
    std::string bytes;
    ReadOrCreateFile("hv.dat", bytes);
    const FileTimes files = TimeFileWork(bytes, options.runs);
    const auto gnuSort = TimeGnuSort(options.runs);
    const JournalTimes journal = TimeJournal(rows, bytes.size(), options.runs);
    const auto nulLoad = TimeNulLoads();

    std::printf("%-44s %10s\n", "", "time");
    PrintSortFigures(core, gnuSort);
    PrintFileFigures(core, files, nulLoad);
    PrintCommandFigures(core, journal);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) return 2;

    std::string pattern = (options->base / "halvenor-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    RunBenchmark(*options, folder);
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
