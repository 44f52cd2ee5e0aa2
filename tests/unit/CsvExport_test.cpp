// The CSV export: the fields' quoting, the guard against formulas, and the
// file's form (mark, header, row order, line ends).
#include "storage/CsvExport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "entries/EntryFields.h"

namespace {

// Writes one value through AppendCsvField into an empty string, so each case shows exactly the
// bytes that value becomes, with no delimiter or line end around it.
std::string Field(std::string_view value) {
    std::string out;
    AppendCsvField(out, value);
    return out;
}

struct FieldCase {
    std::string_view value;
    std::string_view written;
};

// Quoting is forced here only by a comma, a quote, a CR or an LF, or by a blank or tab at either
// end; a semicolon, an apostrophe or an inner space leaves the value bare.
TEST(CsvExportTest, AFieldIsQuotedOnlyWhenItMustBeAndItsQuotesAreDoubled) {
    const std::vector<FieldCase> cases{
        {"", ""},
        {"Flowers", "Flowers"},
        {"Café Müller 🎂", "Café Müller 🎂"},
        {"Smith, Jones", "\"Smith, Jones\""},
        {"the \"big\" cake", "\"the \"\"big\"\" cake\""},
        {"\"", "\"\"\"\""},
        {"one\r\ntwo", "\"one\r\ntwo\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"one\rtwo", "\"one\rtwo\""},
        {" leading", "\" leading\""},
        {"trailing ", "\"trailing \""},
        {"trailing\t", "\"trailing\t\""},
        {"in between", "in between"},
        {"semi;colon", "semi;colon"},
        {"it's", "it's"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(Field(c.value), c.written) << "value: " << c.value;
}

// A value whose first non-blank character is =, @, + or - gets an apostrophe in front, and so does
// one that already starts with an apostrophe. Quoting is still decided on the whole result:
// "-1,200.50" is a plain number, so it gets no apostrophe, but its comma still quotes it.
TEST(CsvExportTest, AValueThatWouldRunAsAFormulaGetsAQuoteBeforeIt) {
    const std::vector<FieldCase> cases{
        {"=1+2", "'=1+2"},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-cmd", "'-cmd"},
        {"-", "'-"},
        {"+", "'+"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"  =1", "'  =1"},
        {" +x ", "\"' +x \""},
        {"-1+2", "'-1+2"},
        {"+44 20 7946 0958", "'+44 20 7946 0958"},
        {"'quoted", "''quoted"},
        {"'", "''"},
        {"''", "'''"},
        // Plain numbers are read as numbers, never as formulas: left alone.
        {"-50", "-50"},
        {"+3", "+3"},
        {"-1,200.50", "\"-1,200.50\""},
        {"-12.5", "-12.5"},
        {"50-60", "50-60"},
        {"a=b", "a=b"},
        {"1+1", "1+1"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(Field(c.value), c.written) << "value: " << c.value;
}

// Fills the entry's fields in order from texts; any fields left over stay default, and texts
// beyond the entry's size are dropped.
Entry MakeEntry(std::vector<std::string> texts) {
    Entry entry;
    for (std::size_t i = 0; i < texts.size() && i < entry.size(); ++i) entry[i] = texts[i];
    return entry;
}

TEST(CsvExportTest, TheFileIsTheMarkTheTitlesAndARowPerEntryTopRowFirst) {
    EntryList list;
    list.Insert(0, MakeEntry({"Cake", "Paid", "180", "2004-06-11", "Town Bakery", "Front desk",
                              "555 0199", ""}));
    // Inserted at 0 after Cake, so Flowers becomes the top row and must come out first in the
    // file.
    list.Insert(0, MakeEntry({"Flowers", "Ordered", "250", "", "Rose Garden", "Anna, the manager",
                              "+44 20 7946 0958", "=A1"}));
    // The file starts with this three-byte mark, before the header.
    std::string expected = "\xEF\xBB\xBF";
    for (const EntryField& field : kEntryFields) {
        // A comma goes before every title except Item's, so the expected header assumes Item is
        // the first field in kEntryFields.
        if (field.column != EntryColumn::Item) expected += ",";
        expected += field.title;
    }
    // In the Flowers row, the comma in "Anna, the manager" forces quotes, and the phone and "=A1"
    // each get the formula guard. Every row ends in CRLF, and Cake's empty last field still leaves
    // a trailing comma.
    expected +=
        "\r\n"
        "Flowers,Ordered,250,,Rose Garden,\"Anna, the manager\",'+44 20 7946 0958,'=A1\r\n"
        "Cake,Paid,180,2004-06-11,Town Bakery,Front desk,555 0199,\r\n";
    EXPECT_EQ(CsvText(list), expected);
    // Cuts the expected text just after its first CRLF, leaving the mark and the header line.
    EXPECT_EQ(CsvText(EntryList()), expected.substr(0, expected.find("\r\n") + 2))
        << "an empty list still has its header";
}

// Each row carries a 40-byte field, so the whole text is far larger than one piece. The sink must
// still receive exactly the bytes CsvText gives.
TEST(CsvExportTest, ALongListComesOutWholeWhateverPiecesTheSinkIsGiven) {
    EntryList list;
    for (int i = 0; i < 20000; ++i)
        list.Insert(list.Count(), MakeEntry({"Item " + std::to_string(i), "", "", "", "", "", "",
                                             std::string(40, 'x')}));
    // Stands in as the sink: WriteCsv calls Write on it, and it keeps the bytes and counts the
    // calls.
    struct Pieces {
        std::string bytes;
        int writes = 0;
        void Write(std::string_view text) {
            bytes.append(text);
            ++writes;
        }
    } pieces;
    WriteCsv(list, pieces);
    EXPECT_EQ(pieces.bytes, CsvText(list));
    EXPECT_GT(pieces.writes, 2) << "written in pieces, not held whole";
    // The last "Item " in the output must begin "Item 19999", the row inserted last at the end of
    // the list. The filler field holds only x's, and the header's "Item," has no following space,
    // so neither can match.
    const std::size_t last = pieces.bytes.rfind("Item ");
    EXPECT_EQ(pieces.bytes.substr(last, 10), "Item 19999");
}

// The quick rows copy a plain value 32 bytes at a time from the text it
// lies in: every value, wherever it lies against the text's end and
// whatever byte stands at its edges, gives the bytes AppendRow gives.
TEST(CsvExportTest, QuickRowsGiveTheBytesOfAppendRowWhereverTheValuesLie) {
    // The values test the 32-byte edge: a comma or quote as byte 32 (31 x's and one more byte),
    // exactly 32 bytes, 33 bytes, 200 bytes. There are also values that need quoting or the guard,
    // and multi-byte UTF-8.
    const std::vector<std::string> values{"",
                                          "a",
                                          "Cake",
                                          "-50",
                                          "=A1",
                                          " lead",
                                          "trail ",
                                          "tab\t",
                                          "\xC3\xA9t\xC3\xA9",
                                          "9 o'clock",
                                          std::string(31, 'x') + ",",
                                          std::string(32, 'x'),
                                          std::string(31, 'x') + "\"",
                                          std::string(32, 'x') + ",",
                                          std::string(33, 'y'),
                                          "a\r\nb",
                                          "a\nb",
                                          "a,b",
                                          "Cake,",
                                          "say \"hi\"",
                                          "Line\r",
                                          std::string(200, 'z')};
    // Each value in a text with more or fewer bytes after it, so that a
    // 32-byte read from its start reaches the text's end or stays inside.
    for (const std::size_t after : {0U, 1U, 20U, 31U, 32U, 40U}) {
        for (const std::string& value : values) {
            // The bytes after the value are commas. A read that spilled past the value's end and
            // counted them as part of the value would quote it wrongly.
            const std::string text = "Item" + value + std::string(after, ',');
            const std::size_t at = 4;
            FieldViews entry;
            // Every field is a view into text at offset 4, the value's own bytes. Item is then set
            // to the leading "Item".
            entry.fill(std::string_view(text).substr(at, value.size()));
            entry[0] = std::string_view(text).substr(0, 4);
            std::string expected = "head,";
            csv_detail::AppendRow(expected, entry);
            std::string quick = "head,";
            {
                // QuickRows works over quick and is told which text the views lie in. Its block
                // ends before the comparison, so its life is over when quick is checked.
                csv_detail::QuickRows rows(quick, text);
                rows.Append(entry);
                rows.Append(entry);
            }
            // A second AppendRow matches the second Append, so both sides hold two rows after
            // "head,".
            csv_detail::AppendRow(expected, entry);
            ASSERT_EQ(quick, expected) << "value \"" << value << "\", " << after << " bytes after";
            // The same values held outside the text are read only within
            // themselves.
            std::string outside = "head,";
            {
                // "elsewhere" is not the text the views lie in. The same rows must come out
                // identical when read only within each value's own bytes.
                csv_detail::QuickRows rows(outside, "elsewhere");
                rows.Append(entry);
                rows.Append(entry);
            }
            ASSERT_EQ(outside, expected) << "value \"" << value << "\" outside";
        }
    }
}

}  // namespace
