// Only regular files are read or replaced: a named pipe, a device or a
// folder in the place of hv.dat or of a template gets a box and is left
// alone, without the window ever waiting on it; a template larger than the
// report can use is refused; and the templates follow links as hv.dat
// does, never another user's, and are never made at the end of a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "FileFixtures.h"
#include "HangGuard.h"
#include "MainDlgHarness.h"
#include "afx/WinApp.h"
#include "ui/ReportFiles.h"

namespace {

namespace fs = std::filesystem;

// Long enough for a slow machine, short next to a test run's own limit.
constexpr unsigned kHangLimitSeconds = 20;

const std::string kOneEntryFile =
    "CREATOR=HV 1.0\r\n"
    "ITEM=Flowers\r\nSTATUS=Ordered\r\nCOST=250\r\nDATE=2004-06-12\r\nSUPPLIER=Rose Garden\r\n"
    "SUPPLIERCONTACT=Shop manager\r\nSUPPLIERDETAIL=555 0101\r\nNOTES=Deliver by ten\r\n";

// A user other than the one running the program; only the superuser can
// make a link of theirs.
constexpr uid_t kOtherUser = 65534;

class SpecialFilesTest : public MainDlgHarness {
protected:
    void SetUp() override {}  // each test prepares the folder before opening

    // What could hang on a special file runs under the hang guard, once
    // the one notice it must give is expected.
    void ExpectNoticeWhile(const CString& notice, const std::function<void()>& action) {
        fake.boxes.Expect(notice, "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
        const HangGuard guard(kHangLimitSeconds);
        action();
    }

    // List's question once the report is written, answered No.
    void ExpectReportWrittenBox() {
        fake.boxes.Expect(
            "Your Page Has Been Generated.\nYour page was written to:\nreport.htm\nWould you like "
            "to view it?",
            AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    }
};

// A table of special files, each case named by its name.
template <class Case>
class SpecialFileCaseTest : public SpecialFilesTest, public ::testing::WithParamInterface<Case> {
public:
    static std::string CaseName(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }
};

// hv.dat is something other than a regular file: the window opens at
// once, says so, and the list goes to the recovery folder at the close,
// since hv.dat may not be replaced.
struct DataFileCase {
    const char* name;
    std::function<void()> make;  // puts it in hv.dat's place
    std::function<bool()> isStillThere;
    CString notice;
};

void PrintTo(const DataFileCase& c, std::ostream* os) { *os << c.name; }

using SpecialDataFileTest = SpecialFileCaseTest<DataFileCase>;

TEST_P(SpecialDataFileTest, WindowOpensSaysSoAndLeavesItAlone) {
    GetParam().make();
    ExpectNoticeWhile(GetParam().notice, [this] {
        Open();
        fake.boxes.VerifyAllShown();
        EXPECT_TRUE(Rows().empty());
        AddEntry(MakeEntry("Balloons"));
        ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
        Close();
    });
    EXPECT_TRUE(GetParam().isStillThere());
    EXPECT_NE(ReadBytes(workDir.RecoveryFile()).find("ITEM=Balloons\r\n"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"hv.dat"}) << "nothing is kept beside it";
}

bool LinksTo(const char* device) {
    return fs::is_symlink("hv.dat") && fs::read_symlink("hv.dat") == device;
}

const CString kNotReadPipe =
    "hv.dat is a named pipe, not a regular file. Halvenor did not read it and will not save "
    "over it; it was left as it is.";
const CString kNotReadDevice =
    "hv.dat is a device, not a regular file. Halvenor did not read it and will not save over "
    "it; it was left as it is.";

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialDataFileTest,
    ::testing::Values(
        DataFileCase{"NamedPipe", [] { ASSERT_EQ(mkfifo("hv.dat", 0600), 0); },
                     [] { return fs::is_fifo("hv.dat"); }, kNotReadPipe},
        DataFileCase{"LinkToDevZero", [] { fs::create_symlink("/dev/zero", "hv.dat"); },
                     [] { return LinksTo("/dev/zero"); }, kNotReadDevice},
        DataFileCase{"LinkToDevUrandom", [] { fs::create_symlink("/dev/urandom", "hv.dat"); },
                     [] { return LinksTo("/dev/urandom"); }, kNotReadDevice},
        // What the window has always said of a folder.
        DataFileCase{"Folder", [] { fs::create_directory("hv.dat"); },
                     [] { return fs::is_directory("hv.dat") && fs::is_empty("hv.dat"); },
                     "Halvenor could not read all of hv.dat, nor keep a copy of it. It will be "
                     "left unchanged."}),
    SpecialDataFileTest::CaseName);

// A template the report may not read: List says so, writes no report and
// leaves the old one; the window keeps its entries and saves them at the
// close.
struct TemplateCase {
    const char* name;
    std::function<void()> make;
    CString notice;
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

using RefusedTemplateTest = SpecialFileCaseTest<TemplateCase>;

TEST_P(RefusedTemplateTest, ListSaysSoWritesNoReportAndKeepsTheEntries) {
    WriteBytes("hv.dat", kOneEntryFile);
    WriteBytes(kPageTemplateFile, "<table>#DATA#</table>");
    WriteBytes(kRowTemplateFile, "<tr>#ITEM#</tr>");
    WriteBytes(kReportFile, "the old report");
    GetParam().make();
    Open();
    AddEntry(MakeEntry("Balloons"));
    ExpectNoticeWhile(GetParam().notice, [this] { Click(IDC_BUTTON_LIST); });
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(ReadBytes(kReportFile), "the old report");
    EXPECT_TRUE(fake.shell.opened.empty());
    EXPECT_EQ(Rows().size(), 2u);
    Close();
    const std::string saved = ReadBytes("hv.dat");
    EXPECT_NE(saved.find("ITEM=Balloons\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ITEM=Flowers\r\n"), std::string::npos);
}

void Replace(const char* name, const std::function<void(const char*)>& make) {
    fs::remove(name);
    make(name);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RefusedTemplateTest,
    ::testing::Values(
        TemplateCase{"PageTemplateIsANamedPipe",
                     [] {
                         Replace(kPageTemplateFile,
                                 [](const char* name) { ASSERT_EQ(mkfifo(name, 0600), 0); });
                     },
                     "ReportOutside.htm is a named pipe, not a regular file. It was not read, "
                     "and report.htm was left as it was."},
        TemplateCase{"RowTemplateLinkedToDevZero",
                     [] {
                         Replace(kRowTemplateFile,
                                 [](const char* name) { fs::create_symlink("/dev/zero", name); });
                     },
                     "ReportInside.htm is a device, not a regular file. It was not read, and "
                     "report.htm was left as it was."},
        // A file of holes: it reads as 64 MB and a byte of NULs and
        // takes no room on the disk.
        TemplateCase{"RowTemplateLargerThanTheLimit",
                     [] {
                         const int fd = open(kRowTemplateFile, O_WRONLY | O_TRUNC | O_CLOEXEC);
                         ASSERT_GE(fd, 0);
                         ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kTemplateLimit) + 1), 0);
                         close(fd);
                     },
                     "ReportInside.htm is larger than 64 MB. It was not read, and report.htm "
                     "was left as it was."}),
    RefusedTemplateTest::CaseName);

