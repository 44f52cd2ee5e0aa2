// A list that cannot be saved goes to the recovery folder, and standard
// error names it.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "KeepingTestSupport.h"
#include "afx/WinApp.h"

namespace {

using keeping_test::KeepingTest;
using keeping_test::kTwoEntryFile;

// The program ends by a signal: no box can be seen, so standard error
// names the recovery file, and the exit status tells that the list is not
// where it belongs.
struct FailedSaveCase {
    const char* name;
    bool recoveryFolderUsable;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class FailedSaveTest : public KeepingTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, ListGoesToTheRecoveryFileAndStandardErrorNamesIt) {
    CWinApp app("halvenor");
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddEntry(MakeEntry("Unsaved"));
    const std::string recovery = workDir.RecoveryFile();
    if (!GetParam().recoveryFolderUsable) {
        // The data folder is a file: nothing can be made inside it.
        WriteBytes((workDir.DataHome() / "halvenor").string(), "in the way");
    }
    chmod(".", 0555);
    fake.boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
    fake.boxes.Expect(GetParam().recoveryFolderUsable
                          ? "Halvenor could not save hv.dat. The list was kept in " + recovery + "."
                          : CString("Halvenor could not save hv.dat, nor keep the list anywhere "
                                    "else."),
                      "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    ::testing::internal::CaptureStderr();
    Close();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    chmod(".", 0755);
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
    EXPECT_NE(app.GetExitCode(), 0);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    if (GetParam().recoveryFolderUsable) {
        EXPECT_NE(errors.find(recovery), std::string::npos) << errors;
        const std::string kept = ReadBytes(recovery);
        EXPECT_NE(kept.find("ITEM=Unsaved\r\n"), std::string::npos);
        EXPECT_NE(kept.find("ITEM=Flowers\r\n"), std::string::npos);
    } else {
        EXPECT_NE(errors.find("could not save hv.dat, nor keep the list"), std::string::npos)
            << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, FailedSaveTest,
                         ::testing::Values(FailedSaveCase{"RecoveryFileWritten", true},
                                           FailedSaveCase{"RecoveryFolderUnusable", false}),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
