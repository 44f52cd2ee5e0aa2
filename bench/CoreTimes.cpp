/*
 * Times the core's commands on a freshly loaded list and appends each duration to a vector of
 * CoreTimes or JournalTimes, so the caller can take medians over runs. Each sort column gets its
 * own reload of hv.dat, so both of its sorts start from the load order. The report, the CSV round
 * trip, the finds and the save run once per run, after the first column's sorts. The journal is
 * timed apart: its change handlers are called directly, and each batch is divided by its size.
 */
#include "CoreTimes.h"

#include <cstdio>
#include <filesystem>

#include "BenchTiming.h"
#include "FileFixtures.h"
#include "entries/EntryFind.h"
#include "report/ReportPage.h"
#include "sort/ColumnSort.h"
#include "storage/ChangeJournal.h"
#include "storage/CsvExport.h"
#include "storage/CsvImport.h"
#include "storage/SafeFile.h"

namespace halvenor_bench {

namespace fs = std::filesystem;

namespace {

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
    // The templates are read, or created when absent, and converted from CR LF before the page is
    // built. A page that cannot be built writes nothing and gives false.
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
    // The count is discarded by its callers; only the time to match every entry matters.
    for (int i = 0; i < entries.Count(); ++i) found += find.Matches(entries.Fields(i)) ? 1 : 0;
    return found;
}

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
    // A failed save is reported but still timed.
    if (!file.Save(list.entries, [] { return std::string("bench"); }).saved)
        std::fprintf(stderr, "hv.dat was not saved\n");
    times.save.push_back(SecondsSince(start));
}

}  // namespace

void Load(LoadedList& list) {
    ReadDataFile(kDataFileName, [&list](Entry entry) { list.entries.Insert(0, std::move(entry)); });
}

void TimeCoreRun(CoreTimes& times, const std::string& fileText, const std::string& fewNamesText) {
    for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
        // hv.dat is rewritten from fileText for each column, so the save of the first iteration
        // cannot change what later loads read.
        WriteBytes("hv.dat", fileText);
        DataFileKeeper file;
        LoadedList list;
        auto start = Clock::now();
        Load(list);
        // Only the first column's load is recorded, which gives one load figure per run.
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
    // The few-names table is loaded into a fresh list, and only its load is timed.
    times.loadFewNames.push_back(SecondsSince(start));
}

JournalTimes TimeJournal(const std::vector<Entry>& rows, std::size_t fileSize, int runs) {
    JournalTimes times;
    LoadedList list;
    // The rows are appended at the end, unlike Load, so index i holds rows[i].
    for (const Entry& row : rows) list.entries.Insert(list.entries.Count(), row);
    ChangeJournal journal("bench.journal");
    journal.Follow(list.entries, JournalBase{fileSize, 1});
    const std::vector<int> order = OrderByColumn(list.entries, 0).order;
    constexpr int kChanges = 1000;
    std::vector<FieldViews> views;
    // Views of rows 0 to 1000 are built before timing starts, so rows must hold at least 1001
    // entries.
    for (int i = 0; i <= kChanges; ++i) views.push_back(ViewsOf(rows[static_cast<std::size_t>(i)]));
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        for (int i = 0; i < kChanges; ++i)
            journal.OnEntryInserted(0, views[static_cast<std::size_t>(i)]);
        // Dividing by the 1000 changes gives one record's cost: 4 ms for the batch is 4
        // microseconds each.
        times.add.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        for (int i = 0; i < kChanges; ++i)
            journal.OnEntryChanged(i, views[0], views[static_cast<std::size_t>(i) + 1]);
        times.update.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        for (int i = 0; i < kChanges; ++i) journal.OnEntryRemoved(i, views[0]);
        times.remove.push_back(SecondsSince(start) / kChanges);
        start = Clock::now();
        // The order by column 0 was computed before the runs, so only the journal's record of it
        // is timed.
        journal.OnEntriesReordered(order);
        times.sort.push_back(SecondsSince(start));
    }
    journal.Stop();
    // The journal is stopped before its file is deleted, which leaves no journal in the working
    // folder.
    fs::remove("bench.journal");
    return times;
}

}  // namespace halvenor_bench
