// Fuzzes the journal of changes. The input drives a list of entries
// through inserts, changes, removes and reorders while the journal records
// them, and names a byte at which the journal is cut, as a crash cuts it.
// What must hold for any input:
//  - no crash, no memory error, no undefined behaviour, also when the
//    input itself is read as a journal and replayed;
//  - the cut journal reads as the changes whose records it holds whole,
//    no more and no fewer, over the hv.dat it names;
//  - replayed onto the list as it was, those changes give the list as it
//    was after them: a prefix of the changes, never a mixture.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "GeneratedTable.h"
#include "storage/ChangeJournal.h"

using fuzz_checks::Check;

namespace {

using halvenor_support::RowsOf;

Entry MakeEntry(FuzzedDataProvider& input) {
    Entry entry;
    for (CString& field : entry) field = input.ConsumeRandomLengthString(24);
    return entry;
}

// Counts the notices, so that the list is remembered after each change
// the journal records.
struct NoticeCount : IEntryListObserver {
    int notices = 0;
    void OnEntryInserted(int, const FieldViews&) override { ++notices; }
    void OnEntryChanged(int, const FieldViews&, const FieldViews&) override { ++notices; }
    void OnEntryRemoved(int, const FieldViews&) override { ++notices; }
    void OnEntriesReordered(const std::vector<int>&) override { ++notices; }
};

void MakeChange(FuzzedDataProvider& input, EntryList& entries) {
    const int count = entries.Count();
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: entries.Insert(input.ConsumeIntegralInRange(0, count), MakeEntry(input)); break;
        case 1:
            if (count > 0)
                entries.Change(input.ConsumeIntegralInRange(0, count - 1), MakeEntry(input));
            break;
        case 2:
            if (count > 0) entries.Remove(input.ConsumeIntegralInRange(0, count - 1));
            break;
        default: {
            std::vector<int> order(static_cast<std::size_t>(count));
            std::iota(order.begin(), order.end(), 0);
            for (std::size_t i = order.size(); i > 1; --i)
                std::swap(order[i - 1], order[input.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);
            entries.Reorder(order);
            break;
        }
    }
}

// The input as a journal: whatever it holds is read and applied without
// harm.
void ApplyInputAsJournal(const std::uint8_t* data, std::size_t size) {
    const JournalContents contents =
        ReadJournal(std::string_view(reinterpret_cast<const char*>(data), size));
    EntryList entries;
    for (int i = 0; i < 3; ++i) entries.Insert(0, Entry{"x"});
    Check(ApplyJournal(entries, contents.changes) <= contents.changes.size(),
          "more changes applied than read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ApplyInputAsJournal(data, size);

    FuzzedDataProvider input(data, size);
    const JournalBase base{input.ConsumeIntegral<std::uint64_t>(),
                           input.ConsumeIntegral<std::uint64_t>()};
    EntryList entries;
    const int startCount = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < startCount; ++i) entries.Insert(i, MakeEntry(input));
    const std::vector<Entry> start = RowsOf(entries);

    JournalRecorder recorder;
    recorder.bytes = JournalStart(base);
    const std::size_t startBytes = recorder.bytes.size();
    NoticeCount notices;
    entries.AddObserver(&recorder);
    entries.AddObserver(&notices);
    std::vector<std::vector<Entry>> after{start};  // after[k]: the list after k changes
    std::vector<std::size_t> ends;                 // the end of each change's record
    const int changes = input.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < changes && input.remaining_bytes() > 0; ++i) {
        MakeChange(input, entries);
        if (static_cast<std::size_t>(notices.notices) > ends.size()) {
            after.push_back(RowsOf(entries));
            ends.push_back(recorder.bytes.size());
        }
    }
    entries.RemoveObserver(&notices);
    entries.RemoveObserver(&recorder);

    const std::string& bytes = recorder.bytes;
    const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, bytes.size());
    const JournalContents contents = ReadJournal(std::string_view(bytes).substr(0, cut));
    if (cut < startBytes) {
        Check(!contents.base && contents.changes.empty(),
              "a journal cut in its start holds changes");
        return 0;
    }
    Check(contents.base == base, "the journal names another hv.dat");
    Check(!contents.notUnderstood, "a whole record of the journal was not understood");
    const auto whole =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
    Check(contents.changes.size() == whole, "the cut journal does not hold its whole records");
    Check(contents.wholeBytes == (whole > 0 ? ends[whole - 1] : startBytes),
          "the whole records end elsewhere");

    EntryList replayed;
    for (const Entry& row : start) replayed.Insert(replayed.Count(), row);
    Check(ApplyJournal(replayed, contents.changes) == whole,
          "a change of the journal did not apply");
    Check(RowsOf(replayed) == after[whole], "the replay is not the list after its changes");
    return 0;
}
