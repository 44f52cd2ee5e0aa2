// The CSV import: encodings, delimiters, the header, the rows it skips and
// counts, what it refuses, its summary, and export then import.
#include "storage/CsvImport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileFixtures.h"
#include "GeneratedTable.h"
#include "MainDlgHarness.h"
#include "storage/CsvExport.h"
#include "ui/CsvColumns.h"

namespace {

Entry MakeEntry(std::vector<std::string> texts) {
    Entry entry;
    for (std::size_t i = 0; i < texts.size() && i < entry.size(); ++i) entry[i] = texts[i];
    return entry;
}

// Parses with the editor's label names, so header cells matching those labels are recognised. A
// failed parse is reported, but its import is still returned.
CsvImport Parsed(std::string_view bytes) {
    const auto names = EditorLabelNames();
    CsvRead read = ParseCsv(bytes, names);
    EXPECT_TRUE(read.ok) << read.error;
    return read.import;
}

// Adds the two-byte mark for the chosen byte order, then each 16-bit unit in that order. For
// example, € (0x20AC) gives AC 20 in little endian and 20 AC in big endian.
std::string Utf16(std::u16string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

struct EncodingCase {
    std::string name;
    std::string bytes;
};

// The Windows-1252 literal is split after each escape because a hex escape would otherwise take in
// the following "e" and "40" as more hex digits.
TEST(CsvImportTest, EveryEncodingGivesTheSameEntries) {
    const Entry expected = MakeEntry({"Crème brûlée", "Booked", "€40"});
    const std::u16string text = u"Item,Status,Cost\r\nCrème brûlée,Booked,€40\r\n";
    const std::vector<EncodingCase> cases{
        {"UTF-8", "Item,Status,Cost\r\nCrème brûlée,Booked,€40\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFItem,Status,Cost\r\nCrème brûlée,Booked,€40\r\n"},
        {"UTF-16 little endian", Utf16(text, true)},
        {"UTF-16 big endian", Utf16(text, false)},
        {"Windows-1252",
         "Item,Status,Cost\r\nCr\xE8me br\xFBl\xE9"
         "e,Booked,\x80"
         "40\r\n"},
    };
    for (const EncodingCase& c : cases) {
        const CsvImport import = Parsed(c.bytes);
        EXPECT_EQ(import.entries, std::vector<Entry>{expected}) << c.name;
    }
}

struct DelimiterCase {
    std::string text;
    char delimiter;
};

// Each case has two data rows, and the second one's Item must be Flowers. This shows the chosen
// delimiter really split the rows, not just that it was reported.
TEST(CsvImportTest, TheDelimiterIsTheOneTheRowsUseConsistently) {
    const std::vector<DelimiterCase> cases{
        {"Item,Cost\nCake,180\nFlowers,250\n", ','},
        {"Item;Cost\nCake;180\nFlowers;250\n", ';'},
        {"Item\tCost\nCake\t180\nFlowers\t250\n", '\t'},
        // Commas inside values do not outvote the semicolons between them.
        {"Item;Notes\nCake;paid, deposit, balance\nFlowers;red, white\n", ';'},
        {"Item,Notes\n\"Cake; large\",\"a;b;c\"\nFlowers,x\n", ','},
    };
    for (const DelimiterCase& c : cases) {
        const CsvImport import = Parsed(c.text);
        EXPECT_EQ(import.delimiter, c.delimiter) << c.text;
        ASSERT_EQ(import.entries.size(), 2u) << c.text;
        EXPECT_EQ(FieldText(import.entries[1], EntryColumn::Item), "Flowers") << c.text;
    }
}

struct HeaderCase {
    std::string header;
    EntryColumn column;
};

// "Other" matches no field, so it must be listed first among the ignored columns. The cell under
// the case's header must land in that header's field.
TEST(CsvImportTest, AHeaderCellNamesAFieldByTitleFileKeyOrEditorLabelInAnyCase) {
    const std::vector<HeaderCase> cases{
        {"Item", EntryColumn::Item},
        {"ITEM", EntryColumn::Item},
        {" item ", EntryColumn::Item},
        {"Item:", EntryColumn::Item},
        {"Supplier Detail", EntryColumn::SupplierDetail},
        {"SUPPLIERDETAIL", EntryColumn::SupplierDetail},
        {"Supplier Contact Details", EntryColumn::SupplierDetail},
        {"supplier contact details:", EntryColumn::SupplierDetail},
        {"Supplier Contact", EntryColumn::SupplierContact},
        {"suppliercontact", EntryColumn::SupplierContact},
        {"Notes", EntryColumn::Notes},
        {"date", EntryColumn::Date},
    };
    for (const HeaderCase& c : cases) {
        // Item comes second so that a header naming Item alone still has
        // an Item for the row.
        const CsvImport import = Parsed("Other," + c.header + ",Item\nx,value,the item\n");
        ASSERT_EQ(import.entries.size(), 1u) << c.header;
        EXPECT_TRUE(import.hadHeader);
        EXPECT_EQ(FieldText(import.entries[0], c.column), "value") << c.header;
        EXPECT_EQ(import.ignoredColumns.front(), "Other");
    }
}

// The second "ITEM" column is ignored by name, just like the unknown Email and Phone. Supplier is
// the fifth field, so its value sits at index 4 of the expected entry.
TEST(CsvImportTest, ColumnsGoWhereTheHeaderSaysAndTheUnknownOnesAreNamed) {
    const CsvImport import = Parsed(
        "Email,Supplier,Item,Phone,ITEM,Cost\n"
        "a@b.c,Rose Garden,Flowers,555,second item,250\n");
    ASSERT_EQ(import.entries.size(), 1u);
    EXPECT_EQ(import.entries[0], MakeEntry({"Flowers", "", "250", "", "Rose Garden", "", "", ""}));
    EXPECT_EQ(import.ignoredColumns, (std::vector<std::string>{"Email", "Phone", "ITEM"}))
        << "a field named twice takes its first column";
    EXPECT_EQ(import.ignoredUntitled, 0);
}

// "Cake" names no field, so the first line is read as data. Its ninth field has no column to go to
// and is counted as untitled, while the short Flowers row fills only its first two fields.
TEST(CsvImportTest, WithoutAHeaderTheColumnsAreTakenInTheTablesOrder) {
    const CsvImport import = Parsed(
        "Cake,Paid,180,2004-06-11,Town Bakery,Front desk,555 0199,note,extra\n"
        "Flowers,Ordered\n");
    EXPECT_FALSE(import.hadHeader);
    EXPECT_EQ(import.entries,
              (std::vector<Entry>{MakeEntry({"Cake", "Paid", "180", "2004-06-11", "Town Bakery",
                                             "Front desk", "555 0199", "note"}),
                                  MakeEntry({"Flowers", "Ordered"})}));
    EXPECT_EQ(import.ignoredUntitled, 1);
}

// ",Paid" and "," have an empty Item and are skipped and counted, giving 2. The blank line is not
// a row at all, and " " is kept as the first entry.
TEST(CsvImportTest, RowsWithoutAnItemAreSkippedAndCountedEmptyLinesAreNoRows) {
    const CsvImport import = Parsed(
        "Item,Status\r\n"
        ",Paid\r\n"
        "\r\n"
        " ,blank item\r\n"
        ",\r\n"
        "Cake,Paid\r\n");
    EXPECT_EQ(import.skippedNoItem, 2);
    ASSERT_EQ(import.entries.size(), 2u);
    EXPECT_EQ(FieldText(import.entries[0], EntryColumn::Item), " ")
        << "an Item of blanks is an Item, as Add takes it";
}

// Each break character inside quotes becomes one space. The CRLF gives two spaces and the lone LF
// gives one, which yields "hello\"  then leave". A quoted empty field gives an empty Notes.
TEST(CsvImportTest, QuotedFieldsKeepDelimitersAndQuotesAndTheirLineBreaksBecomeSpaces) {
    const CsvImport import = Parsed(
        "Item,Notes\r\n"
        "\"Cake, large\",\"say \"\"hello\"\"\r\nthen\nleave\"\r\n"
        "Flowers,\"\"\r\n");
    ASSERT_EQ(import.entries.size(), 2u);
    EXPECT_EQ(FieldText(import.entries[0], EntryColumn::Item), "Cake, large");
    EXPECT_EQ(FieldText(import.entries[0], EntryColumn::Notes), "say \"hello\"  then leave");
    EXPECT_EQ(FieldText(import.entries[1], EntryColumn::Notes), "");
}

// Only Cake/Town Bakery matches the list, so duplicates is 1. The three Wine rows give two
// repeats. All five rows are still added above the old entry, in file order, so the old Cake ends
// up at index 5.
TEST(CsvImportTest, DuplicatesOfTheListOrOfEarlierRowsAreAddedAndCounted) {
    EntryList list;
    list.Insert(0, MakeEntry({"Cake", "", "", "", "Town Bakery"}));
    CsvImport import = Parsed(
        "Item,Supplier\n"
        "Cake,Town Bakery\n"   // in the list
        "Cake,Other Bakery\n"  // another supplier: none
        "Wine,\n"
        "Wine,\n"  // repeats the row before
        "Wine,\n");
    CountDuplicates(list, import);
    EXPECT_EQ(import.duplicates, 1);
    EXPECT_EQ(import.repeatsInFile, 2);
    AddImportedEntries(list, import);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(FieldText(list.At(0), EntryColumn::Item), "Cake") << "the file's first row on top";
    EXPECT_EQ(FieldText(list.At(0), EntryColumn::Supplier), "Town Bakery");
    EXPECT_EQ(FieldText(list.At(1), EntryColumn::Supplier), "Other Bakery");
    EXPECT_EQ(FieldText(list.At(5), EntryColumn::Supplier), "Town Bakery") << "the old entry";
}

// The 20 awkward values are rotated across the columns and spread through 500 generated rows.
// Export then import must return every field unchanged, including the formula guard and any
// apostrophes the values already had.
TEST(CsvImportTest, ExportThenImportIntoAnEmptyListGivesTheSameEntries) {
    EntryList list;
    for (const Entry& row : halvenor_support::GenerateRows(500, 7)) list.Insert(0, row);
    const std::vector<std::string> awkward{
        "=1+2",   "'=1+2", "''",    "'",       "-",        "-50",          "+44 20 7946 0958",
        "@home",  "a,b",   "\"q\"", " lead",   "trail ",   "Żabka 🎉 Noël", "'plain",
        "\t=tab", "+",     "-x",    "1,200.5", "semi;col", "tab\tinside"};
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        Entry entry;
        for (std::size_t c = 0; c < entry.size(); ++c) entry[c] = awkward[(i + c) % awkward.size()];
        list.Insert(static_cast<int>(i * 3), entry);
    }
    CsvImport import = Parsed(CsvText(list));
    EXPECT_TRUE(import.hadHeader);
    EXPECT_EQ(import.skippedNoItem, 0);
    EXPECT_TRUE(import.ignoredColumns.empty());
    EntryList back;
    AddImportedEntries(back, import);
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(back.At(i), list.At(i)) << "row " << i;
}

// The guard is removed only where export would have added it. "'=1" gives "=1" and "''x" gives
// "'x". In "'-5", the "-5" is a plain number that needs no guard, so the apostrophe belongs to the
// value and stays.
TEST(CsvImportTest, AQuoteBeforeAValueThatNeedsNoGuardIsTheValuesOwn) {
    const CsvImport import = Parsed("Item,Notes\n'plain,'=1\n''x,'-5\n");
    ASSERT_EQ(import.entries.size(), 2u);
    EXPECT_EQ(import.entries[0], MakeEntry({"'plain", "", "", "", "", "", "", "=1"}));
    EXPECT_EQ(import.entries[1], MakeEntry({"'x", "", "", "", "", "", "", "'-5"}));
}

struct BadCase {
    std::string name;
    std::string bytes;
    std::string error;
};

// The NUL case passes its length, 11, because the literal would otherwise end at the embedded
// zero. The UTF-16 case has an odd number of bytes after the mark. Each refusal leaves no entries.
TEST(CsvImportTest, InputThatIsNoCsvIsRefusedWithItsReason) {
    const std::vector<BadCase> cases{
        {"NUL bytes", std::string("Item\nCa\0ke\n", 11), "NUL"},
        {"a quote never closed", "Item,Notes\nCake,ok\nFlowers,\"open\nrest\n",
         "starts on line 3 is never closed"},
        {"half a UTF-16 unit", std::string("\xFF\xFEI\0t\0e", 7), "UTF-16"},
    };
    for (const BadCase& c : cases) {
        const CsvRead read = ParseCsv(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
        EXPECT_TRUE(read.import.entries.empty()) << c.name;
    }
}

// ftruncate makes huge.csv one byte over kCsvImportLimit without writing any data. Each
// non-regular or oversize path is refused with its own reason, while a small regular file is read.
TEST(CsvImportTest, OnlyARegularFileOfSaneSizeIsRead) {
    ScopedWorkDir dir;
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
    ASSERT_EQ(mkdir("folder.csv", 0700), 0);
    {
        const int fd = open("huge.csv", O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kCsvImportLimit + 1)), 0);  // sparse
        close(fd);
    }
    WriteBytes("fine.csv", "Item\nCake\n");
    const std::vector<BadCase> cases{
        {"pipe.csv", "", "not a regular file"},
        {"folder.csv", "", "folder"},
        {"huge.csv", "", "larger than 256 MB"},
        {"missing.csv", "", "No such file"},
    };
    for (const BadCase& c : cases) {
        const CsvRead read = ReadCsvFile(c.name);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    }
    const CsvRead fine = ReadCsvFile("fine.csv");
    ASSERT_TRUE(fine.ok);
    EXPECT_EQ(fine.import.entries.size(), 1u);
}

