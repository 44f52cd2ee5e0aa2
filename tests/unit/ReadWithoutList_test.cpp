// The command line's export and report read hv.dat into views, without a
// list: on files of every kind they must give the very bytes, and the very
// read, that the list the window loads gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "SameRead.h"
#include "entries/CostTotal.h"
#include "report/ReportPage.h"
#include "storage/CsvExport.h"
#include "storage/DataFile.h"
#include "ui/CommandLine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

constexpr std::string_view kPage = "<p>#COUNT# #TOTAL# #PRICED#</p><table>#DATA#</table>\n";
constexpr std::string_view kRow =
    "<tr><td>#ITEM#</td><td>#STATUS#</td><td>#COST#</td><td>#SUPPLIER#</td>"
    "<td>#CONTACT#</td><td>#CONTACTDETAILS#</td><td>#NOTES#</td><td>#COUNT#</td></tr>\n";
// Rows without the count, which the command line makes as it checks a
// file in the written form: the values in the columns' order, with texts
// longer than a quick copy and two values side by side; and out of it, a
// value shown twice and one not at all.
constexpr std::array<std::string_view, 2> kRowsWithoutCount{
    "<tr class=\"a row of the list, with a class name long enough\">\n<td>#ITEM#</td>"
    "<td>#STATUS##COST#</td><td class=\"a supplier, with a class name long enough\">"
    "#SUPPLIER#</td><td>#CONTACT#</td><td>#CONTACTDETAILS#</td><td>#NOTES#",
    "<tr class=\"a row of the list, with a class name long enough\">\n<td>#NOTES#</td>"
    "<td>#ITEM#</td><td>#COST#</td><td>#STATUS#</td><td>#ITEM#</td><td>#SUPPLIER#</td>"
    "<td>#CONTACT#</td><td>#CONTACTDETAILS#</td></tr>\n"};

// An hv.dat as people leave it: written by this program, by an older 8-bit
// one and edited by hand.
std::string TrickyFile() {
    std::string text = "CREATOR=HV 1.0\r\n";
    text += "COST=5 before any item\r\n";  // no entry to fill yet
    text +=
        "ITEM==SUM(A1:A9)\r\nSTATUS=-cmd\r\nCOST=+44 20 7946 0958\r\nDATE=@home\r\n"
        "SUPPLIER='quoted\r\nSUPPLIERCONTACT=  leading\r\nSUPPLIERDETAIL=a,b \"c\"\r\n"
        "NOTES=\tTab first\r\n\r\n";
    text +=
        "ITEM=Caf\xE9 cr\xE8me\r\nCOST=12.50   \r\nNOTES=na\xEFve but \xC3\xA9t\xC3\xA9\r\n\r\n";
    text += "ITEM=   \r\nSTATUS=blank item\r\n\r\n";
    text += "ITEM=\r\nSTATUS=empty item\r\nCOST=99\r\n\r\n";
    text += "a line without an equals sign\r\nitem=lower case key\r\n";
    text += "ITEM=Replaced\nSTATUS=first\nSTATUS=second\nUNKNOWN=x\nCOST=-50\n\n";
    text += "ITEM=Carriage\rreturn\r\nNOTES=one\rtwo\r\r\n";
    text += "ITEM=Nul\r\nNOTES=before\0after\r\n"sv;
    std::string longValue(3 << 20, 'x');
    for (std::size_t i = 0; i < longValue.size(); i += 4096) longValue[i] = i % 8192 ? ',' : '"';
    text += "ITEM=Long\r\nSUPPLIERDETAIL=" + longValue + "\r\nCOST=1,200.00\r\n\r\n";
    text += "ITEM=Last\r\nNOTES=no line end";
    return text;
}

// An hv.dat as this program writes it, of awkward values; with a trailing
// blank, which the reader takes off, when trailingBlank.
std::string WrittenByTheProgram(bool trailingBlank) {
    const std::vector<std::string> awkward{"=1+2",
                                           "'quoted",
                                           "-50",
                                           "+44 20 7946 0958",
                                           "@home",
                                           "a,b \"c\"",
                                           " lead",
                                           "\305\273abka \360\237\216\211",
                                           "tab\tinside",
                                           std::string("nul\0inside"sv),
                                           "two\r\nlines",
                                           std::string(1 << 20, 'y') + ",",
                                           "",
                                           "-cmd",
                                           "\t=tab",
                                           "1,200.50",
                                           "<b>Tom & Jerry's</b> \"cakes\""};
    EntryList list;
    for (std::size_t i = 0; i < 40; ++i) {
        Entry entry;
        for (std::size_t c = 0; c < entry.size(); ++c)
            entry[c] = awkward[(i * 3 + c) % awkward.size()];
        entry[0] = "Item " + std::to_string(i) + ":" + entry[0];
        list.Insert(0, entry);
    }
    if (trailingBlank) {
        Entry entry;
        entry[0] = "Cake";
        entry[2] = "12 ";
        list.Insert(20, entry);
    }
    return DataFileText(list);
}

