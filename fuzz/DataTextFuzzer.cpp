// Fuzzes the reader and the writer of hv.dat in memory: the input is read
// as the data file's text into a list of entries, and what a save would
// write is read again. No dialog, no platform and no file: the time goes
// to the reader and the writer. What must hold for any input:
//  - no crash, no memory error, no undefined behaviour;
//  - the entries pass the checks of CheckedRows, and every entry the input
//    holds is one of them;
//  - what a save writes is taken in whole, with no line passed over, and
//    gives the same entries, and writing those again gives the same bytes.
#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "storage/DataFile.h"

using fuzz_checks::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    EntryList entries;
    ReadDataText(input, fuzz_checks::InsertAtTop(entries));
    const auto loaded = fuzz_checks::CheckedRows(entries);
    if (const auto expected = fuzz_checks::EntriesIn(input))
        Check(loaded.size() == *expected, "an entry of the input is not in the list");
    const std::string saved = DataFileText(entries);

    EntryList again;
    const DataFileRead reread = ReadDataText(saved, fuzz_checks::InsertAtTop(again));
    Check(reread.TookAllIn(), "what a save writes is not taken in whole");
    Check(reread.linesPassedOver == 0, "a line of what a save writes was passed over");
    Check(fuzz_checks::CheckedRows(again) == loaded,
          "reading the saved text gives other entries than the first read");
    Check(DataFileText(again) == saved, "writing the same entries again gives other bytes");
    return 0;
}
