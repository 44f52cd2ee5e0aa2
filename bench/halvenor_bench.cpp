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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "BenchTiming.h"
#include "CoreTimes.h"
#include "Figures.h"
#include "FileFixtures.h"
#include "FileTimes.h"
#include "GeneratedTable.h"
#include "storage/SafeFile.h"

namespace {

using namespace halvenor_bench;
namespace fs = std::filesystem;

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
