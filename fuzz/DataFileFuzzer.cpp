// Fuzzes hv.dat's load and save as the program does them, files and all,
// with no dialog: the input becomes hv.dat, is loaded into a list of
// entries, checked and saved. What must hold for any input:
//  - no crash, no memory error, no undefined behaviour;
//  - a file not taken in whole, or with lines the load passed over, is
//    kept beside itself, byte for byte; it is never left unkept, and a file
//    the save wrote is never kept;
//  - the entries pass the checks of CheckedRows (fuzz/FuzzChecks.h);
//  - every entry the input holds survives the save;
//  - the save is stable: reading what was saved gives the same entries,
//    and saving those again gives the same bytes;
//  - the command line's read (DataFileRows) gives the entries the load
//    gives, of the input and of the saved file, which is in the written
//    form its fast read takes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "storage/DataFile.h"
#include "storage/DataFileKeeper.h"

using fuzz_checks::Check;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const char* path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good(), "hv.dat could not be written");
}

std::string Stamp() { return "2026-01-02T03-04-05"; }

// Loads hv.dat as the program does, checks the entries and what was kept,
// saves them and returns them.
std::vector<Entry> LoadAndSave(const std::string& input, bool mayKeep) {
    DataFileKeeper file;
    EntryList entries;
    const DataFileRead read = file.Load(fuzz_checks::InsertPackedAtTop(entries));
    std::string kept;
    const DataFileKeeper::LoadKept outcome = file.CheckLoad(read, Stamp, &kept);
    Check(outcome != DataFileKeeper::LoadKept::LeftUnchanged, "hv.dat could not be kept");
    if (outcome == DataFileKeeper::LoadKept::KeptBeside) {
        Check(mayKeep, "the saved file was not read in whole, or a line of it was passed over");
        Check(ReadFile(kept) == input, "the kept file does not hold the input");
        std::filesystem::remove(kept);
    }
    std::vector<Entry> rows = fuzz_checks::CheckedRows(entries);
    Check(file.Save(entries, Stamp).saved, "hv.dat was not saved");
    return rows;
}

void CheckSameEntries(const DataFileRows& rows, const std::vector<Entry>& loaded) {
    Check(static_cast<std::size_t>(rows.Count()) == loaded.size(),
          "the command line's read found another number of entries");
    for (int r = 0; r < rows.Count(); ++r) {
        const FieldViews fields = rows.Fields(r);
        const Entry& entry = loaded[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < fields.size(); ++c) {
            Check(fields[c] == std::string_view(entry[c]),
                  "the command line's read gives another value than the load");
            Check(rows.Field(r, static_cast<EntryColumn>(c)) == fields[c],
                  "one value found alone differs from the entry's");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_checks::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    WriteFile("hv.dat", data, size);
    DataFileRows rows;  // hv.dat as the command line reads it
    ReadDataFileRows("hv.dat", rows);
    const std::vector<Entry> loaded = LoadAndSave(input, true);
    CheckSameEntries(rows, loaded);
    if (const auto entries = fuzz_checks::EntriesIn(input))
        Check(loaded.size() == *entries, "an entry of the input did not survive the save");
    const std::string saved = ReadFile("hv.dat");
    DataFileRows savedRows;
    ReadDataFileRows("hv.dat", savedRows);
    const std::vector<Entry> reloaded = LoadAndSave(saved, false);
    CheckSameEntries(savedRows, reloaded);
    Check(reloaded == loaded, "reading the saved file gives other entries than the first read");
    Check(ReadFile("hv.dat") == saved, "saving the same entries again gives other bytes");
    return 0;
}
