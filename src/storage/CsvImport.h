// Entries from a CSV file, as a spreadsheet or another program wrote it:
// UTF-8 with or without a byte-order mark, UTF-16 with one, otherwise
// Windows-1252 for the bytes that are not UTF-8; fields separated by
// commas, semicolons or tabs, whichever the file's first rows use
// consistently; quoted fields as RFC 4180 has them, line breaks and all.
//
// The first row is the header when any of its cells names a field (its
// column title, its key in the data file or another name the caller gives,
// ignoring case); without one the columns are taken in the table's order.
// Each row becomes an entry as Add would make it: rows without an Item are
// skipped, a line break in a value becomes the space the data file makes
// of it, and the quote that the export puts before a value a spreadsheet
// would run as a formula is taken off again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entries/EntryColumn.h"
#include "entries/EntryList.h"

// A file beyond this size is refused: no list of things to arrange is
// that large, and reading it would take memory the program may not have.
inline constexpr std::uint64_t kCsvImportLimit = std::uint64_t{256} << 20;

// A name a header cell may give a field besides its title and file key.
struct CsvColumnName {
    EntryColumn column;
    std::string_view name;
};

// What a file holds for the list.
struct CsvImport {
    // In the file's order, the first row first.
    std::vector<Entry> entries;
    // Rows whose Item was empty; a line with nothing on it is no row.
    int skippedNoItem = 0;
    // Entries with the Item and Supplier of an entry that was in the list
    // before the import (see CountDuplicates).
    int duplicates = 0;
    // The other entries whose Item and Supplier repeat those of an earlier
    // row of the file; they are added all the same.
    int repeatsInFile = 0;
    bool hadHeader = false;
    char delimiter = ',';
    // The header's texts of the columns that name no field, or a field an
    // earlier column already gave, in the file's order.
    std::vector<std::string> ignoredColumns;
    // Columns with values but without a header text (beyond the eighth
    // when the file has no header).
    int ignoredUntitled = 0;
};

// An import, or why there is none.
struct CsvRead {
    bool ok = false;
    std::string error;  // says what is wrong with the file, as "it is ..."
    CsvImport import;
};

// The file's bytes as entries.
CsvRead ParseCsv(std::string_view bytes, std::span<const CsvColumnName> otherNames = {});

// The file at path: a regular file of at most kCsvImportLimit bytes.
CsvRead ReadCsvFile(const std::string& path, std::span<const CsvColumnName> otherNames = {});

// Counts the imported entries that would repeat the Item and Supplier of
// an entry of list (duplicates), and of the others those that repeat an
// imported one before them (repeatsInFile).
void CountDuplicates(const EntryList& list, CsvImport& import);

// Puts the imported entries at the top of the list, each as Add would, so
// that the file's first row ends on top.
void AddImportedEntries(EntryList& list, const CsvImport& import);

// "Imported 240 entries from guests.csv. 3 rows had no Item and were
// skipped. ..." The sentences whose count is zero are left out.
std::string CsvImportSummary(const CsvImport& import, std::string_view fileName);
