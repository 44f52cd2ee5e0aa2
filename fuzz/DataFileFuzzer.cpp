// Fuzzes the reader of hv.dat through the dialog's own load path: the
// input becomes hv.dat, the main dialog opens over it and is closed again,
// which saves. What must hold for any input:
//  - no crash, no memory error, no undefined behaviour;
//  - no message box, but for the one that says hv.dat could not be read
//    in whole and names the file it was kept as, which then holds the
//    input byte for byte;
//  - the rows pass the checks of CheckedRows (fuzz/FuzzChecks.h);
//  - every entry the input holds survives the save;
//  - the save is stable: reading what was saved gives the same rows, and
//    saving those again gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "HeadlessMainDialog.h"
#include "HeadlessPlatform.h"

using fuzz_checks::Check;
using fuzz_checks::Row;

namespace {

const std::string kKeptLead = "Halvenor could not read all of hv.dat. It was kept unchanged as ";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const char* path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good(), "hv.dat could not be written");
}

// Opens the dialog over hv.dat as the host does, checks what it shows,
// closes it (which saves) and returns the rows it had.
std::vector<Row> OpenAndClose() {
    auto dlg = halvenor_support::OpenAndShowMainDialog();
    std::vector<Row> rows = fuzz_checks::CheckedRows(*dlg);
    dlg->DestroyDialog();
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_checks::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The one box an input may cause: hv.dat was not read in whole and kept.
    halvenor_support::HeadlessPlatform platform(fuzz_checks::FailUnscripted);
    platform.boxes.AnswerUnexpected([](const CString& text, const CString& caption, UINT) {
        if (!text.starts_with(kKeptLead))
            fuzz_checks::FailUnscripted("message box \"" + text + "\" captioned \"" + caption +
                                        '"');
        return IDOK;
    });
    const auto& boxes = platform.boxes.Shown();
    const std::string input(reinterpret_cast<const char*>(data), size);

    WriteFile("hv.dat", data, size);
    const std::vector<Row> loaded = OpenAndClose();
    if (const auto entries = fuzz_checks::EntriesIn(input))
        Check(loaded.size() == *entries, "an entry of the input did not survive the save");
    // What the load did not take in whole is kept as it was.
    Check(boxes.size() <= 1, "more than one box");
    if (!boxes.empty()) {
        const std::string& box = boxes.front().text;
        const std::string kept = box.substr(kKeptLead.size(), box.size() - kKeptLead.size() - 1);
        Check(ReadFile(kept) == input, "the kept file does not hold the input");
        std::filesystem::remove(kept);
    }
    const std::string saved = ReadFile("hv.dat");
    const std::vector<Row> reloaded = OpenAndClose();
    Check(boxes.size() <= 1, "the saved file was not read in whole");
    Check(reloaded == loaded, "reading the saved file gives other rows than the first read");
    Check(ReadFile("hv.dat") == saved, "saving the same rows again gives other bytes");
    return 0;
}