std::string Utf16Le(std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

struct Output {
    DataFileRead read;
    std::string csv;
    std::string report;
};

struct Text {
    std::string bytes;
    void Write(std::string_view text) { bytes.append(text); }
};

Output ThroughTheList(const std::string& path) {
    Output out;
    EntryList list;
    CostTotal total;
    list.AddObserver(&total);
    out.read = ReadDataFile(path, [&list](Entry entry) { list.Insert(0, std::move(entry)); });
    list.RemoveObserver(&total);
    out.csv = CsvText(list);
    out.report = BuildReportPage(list, total, kPage, kRow).value_or("none");
    return out;
}

// The list's report of the file with the row template.
std::string ReportThroughTheList(const std::string& path, std::string_view row) {
    EntryList list;
    CostTotal total;
    list.AddObserver(&total);
    ReadDataFile(path, [&list](Entry entry) { list.Insert(0, std::move(entry)); });
    list.RemoveObserver(&total);
    return BuildReportPage(list, total, kPage, row).value_or("none");
}

Output ThroughViews(const std::string& path, DataFileEntries& entries) {
    Output out;
    out.read = ReadDataFileEntries(path, entries);
    Text csv;
    WriteCsv(std::span<const FieldViews>(entries.table), csv);
    out.csv = std::move(csv.bytes);
    CostTotal total;
    for (const FieldViews& fields : entries.table) total.Add(FieldText(fields, EntryColumn::Cost));
    out.report = BuildReportPage(entries.table, total, kPage, kRow).value_or("none");
    return out;
}

// The command line's own read: no table of views, each entry's views found
// again as the export and the report walk the rows.
Output ThroughRows(const std::string& path) {
    Output out;
    DataFileRows rows;
    out.read = ReadDataFileRows(path, rows);
    auto fieldsOf = [&rows](int index) { return rows.Fields(index); };
    Text csv;
    WriteCsv(rows.Count(), fieldsOf, csv);
    out.csv = std::move(csv.bytes);
    CostTotal total;
    for (int i = 0; i < rows.Count(); ++i) total.Add(FieldText(rows.Fields(i), EntryColumn::Cost));
    const ReportPageWriter page({rows.Count(), fieldsOf, rows.ValueBytesAtMost(), rows.Bytes()},
                                total, kPage, kRow);
    if (page.FitsIn())
        page.WriteTo([&out](std::string_view piece) { out.report += piece; });
    else
        out.report = "none";
    return out;
}

// A file as the program writes it but for a few bytes deep inside its huge
// value, where the check of the written form looks at 64 bytes at a time.
std::string WrittenWith(std::string_view bytes) {
    std::string text = WrittenByTheProgram(false);
    text.replace(text.find(std::string(1000, 'y')) + 777, bytes.size(), bytes);
    return text;
}

class ReadWithoutListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTempFolder(fs::temp_directory_path(), "halvenor-views");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Write(const std::string& bytes) {
        std::string path = (m_folder / "hv.dat").string();
        WriteBytes(path, bytes);
        return path;
    }

private:
    fs::path m_folder;
};

// hv.dat files of every kind, by name.
std::vector<std::pair<std::string, std::string>> KindsOfFile() {
    const std::string plain =
        "CREATOR=HV 1.0\r\nITEM=Cake\r\nSTATUS=Paid\r\nCOST=180\r\nDATE=\r\nSUPPLIER=Bakery\r\n"
        "SUPPLIERCONTACT=\r\nSUPPLIERDETAIL=\r\nNOTES=<b>&amp;</b>\r\n";
    return {
        {"written by the program", WrittenByTheProgram(false)},
        {"written, with a trailing blank", WrittenByTheProgram(true)},
        {"written, then cut short", WrittenByTheProgram(false).substr(0, 5000)},
        {"tricky", TrickyFile()},
        {"byte-order mark", "\xEF\xBB\xBF" + TrickyFile()},
        {"UTF-16", Utf16Le("CREATOR=HV 1.0\r\nITEM=Wide\r\nCOST=3\r\n\r\nITEM=Two\r\n")},
        {"NUL in a key", std::string("ITEM=A\r\nNO\0TES=b\r\n"sv)},
        {"plain", plain},
        {"empty", ""},
    };
}

