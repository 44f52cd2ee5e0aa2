/*
 * Turns the medians of the timed runs into printed lines, one Figure each, in milliseconds beside
 * a reference and a target. The targets are worked out here. A sort must take half of GNU sort's
 * median, and the load and the save ten times cat's. The commands have fixed seconds, and each NUL
 * file gets double the smallest file's rate.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>

#include "BenchTiming.h"
#include "entries/EntryFields.h"

namespace halvenor_bench {

void Print(const Figure& f) {
    char line[256];
    // With a target, the line says met when the time is at or below it. A negative limit prints
    // the reference text alone. 0.0123 s prints as 12.3 ms.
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

void PrintSortFigures(const CoreTimes& core, const std::array<std::vector<double>, 2>& gnuSort) {
    for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
        const std::string column(FieldOf(kSortColumns[s]).title);
        const double gnu = Median(gnuSort[s]);
        Print({"sort by " + column + ", shuffled rows", Median(core.sortShuffled[s]),
               "half of GNU sort", gnu / 2});
        Print({"sort by " + column + ", already sorted (reversal)", Median(core.sortReverse[s]),
               "half of GNU sort", gnu / 2});
        // The column index counts from 0 and sort's -k counts from 1, hence the added 1.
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
    // Fixed limits are in seconds: 0.3 is 300 ms, 0.03 is 30 ms and 0.002 is 2 ms.
    Print({"report.htm from the example templates", Median(core.report), "fixed", 0.3});
    Print({"export.csv (CSV export, written whole)", Median(core.csvExport), "fixed", 0.3});
    Print({"  import of that file into an empty list", Median(core.csvImport), "", -1});
    Print({"find \"c\" among every entry", Median(core.findFirst), "fixed", 0.03});
    Print({"find \"café\" among every entry", Median(core.findLonger), "fixed", 0.03});
    Print({"journal: an Add's record", Median(journal.add), "fixed", 0.002});
    Print({"journal: an Update's record", Median(journal.update), "fixed", 0.002});
    Print({"journal: a Remove's record", Median(journal.remove), "fixed", 0.002});
    Print({"journal: a sort's record (every entry's place)", Median(journal.sort), "fixed", 0.002});
    // The journal's figures are per change and far below a millisecond, so they are printed again
    // in microseconds.
    std::printf("  the journal in microseconds: Add %.1f, Update %.1f, Remove %.1f, sort %.1f\n",
                Median(journal.add) * 1e6, Median(journal.update) * 1e6,
                Median(journal.remove) * 1e6, Median(journal.sort) * 1e6);
}

}  // namespace halvenor_bench
