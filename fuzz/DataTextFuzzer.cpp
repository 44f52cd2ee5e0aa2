// Fuzzes the reader and the writer of hv.dat in memory: the input is read
// as the data file's text, and what a save would write is read again. No
// file is written and nothing is flushed, so the time goes to the reader
// and the writer. What must hold for any input:
//  - no crash, no memory error, no undefined behaviour, no message box;
//  - the rows pass the checks of CheckedRows, and every entry the input
//    holds is one of them;
//  - what a save writes is taken in whole and gives the same rows, and
//    writing those again gives the same bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzChecks.h"
#include "HeadlessMainDialog.h"
#include "HeadlessPlatform.h"

using fuzz_checks::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_checks::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static halvenor_support::HeadlessPlatform platform(fuzz_checks::FailUnscripted);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The dialogs are never destroyed as windows: that would save.
    auto dlg = halvenor_support::OpenMainDialog();
    dlg->LoadDataText(input);
    const auto loaded = fuzz_checks::CheckedRows(*dlg);
    if (const auto entries = fuzz_checks::EntriesIn(input))
        Check(loaded.size() == *entries, "an entry of the input is not in the table");
    const std::string saved = dlg->DataFileText();

    auto again = halvenor_support::OpenMainDialog();
    Check(again->LoadDataText(saved), "what a save writes is not taken in whole");
    Check(fuzz_checks::CheckedRows(*again) == loaded,
          "reading the saved text gives other rows than the first read");
    Check(again->DataFileText() == saved, "writing the same rows again gives other bytes");
    return 0;
}
