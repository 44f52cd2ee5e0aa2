// The report page written in pieces as it is made: the pieces put together
// are the page built whole, with line feeds made CR LF where the file
// wants them; the size limit is found before anything is written; a write
// that fails leaves the old report.htm.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "FileSizeLimit.h"
#include "entries/CostTotal.h"
#include "report/ReportPage.h"
#include "ui/ReportFiles.h"
#include "ui/RowPieces.h"

namespace {

namespace fs = std::filesystem;

// One parameter of the templated tests: a page template and a row template under a name.
struct TemplateCase {
    const char* name;
    std::string page;
    std::string row;
};

// Googletest finds this overload when it prints a parameter, so a failing case is shown by its
// name rather than by its template bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

// The cases put the writer's boundaries in reach: placeholders with no text before, after or
// between them, empty templates, a page without #DATA# or with it twice, and CR, LF and CR LF
// mixed in both templates.
const std::vector<TemplateCase> kTemplateCases{
    {"placeholders at both ends", "#DATA#", "#ITEM##NOTES#\n#COUNT#"},
    {"the example's shape", "<html>\n<p>#COUNT# #TOTAL# #PRICED#</p>\n<table>\n#DATA#</table>\n",
     "<tr><td>#ITEM#</td><td>#STATUS#</td><td>#COST#</td><td>#SUPPLIER#</td>\n"
     "<td>#CONTACT#</td><td>#CONTACTDETAILS#</td><td>#NOTES#</td></tr>\n"},
    {"empty templates", "", ""},
    {"empty row", "a#DATA#b", ""},
    {"no #DATA#", "<p>#COUNT# rows, #TOTAL#</p>\n", "#ITEM#\n"},
    {"#DATA# twice", "first\n#DATA#\nsecond\n#DATA#\n", "<li>#ITEM# #COST#</li>\n"},
    {"placeholders touching", "#COUNT##DATA##TOTAL##PRICED#", "#DATE##SUPPLIER##COUNT##ITEM#"},
    {"line ends of every kind", "one\r\ntwo\rthree\n\n#DATA#", "x\r\n#NOTES#\ny\n"},
};

// Rows with every character that is escaped, line feeds in values, an
// empty value and a value far larger than a piece.
EntryList Rows() {
    // Each row is inserted at the list's current count, so the list keeps the order given here.
    EntryList list;
    // The Huge row's notes are 700000 + 1 + 300000 + 1 = 1000002 bytes, far more than a piece. Its
    // 300000 line feeds become 600000 bytes in the CR LF form.
    const std::vector<Entry> rows{
        {"Cake & tea", "<b>Paid</b>", "180", "2026-06-11", "Bakery \"Sun\"", "Ann's", "555",
         "two\nlines\r\nand more"},
        {"Roses", "", "90.50", "", "", "", "", ""},
        {"Huge", "Due", "-3", "", "Big", "", "",
         std::string(700000, 'x') + "&" + std::string(300000, '\n') + "<"},
        {"Last\n", "\n", "1,200", "", "'", "\"", "&amp;", ">"},
    };
    for (const Entry& row : rows) list.Insert(list.Count(), row);
    return list;
}

// Adds each row's Cost text. The same total goes to both the whole build and the writer, so their
// totals cannot differ for that reason.
CostTotal TotalOf(const EntryList& list) {
    CostTotal total;
    for (int i = 0; i < list.Count(); ++i) total.Add(FieldText(list.Fields(i), EntryColumn::Cost));
    return total;
}

// Puts a CR before every LF, even one that already follows a CR. So "a\r\nb" becomes "a\r\r\nb",
// the form the CR LF pieces are expected to take.
std::string WithCrLf(const std::string& text) {
    std::string made;
    for (const char c : text) {
        if (c == '\n') made += '\r';
        made += c;
    }
    return made;
}

class ReportPiecesTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ReportPiecesTest, PiecesOfAnySizePutTogetherAreThePageBuiltWhole) {
    const TemplateCase& c = GetParam();
    const EntryList list = Rows();
    const CostTotal total = TotalOf(list);
    // The page built whole is the reference for every comparison below. The test stops here if
    // there is none.
    const std::optional<std::string> whole = BuildReportPage(list, total, c.page, c.row);
    ASSERT_TRUE(whole.has_value());
    // One writer serves every piece size and both line ends, so a WriteTo call must leave nothing
    // that changes the next one.
    const ReportPageWriter writer(RowsOf(list), total, c.page, c.row);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{4096}, ReportPageWriter::kPiece}) {
        for (const ReportLineEnds ends : {ReportLineEnds::AsTemplates, ReportLineEnds::CrLf}) {
            SCOPED_TRACE("piece " + std::to_string(piece) +
                         (ends == ReportLineEnds::CrLf ? ", CR LF" : ""));
            std::string joined;
            std::size_t pieces = 0;
            writer.WriteTo(
                [&](std::string_view text) {
                    EXPECT_FALSE(text.empty()) << "an empty piece";
                    joined += text;
                    ++pieces;
                },
                ends, piece);
            const std::string expected = ends == ReportLineEnds::CrLf ? WithCrLf(*whole) : *whole;
            EXPECT_TRUE(joined == expected) << "the pieces differ from the page built whole";
            // Small pieces really are pieces: a row at a time at least.
            if (piece == 1 && whole->find("Roses") != std::string::npos) {
                EXPECT_GE(pieces, 4u);
            }
        }
    }
}