TEST_F(ReadWithoutListTest, EveryKindOfFileGivesTheListsExportReportAndRead) {
    const auto files = KindsOfFile();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = Write(bytes);
        const Output list = ThroughTheList(path);
        DataFileEntries entries;
        const Output views = ThroughViews(path, entries);
        ExpectSameRead(views.read, list.read);
        EXPECT_TRUE(views.csv == list.csv) << "the CSV differs";
        EXPECT_TRUE(views.report == list.report) << "the report differs";
    }
}

TEST_F(ReadWithoutListTest, TheRowsFoundAgainGiveTheListsExportReportAndRead) {
    auto files = KindsOfFile();
    files.emplace_back("written, with a byte that is not UTF-8", WrittenWith("\xE9"));
    files.emplace_back("written, with a line feed alone", WrittenWith("\n"));
    files.emplace_back("written, with a carriage return alone", WrittenWith("\r"));
    files.emplace_back("written, with a tab and a NUL", WrittenWith("\t\0"sv));
    files.emplace_back("written, with an accent and an emoji",
                       WrittenWith("\xC3\xA9\xF0\x9F\x8E\x89"));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = Write(bytes);
        const Output list = ThroughTheList(path);
        const Output rows = ThroughRows(path);
        ExpectSameRead(rows.read, list.read);
        EXPECT_TRUE(rows.csv == list.csv) << "the CSV differs";
        EXPECT_TRUE(rows.report == list.report) << "the report differs";
    }
}

std::string Drained(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

std::string LineFeedsAsCrLf(std::string_view text) {
    std::string made;
    for (const char c : text) {
        if (c == '\n') made += '\r';
        made += c;
    }
    return made;
}

// The command line's export, to a file and to standard output, and its
// report, made on two threads for a large file, give the list's bytes.
// A list long enough for its costs to be added up on two threads, of
// amounts and of texts that are none.
std::string LongListOfCosts() {
    const std::vector<std::string> costs{"12.50", "-3", "1,200.00", "n/a", "", "0.05", "99"};
    EntryList list;
    for (std::size_t i = 0; i < 70000; ++i) {
        Entry entry;
        entry[0] = "Item " + std::to_string(i);
        entry[2] = costs[i % costs.size()] + (i % 11 == 0 ? "7" : "");
        list.Insert(0, entry);
    }
    return DataFileText(list);
}

TEST_F(ReadWithoutListTest, TheCommandLinesExportAndReportGiveTheListsBytes) {
    auto files = KindsOfFile();
    files.emplace_back("written, with a byte that is not UTF-8", WrittenWith("\xE9"));
    files.emplace_back("a long list of costs", LongListOfCosts());
    const fs::path startFolder = fs::current_path();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = Write(bytes);
        const Output list = ThroughTheList(path);
        const std::string folder = fs::path(path).parent_path().string();
        WriteBytes(folder + "/ReportOutside.htm", std::string(kPage));
        std::vector<int> noCountStatuses;
        std::vector<std::string> noCountReports;
        for (const std::string_view row : kRowsWithoutCount) {
            WriteBytes(folder + "/ReportInside.htm", std::string(row));
            std::FILE* noCount = std::tmpfile();
            noCountStatuses.push_back(RunCommandLineTask(
                ParseCommandLine(std::vector<std::string>{"--report", folder}), noCount, noCount));
            fs::current_path(startFolder);
            std::fclose(noCount);
            noCountReports.push_back(ReadBytes(folder + "/report.htm"));
        }
        WriteBytes(folder + "/ReportInside.htm", std::string(kRow));
        const std::string csvPath = folder + "/out.csv";
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::vector<int> statuses;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--export-csv", csvPath, folder},
              {"--export-csv", "-", folder},
              {"--report", folder}})
            statuses.push_back(RunCommandLineTask(ParseCommandLine(args), out, err));
        fs::current_path(startFolder);
        std::fclose(err);
        const std::string csvOut = Drained(out);
        // A file that is not read whole is refused by all three.
        if (statuses != std::vector<int>{0, 0, 0}) {
            EXPECT_EQ(statuses, (std::vector<int>{1, 1, 1}));
            EXPECT_EQ(noCountStatuses, (std::vector<int>{1, 1}));
            EXPECT_FALSE(list.read.TookAllIn());
            continue;
        }
        EXPECT_TRUE(csvOut == list.csv) << "the CSV on standard output differs";
        EXPECT_TRUE(ReadBytes(csvPath) == list.csv) << "the CSV file differs";
        EXPECT_TRUE(ReadBytes(folder + "/report.htm") == LineFeedsAsCrLf(list.report))
            << "report.htm differs";
        EXPECT_EQ(noCountStatuses, (std::vector<int>{0, 0}));
        for (std::size_t row = 0; row < kRowsWithoutCount.size(); ++row) {
            EXPECT_TRUE(noCountReports[row] ==
                        LineFeedsAsCrLf(ReportThroughTheList(path, kRowsWithoutCount[row])))
                << "report.htm of row template " << row << " without the count differs";
        }
    }
}

