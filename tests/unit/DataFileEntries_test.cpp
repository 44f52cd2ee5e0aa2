// The data file's reader and writer on a list of entries alone, with no
// dialog and no platform: what the load and the save are made of.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TwoEntryFile.h"
#include "storage/DataFile.h"

namespace {

// Hands each entry to a vector in the order the reader passes them out, so the vector follows file
// order. The read summary is copied out only when a pointer is given.
std::vector<Entry> Read(std::string_view text, DataFileRead* read = nullptr) {
    std::vector<Entry> entries;
    const DataFileRead result =
        ReadDataText(text, [&](Entry e) { entries.push_back(std::move(e)); });
    if (read != nullptr) *read = result;
    return entries;
}

// The file holds Flowers then Cake. Inserting each entry at index 0 reverses that, so Cake is row
// 0. DataFileText writes the bottom row first, which restores the original bytes.
TEST(DataFileEntriesTest, TheFileReadsIntoEntriesBottomFirstAndIsWrittenBackByteForByte) {
    DataFileRead read;
    EXPECT_EQ(Read(kTwoEntryFile, &read), (std::vector<Entry>{kFlowers, kCake}));
    EXPECT_TRUE(read.TookAllIn());
    EXPECT_EQ(read.entries, 2);

    EntryList list;
    ReadDataText(kTwoEntryFile, [&list](Entry e) { list.Insert(0, std::move(e)); });
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0), kCake) << "the file's last entry is the top row";
    EXPECT_EQ(DataFileText(list), kTwoEntryFile);
    EXPECT_EQ(DataFileText(EntryList()), "") << "no entry, no header";
}

// Only "a" and "b" come out. The STATUS line before any ITEM belongs to no entry, and "ITEM=" with
// no value starts no entry, so its NOTES line is lost with it.
TEST(DataFileEntriesTest, EachItemLineStartsAnEntryAndAnEmptyItemIsNone) {
    const std::string text =
        "STATUS=before any item\r\n"
        "ITEM=a\r\nNOTES=first\r\n"
        "ITEM=b\r\nCOST=5\r\n"
        "ITEM=\r\nNOTES=orphan\r\n";
    Entry a;
    FieldText(a, EntryColumn::Item) = "a";
    FieldText(a, EntryColumn::Notes) = "first";
    Entry b;
    FieldText(b, EntryColumn::Item) = "b";
    FieldText(b, EntryColumn::Cost) = "5";
    EXPECT_EQ(Read(text), (std::vector<Entry>{a, b}));
}

// Each "\r\n" becomes two spaces and each "\n" one space, so the value stays on one line and the
// text reads back as a single entry.
TEST(DataFileEntriesTest, AValueNeverBreaksItsLine) {
    EntryList list;
    Entry entry;
    FieldText(entry, EntryColumn::Item) = "a";
    FieldText(entry, EntryColumn::Notes) = "one\r\ntwo\nthree";
    list.Insert(0, entry);
    const std::string text = DataFileText(list);
    EXPECT_NE(text.find("\r\nNOTES=one  two three\r\n"), std::string::npos);
    EXPECT_EQ(Read(text).size(), 1u);
}

}  // namespace