TEST_P(ReportPiecesTest, RowsMadeOnTwoThreadsGiveThePageBuiltWhole) {
    const TemplateCase& c = GetParam();
    // Each row eleven times, so that the threads have pieces to share.
    const EntryList four = Rows();
    EntryList list;
    for (int i = 0; i < 44; ++i) {
        const FieldViews fields = four.Fields(i % 4);
        Entry entry;
        for (std::size_t f = 0; f < entry.size(); ++f) entry[f] = std::string(fields[f]);
        list.Insert(list.Count(), entry);
    }
    const CostTotal total = TotalOf(list);
    const std::optional<std::string> whole = BuildReportPage(list, total, c.page, c.row);
    ASSERT_TRUE(whole.has_value());
    const ReportPageWriter writer(RowsOf(list), total, c.page, c.row);
    // Makes the writer's rows through WriteRowsInPieces with its last argument true, so rows are
    // made on two threads while earlier pieces are handed on.
    const RowsRunner onTwoThreads = [](int count, int rowsPerPiece, const RowsMaker& makeRows,
                                       const std::function<void(std::string_view)>& write) {
        WriteRowsInPieces(count, rowsPerPiece, makeRows, write, true);
    };
    for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{4096}}) {
        for (const ReportLineEnds ends : {ReportLineEnds::AsTemplates, ReportLineEnds::CrLf}) {
            SCOPED_TRACE("piece " + std::to_string(piece) +
                         (ends == ReportLineEnds::CrLf ? ", CR LF" : ""));
            std::string joined;
            writer.WriteTo([&](std::string_view text) { joined += text; }, ends, piece,
                           onTwoThreads);
            const std::string expected = ends == ReportLineEnds::CrLf ? WithCrLf(*whole) : *whole;
            EXPECT_TRUE(joined == expected) << "the page differs from the page built whole";
        }
    }
}

TEST_P(ReportPiecesTest, TheLimitIsTheExactSizeOfThePage) {
    const TemplateCase& c = GetParam();
    const EntryList list = Rows();
    const CostTotal total = TotalOf(list);
    // FitsIn(size) being true while FitsIn(size - 1) is false shows the limit is the page's exact
    // byte count, not an estimate.
    const std::size_t size = BuildReportPage(list, total, c.page, c.row)->size();
    ReportRows hinted = RowsOf(list);
    // The limit must come out the same whether or not the rows carry a bound on their values'
    // bytes.
    hinted.valueBytesAtMost = 2000000;  // at least the values' bytes
    for (const ReportRows& rows : {RowsOf(list), hinted}) {
        const ReportPageWriter writer(rows, total, c.page, c.row);
        EXPECT_TRUE(writer.FitsIn(size));
        // When the page is empty, size - 1 would wrap round to the largest size_t, so that check
        // is skipped.
        if (size > 0) {
            EXPECT_FALSE(writer.FitsIn(size - 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, ReportPiecesTest, ::testing::ValuesIn(kTemplateCases));

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTempFolder(fs::temp_directory_path(), "halvenor-report-pieces");
        m_path = (m_folder / "report.htm").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }
    // Counts the folder's entries, to show that no second file is left beside report.htm.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), {}));
    }

    fs::path m_folder;
    std::string m_path;
};

TEST_F(ReportFileTest, TheStreamedFileHoldsThePageWithCrLfAsTheWholePageWouldBeWritten) {
    const EntryList list = Rows();
    const CostTotal total = TotalOf(list);
    const TemplateCase& c = kTemplateCases[1];
    // The page is first written whole and read back. The streamed write over the same path must
    // then give the same bytes.
    ASSERT_TRUE(WriteReportFile(m_path, *BuildReportPage(list, total, c.page, c.row)));
    const std::string written = ReadBytes(m_path);
    ASSERT_TRUE(WriteReportFile(m_path, ReportPageWriter(RowsOf(list), total, c.page, c.row)));
    EXPECT_TRUE(ReadBytes(m_path) == written);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReportFileTest, AWriteThatFailsPartWayLeavesTheOldReportAndNoOtherFile) {
    WriteBytes(m_path, "the old report");
    const EntryList list = Rows();
    const ReportPageWriter writer(RowsOf(list), TotalOf(list), "#DATA#", "#NOTES#");
    // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignoring it
    // makes the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    {
        // The limit holds only inside this block. Leaving the block lets the reads below work
        // normally.
        const ScopedFileSizeLimit limit(500000);  // half of the page
        EXPECT_FALSE(WriteReportFile(m_path, writer));
    }
    EXPECT_EQ(ReadBytes(m_path), "the old report");
    EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
