// Fuzzes the reader and the writer of hv.dat in memory: the input is read
// as the data file's text into a list of entries, and what a save would
// write is read again. No dialog, no platform and no file: the time goes
// to the reader and the writer. What must hold for any input:
//  - no crash, no memory error, no undefined behaviour;
//  - the entries pass the checks of CheckedRows, and every entry the input
//    holds is one of them;
//  - what a save writes is taken in whole, with no line passed over, and
//    gives the same entries, and writing those again gives the same bytes;
//  - the check of the written form, split in two halves anywhere, takes
//    only the texts a save writes, each entry's values where they are, and
//    all of them but those with a value that ends in a blank; the CSV
//    export made as it checks is the list's own.
#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "storage/CsvExport.h"
#include "storage/DataFile.h"
#include "storage/WrittenFormCsv.h"
#include "storage/WrittenFormWalk.h"

using fuzz_checks::Check;

namespace {

// Whether any value of the entries ends in a blank, which a save writes
// as it is and the written form's check leaves to the line reader.
bool AnyValueEndsInABlank(const EntryList& entries) {
    for (int index = 0; index < entries.Count(); ++index)
        for (const std::string_view value : entries.Fields(index))
            if (!value.empty() && data_file_detail::IsTrailingSpace(value.back())) return true;
    return false;
}

// The written form's check of text, which the list read from it as
// entries, and which a save of them writes as saved: it takes the text
// only when a save writes it, and always then but for a value that ends
// in a blank.
void CheckWrittenForm(std::string_view text, const EntryList& entries, const std::string& saved) {
    const bool saves = entries.Count() > 0 && text == saved;
    data_file_detail::WrittenBlocks blocks;
    const bool written = data_file_detail::ReadWrittenFormInHalves(text, text.size() / 3, blocks);
    Check(!written || saves, "the written form's check takes what a save does not write");
    Check(written || !saves || AnyValueEndsInABlank(entries),
          "the written form's check leaves what a save writes to the line reader");
    if (written) {
        Check(blocks.size() == static_cast<std::size_t>(entries.Count()),
              "the written form's check finds another number of blocks");
        for (int index = 0; index < entries.Count(); ++index) {
            const auto& block = blocks[blocks.size() - 1 - static_cast<std::size_t>(index)];
            Check(data_file_detail::ViewsOf(text, block) == entries.Fields(index),
                  "a block's values are not the entry's");
        }
    }
    WrittenFormCsv csv;
    Check(csv.Make(text) == written, "the export's check does not take what a save writes");
    if (written) {
        struct Text {
            std::string bytes;
            void Write(std::string_view piece) { bytes.append(piece); }
        } made;
        csv.WriteTo(made);
        Check(made.bytes == CsvText(entries), "the export made as it checks is not the list's");
    }
}

}  // namespace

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
    CheckWrittenForm(input, entries, saved);
    CheckWrittenForm(saved, again, saved);
    return 0;
}