struct SummaryCase {
    std::size_t entries;
    int skipped;
    int duplicates;
    bool header;
    std::vector<std::string> ignored;
    int untitled;
    std::string text;
};

// Sentences are left out for zero counts, "entry" and "row" are singular for 1, and a list of
// three ignored columns is joined with commas and "and". Without a header, the untitled columns
// are described as those after the eighth.
TEST(CsvImportTest, TheSummaryLeavesOutWhatDidNotHappenAndCountsInTheRightNumber) {
    const std::vector<SummaryCase> cases{
        {240,
         3,
         12,
         true,
         {"Email"},
         0,
         "Imported 240 entries from guests.csv. 3 rows had no Item and were skipped. 12 have the "
         "Item and Supplier of an entry already in the list. Not imported: the column Email."},
        {1,
         1,
         1,
         true,
         {},
         0,
         "Imported 1 entry from guests.csv. 1 row had no Item and was skipped. 1 has the Item and "
         "Supplier of an entry already in the list."},
        {0, 0, 0, true, {}, 0, "Imported 0 entries from guests.csv."},
        {2,
         0,
         0,
         true,
         {"Email", "Phone", "Fax"},
         1,
         "Imported 2 entries from guests.csv. Not imported: the columns Email, Phone and Fax and "
         "1 column without a title."},
        {2,
         0,
         0,
         false,
         {},
         2,
         "Imported 2 entries from guests.csv. It has no header row, so its columns were taken in "
         "the table's order. Not imported: 2 columns after the eighth."},
    };
    for (const SummaryCase& c : cases) {
        CsvImport import;
        import.entries.resize(c.entries);
        import.skippedNoItem = c.skipped;
        import.duplicates = c.duplicates;
        import.hadHeader = c.header;
        import.ignoredColumns = c.ignored;
        import.ignoredUntitled = c.untitled;
        EXPECT_EQ(CsvImportSummary(import, "guests.csv"), c.text);
    }
}

