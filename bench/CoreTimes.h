// The core's commands timed on a loaded list, as the window runs them: the
// load, the header-click sorts, the report, the CSV export and import, the
// finds, the save, and the journal's record of each change.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "entries/CostTotal.h"
#include "entries/EntryFields.h"
#include "entries/EntryList.h"
#include "storage/DataFileKeeper.h"

namespace halvenor_bench {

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

void Load(LoadedList& list);
// Item (mostly distinct), Supplier (many ties).
constexpr std::array<EntryColumn, 2> kSortColumns{EntryColumn::Item, EntryColumn::Supplier};

struct CoreTimes {
    std::vector<double> load, loadFewNames, save, report, findFirst, findLonger, csvExport,
        csvImport;
    std::array<std::vector<double>, 2> sortShuffled, sortReverse;
};

// One run: hv.dat loaded and sorted by each column; the other commands
// after the first sort.
void TimeCoreRun(CoreTimes& times, const std::string& fileText, const std::string& fewNamesText);

// The journal's share of a change, as the window pays it: the record
// built and written to the file (its flushes run on a thread of their
// own). An Add, an Update and a Remove write one entry or an index; a
// sort writes the order of every entry.
struct JournalTimes {
    std::vector<double> add, update, remove, sort;
};

JournalTimes TimeJournal(const std::vector<Entry>& rows, std::size_t fileSize, int runs);

}  // namespace halvenor_bench
