// Huge inputs neither crash the program nor take memory out of proportion:
// a value of 200 MB loads, is shown only in part, edits and saves whole;
// a page template that repeats "#DATA#" 200,000 times builds a report of
// its real size, or reports that it cannot.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HeadlessPlatform.h"
#include "StorageTestSupport.h"
#include "afx/DisplayText.h"
#include "afx/WinApp.h"

namespace {

constexpr std::size_t kHugeValue = 200u << 20;

// Child outcomes, for the parent to tell what failed.
enum ChildResult {
    kFine = 0,
    kNotLoadedWhole = 1,
    kShownWhole = 2,
    kFieldShortened = 3,
    kSavedShortened = 4,
    kBoxShown = 5,
};

// Loads, shows, edits and saves in a child of its own, so that its peak
// memory is the load's; the exit status names a failure.
int LoadHugeValueInAChild(const std::string& lead, const std::string& tail) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
    // Any box is one nobody expected.
    bool boxShown = false;
    halvenor_support::HeadlessPlatform platform(
        [&boxShown](const std::string&) { boxShown = true; });
    auto dlg = halvenor_support::OpenAndShowMainDialog();
    if (dlg->m_list.GetItemCount() != 1 || dlg->m_list.ItemText(0, 7).size() != kHugeValue)
        _exit(kNotLoadedWhole);
    // What a cell and a drop list line show is a few thousand characters.
    for (int c = 0; c < 8; ++c)
        if (DisplayText(dlg->m_list.ItemText(0, c), kCellDisplayChars).size() >
            4 * kCellDisplayChars)
            _exit(kShownWhole);
    // The row in the editor: the Notes field shows its beginning, and
    // Update keeps the value whole.
    dlg->m_list.SelectByUser(0);
    NMHDR click{IDC_LIST, NM_CLICK};
    dlg->SendNotify(click);
    const CString& field = dlg->GetDlgItem(IDC_EDIT_NOTES)->GetWindowText();
    if (field.size() > 4 * kFieldDisplayChars || field.rfind(std::string(1000, 'n'), 0) != 0)
        _exit(kShownWhole);
    dlg->GetDlgItem(IDC_EDIT_COST)->SetWindowText("12");
    dlg->SendCommand(IDC_BUTTON_UPDATE);
    if (dlg->m_list.ItemText(0, 7).size() != kHugeValue || dlg->m_list.ItemText(0, 2) != "12")
        _exit(kFieldShortened);
    dlg->DestroyDialog();
    // The Cost of "12" is the only change.
    if (std::filesystem::file_size("hv.dat") != lead.size() + 2 + kHugeValue + tail.size())
        _exit(kSavedShortened);
    _exit(boxShown ? kBoxShown : kFine);
}

class HugeInputTest : public ::testing::Test {
protected:
    ScopedWorkDir workDir;
    FakePlatform fake;
};

TEST_F(HugeInputTest, ValueOf200MegabytesLoadsEditsAndSavesWholeInLittleMemory) {
    // The file of one entry, Banner, whose Notes, the last line, is written
    // between lead and tail.
    static_assert(kEntryFields.back().column == EntryColumn::Notes);
    Entry banner;
    FieldText(banner, EntryColumn::Item) = "Banner";
    const std::string tail = "\r\n";
    std::string lead = halvenor_support::DataFileText({banner});
    lead.resize(lead.size() - tail.size());
    {
        std::ofstream out("hv.dat", std::ios::binary);
        out << lead;
        const std::string chunk(1 << 20, 'n');
        for (std::size_t written = 0; written < kHugeValue; written += chunk.size()) out << chunk;
        out << tail;
    }
    const std::size_t fileSize = std::filesystem::file_size("hv.dat");
    EXPECT_EQ(LoadHugeValueInAChild(lead, tail), kFine);
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const auto peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    std::printf("peak memory of a load, edit and save of %zu bytes: %zu MB\n", fileSize,
                peak >> 20);
    EXPECT_LT(peak, 6 * fileSize) << "memory out of proportion to the file";
    std::filesystem::remove("hv.dat");
}

// The page template repeats "#DATA#" 200,000 times: with a small table the
// report is built at its real size; with a large one it would pass 1 GB,
// and the user is told instead of the program ending.
struct TemplateCase {
    const char* name;
    std::size_t notesSize;
    bool built;
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class ManyDataTemplateTest : public MainDlgHarness,
                             public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ManyDataTemplateTest, BuildsTheReportOrSaysItCannot) {
    constexpr std::size_t kRepeats = 200000;
    std::string page;
    for (std::size_t i = 0; i < kRepeats; ++i) page += "#DATA#";
    WriteBytes("ReportOutside.htm", page);
    WriteBytes("ReportInside.htm", "<tr><td>#ITEM#</td><td>#NOTES#</td></tr>");
    WriteBytes("report.htm", "the old report");
    Entry entry = MakeEntry("Cake");
    entry[kNotesColumn] = std::string(GetParam().notesSize, 'n');
    AddEntry(entry);
    if (GetParam().built) {
        fake.boxes.Expect(
            "Your Page Has Been Generated.\nYour page was written to:\nreport.htm\nWould you like "
            "to view it?",
            AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    } else {
        fake.boxes.Expect("Halvenor could not build report.htm: it would take more than 1 GB.",
                          "Error Saving File.", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    Click(IDC_BUTTON_LIST);
    fake.boxes.VerifyAllShown();
    if (!GetParam().built) {
        EXPECT_EQ(ReadBytes("report.htm"), "the old report");
        return;
    }
    const std::string row = "<tr><td>Cake</td><td>" + entry[kNotesColumn] + "</td></tr>";
    const auto size = std::filesystem::file_size("report.htm");
    const std::string report = ReadBytes("report.htm");
    EXPECT_EQ(report.rfind(row, 0), 0u);
    std::size_t rows = 0;
    for (auto at = report.find(row); at != std::string::npos; at = report.find(row, at + 1)) ++rows;
    EXPECT_EQ(rows, kRepeats);
    EXPECT_GT(size, kRepeats * row.size());
}

INSTANTIATE_TEST_SUITE_P(Tables, ManyDataTemplateTest,
                         ::testing::Values(TemplateCase{"SmallTable", 10, true},
                                           TemplateCase{"TableOfTenKilobytes", 10000, false}),
                         [](const ::testing::TestParamInfo<TemplateCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