TEST_F(SpecialFilesTest, TemplateOfTheLimitExactlyIsRead) {
    Open();
    WriteBytes(kRowTemplateFile, "#ITEM#");
    const int fd = open(kPageTemplateFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kTemplateLimit)), 0);
    close(fd);
    ExpectReportWrittenBox();
    Click(IDC_BUTTON_LIST);
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(fs::file_size(kReportFile), kTemplateLimit) << "the page template's NUL bytes";
}

// Another user planted the page template as a link to this user's private
// file: List does not follow it, and the private file goes nowhere.
TEST_F(SpecialFilesTest, TemplateLinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link of another user";
    WriteBytes("private.key", "the user's private key");
    chmod("private.key", 0600);
    WriteBytes(kRowTemplateFile, "#ITEM#");
    fs::create_symlink(fs::absolute("private.key"), kPageTemplateFile);
    ASSERT_EQ(lchown(kPageTemplateFile, kOtherUser, kOtherUser), 0);
    Open();
    AddEntry(MakeEntry("Balloons"));
    fake.boxes.Expect(
        "ReportOutside.htm is another user's link, which Halvenor does not follow. It was not "
        "read, and report.htm was left as it was.",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Click(IDC_BUTTON_LIST);
    fake.boxes.VerifyAllShown();
    EXPECT_FALSE(fs::exists(kReportFile));
    EXPECT_TRUE(fs::is_symlink(kPageTemplateFile));
}

// A link that leads nowhere never has a file made at its end, whoever made
// it: another user's is refused as any of their links is; the user's own
// counts as a template that can be neither opened nor created, so the
// report goes on without it.
struct DanglingCase {
    const char* name;
    uid_t owner;      // of the link
    CString refusal;  // the box that refuses the link; none when it is not refused
};

void PrintTo(const DanglingCase& c, std::ostream* os) { *os << c.name; }

class DanglingTemplateTest : public SpecialFilesTest,
                             public ::testing::WithParamInterface<DanglingCase> {};

TEST_P(DanglingTemplateTest, NothingIsMadeAtTheLinksEnd) {
    if (geteuid() != 0 && GetParam().owner != geteuid())
        GTEST_SKIP() << "only the superuser can make a link of another user";
    const fs::path elsewhere = workDir.DataHome() / "planted.htm";
    WriteBytes(kRowTemplateFile, "#ITEM#");
    fs::create_symlink(elsewhere, kPageTemplateFile);
    ASSERT_EQ(lchown(kPageTemplateFile, GetParam().owner, GetParam().owner), 0);
    Open();
    AddEntry(MakeEntry("Balloons"));
    const bool refused = !GetParam().refusal.empty();
    if (refused) {
        fake.boxes.Expect(GetParam().refusal, "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    } else {
        fake.boxes.Expect("Error loading file", "Error", MB_OK, IDOK);
        ExpectReportWrittenBox();
    }
    Click(IDC_BUTTON_LIST);
    fake.boxes.VerifyAllShown();
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere)));
    EXPECT_TRUE(fs::is_symlink(kPageTemplateFile));
    EXPECT_EQ(fs::exists(kReportFile), !refused);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DanglingTemplateTest,
    ::testing::Values(DanglingCase{"OfAnotherUser", kOtherUser,
                                   "ReportOutside.htm is another user's link, which Halvenor "
                                   "does not follow. It was not read, and report.htm was left "
                                   "as it was."},
                      DanglingCase{"OwnLink", geteuid(), ""}),
    [](const ::testing::TestParamInfo<DanglingCase>& c) { return std::string(c.param.name); });

}  // namespace