struct RepeatCase {
    std::vector<Entry> listBefore;
    std::string rows;  // the file after its header "Item,Supplier"
    int duplicates;    // already in the list before the import
    int repeatsInFile;
    std::string countSentences;  // what the summary says of them
};

// A row matching the list counts as a duplicate, not a repeat, even when it repeats an earlier
// row. Repeats need not be adjacent, and "cake" does not match "Cake".
TEST(CsvImportTest, OnlyEntriesOfTheListBeforeCountAsAlreadyThereAndRepeatedRowsHaveTheirOwnCount) {
    const Entry cake = MakeEntry({"Cake", "", "", "", "Bakery"});
    const std::vector<RepeatCase> cases{
        {{},
         "Wine,Cellar\nWine,Cellar\nWine,Cellar\n",
         0,
         2,
         " 2 repeat the Item and Supplier of an earlier row."},
        {{},
         "Wine,Cellar\nCake,Bakery\nWine,Cellar\n",
         0,
         1,
         " 1 repeats the Item and Supplier of an earlier row."},
        {{cake},
         "Cake,Bakery\nCake,Bakery\n",
         2,
         0,
         " 2 have the Item and Supplier of an entry already in the list."},
        {{cake},
         "Cake,Bakery\nWine,\nWine,\nCake,Other\n",
         1,
         1,
         " 1 has the Item and Supplier of an entry already in the list. 1 repeats the Item and "
         "Supplier of an earlier row."},
        {{cake}, "Wine,Cellar\nCake,Other\n", 0, 0, ""},
        {{}, "Cake,Bakery\ncake,Bakery\n", 0, 0, ""},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.rows);
        EntryList list;
        for (const Entry& entry : c.listBefore) list.Insert(0, entry);
        CsvImport import = Parsed("Item,Supplier\n" + c.rows);
        // The row count is taken before CountDuplicates and AddImportedEntries. Both the summary
        // and the final count depend on it, since every row is added whether it repeats or not.
        const std::size_t rows = import.entries.size();
        CountDuplicates(list, import);
        EXPECT_EQ(import.duplicates, c.duplicates);
        EXPECT_EQ(import.repeatsInFile, c.repeatsInFile);
        EXPECT_EQ(CsvImportSummary(import, "a.csv"),
                  "Imported " + std::to_string(rows) + " entries from a.csv." + c.countSentences);
        AddImportedEntries(list, import);
        EXPECT_EQ(static_cast<std::size_t>(list.Count()), c.listBefore.size() + rows)
            << "every row is added, repeated or not";
    }
}

}  // namespace