// A large hv.dat is mapped, not copied: another program that cuts it short
// while it is read must not end this one, and the read says it changed.
TEST_F(ReadWithoutListTest, ALargeFileCutShortWhileReadIsNotedAndEndsNothing) {
    const std::string bytes = WrittenByTheProgram(false);
    ASSERT_GE(bytes.size(), std::size_t{4} << 20);
    const std::string path = Write(bytes);
    const Output list = ThroughTheList(path);
    for (const std::size_t cutTo : {std::size_t{0}, bytes.size() / 2}) {
        SCOPED_TRACE("cut to " + std::to_string(cutTo));
        WriteBytes(path, bytes);
        DataFileRows rows;
        const DataFileRead read = ReadDataFileRows(path, rows);
        ASSERT_EQ(read.entries, list.read.entries);
        EXPECT_FALSE(rows.ChangedWhileRead());
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cutTo)), 0);
        Text csv;
        WriteCsv(
            rows.Count(), [&rows](int index) { return rows.Fields(index); }, csv);
        EXPECT_TRUE(rows.ChangedWhileRead());
    }
    // A file read whole after that is read as it is.
    WriteBytes(path, bytes);
    const Output again = ThroughRows(path);
    EXPECT_TRUE(again.csv == list.csv);
}

TEST_F(ReadWithoutListTest, TheTrickyFileIsReadAsTheWindowReadsIt) {
    // The comparison above is only worth something if the file has what
    // it is meant to have.
    const Output list = ThroughTheList(Write(TrickyFile()));
    EXPECT_EQ(list.read.entries, 8);
    EXPECT_EQ(list.read.linesPassedOver, 8);
    EXPECT_TRUE(list.read.TookAllIn());
    EXPECT_NE(list.csv.find("Caf\xC3\xA9 cr\xC3\xA8me"), std::string::npos);
    EXPECT_NE(list.csv.find("\r\n'=SUM(A1:A9),'-cmd,'+44 20 7946 0958,'@home,''quoted,"),
              std::string::npos);
}

TEST_F(ReadWithoutListTest, TheFilesOwnValuesAreViewedWhereTheyLieNotCopied) {
    DataFileEntries entries;
    ReadDataFileEntries(Write(TrickyFile()), entries);
    const std::string_view bytes = entries.bytes;
    std::size_t inBytes = 0;
    for (const FieldViews& fields : entries.table)
        for (const std::string_view value : fields)
            if (!value.empty() && value.data() >= bytes.data() &&
                value.data() + value.size() <= bytes.data() + bytes.size())
                ++inBytes;
    // Only the decoded, the blank Item, the values with a carriage return and
    // the last line's value are copies.
    EXPECT_EQ(entries.kept.size(), 6u);
    EXPECT_GE(inBytes, 18u);
    const auto isLong = [](const FieldViews& f) {
        return FieldText(f, EntryColumn::Item) == "Long";
    };
    const auto longEntry = std::find_if(entries.table.begin(), entries.table.end(), isLong);
    ASSERT_NE(longEntry, entries.table.end());
    const std::string_view detail = FieldText(*longEntry, EntryColumn::SupplierDetail);
    EXPECT_EQ(detail.size(), std::size_t{3} << 20);
    EXPECT_TRUE(detail.data() >= bytes.data() && detail.data() < bytes.data() + bytes.size())
        << "a huge value is held once, in the file's bytes";
}

}  // namespace
