// A list that could not be saved is never lost without the user knowing:
// it is in a recovery file before any box is shown, in the first of the
// data folder, the home folder and a private temporary folder that takes
// it, named after the folder the list was loaded in; and when none takes
// it, the window the user closed stays open and says so.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "StorageTestSupport.h"
#include "TwoEntryFile.h"
#include "afx/WinApp.h"

namespace {

namespace fs = std::filesystem;

// Every test here starts with the two entries of kTwoEntryFile loaded and Balloons added in the
// window, so the list holds three rows, one of which hv.dat lacks. Tests find the list again
// through that Balloons line.
class RecoveryTest : public MainDlgHarness {
protected:
    void SetUp() override {
        // hv.dat must be written before Open, or the load would find nothing; Balloons is added
        // only after the load, so it reaches disk only through a later save or recovery file.
        WriteBytes("hv.dat", kTwoEntryFile);
        Open();
        AddEntry(MakeEntry("Balloons"));
    }
    // MakeSaveFail leaves the working folder at 0555, and a read-only folder keeps its entries
    // from being removed, so its mode is put back before the base TearDown runs. chmod's result is
    // ignored because a test may have deleted the folder.
    void TearDown() override {
        chmod(workDir.Path().c_str(), 0755);
        MainDlgHarness::TearDown();
    }
    // hv.dat cannot be replaced: its folder is read-only.
    void MakeSaveFail() { ASSERT_EQ(chmod(".", 0555), 0); }
    // The data folder cannot hold a folder of Halvenor's.
    void BlockDataFolder() { WriteBytes((workDir.DataHome() / "halvenor").string(), "in the way"); }
    // The name the list's recovery file has in any place.
    std::string RecoveryName() const { return fs::path(workDir.RecoveryFile()).filename(); }
};

// Looks for the exact line a save writes for the added entry, so any file that holds the list,
// wherever it went, can be checked the same way.
bool HoldsBalloons(const std::string& path) {
    return ReadBytes(path).find("ITEM=Balloons\r\n") != std::string::npos;
}

// Each box shown on the close records whether the recovery file already holds Balloons at that
// moment. A box shown before the list was written records false.
TEST_F(RecoveryTest, RecoveryFileIsWrittenBeforeAnyBox) {
    MakeSaveFail();
    const std::string recovery = workDir.RecoveryFile();
    std::vector<bool> keptWhenShown;
    fake.boxes.AnswerUnexpected([&](const CString&, const CString&, UINT) {
        keptWhenShown.push_back(HoldsBalloons(recovery));
        return IDOK;
    });
    Close();
    // Without this guard, an empty record would equal an all-true vector of size zero and pass.
    ASSERT_FALSE(keptWhenShown.empty()) << "no box said the save failed";
    EXPECT_EQ(keptWhenShown, std::vector<bool>(keptWhenShown.size(), true))
        << "a box came before the list was in the recovery file";
}

// The places, in order: each case leaves usable only the place it names
// (or those after it), and the list goes to the first.
struct PlaceCase {
    // Used only in failure messages and test names.
    const char* name;
    // Sets up the work dir so that the places before the named one cannot be used.
    std::function<void(const ScopedWorkDir&)> prepare;
    // Gives the folder the list is expected in, worked out from the same work dir.
    std::function<fs::path(const ScopedWorkDir&)> folder;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class RecoveryPlaceTest : public RecoveryTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RecoveryPlaceTest, ListGoesToTheFirstPlaceThatTakesIt) {
    GetParam().prepare(workDir);
    MakeSaveFail();
    // The recovery file's name is the same in any place, so only the folder varies between cases.
    const std::string expected = (GetParam().folder(workDir) / RecoveryName()).string();
    ExpectFailedSaveBoxes(fake.boxes, expected);
    Close();
    fake.boxes.VerifyAllShown();
    EXPECT_TRUE(HoldsBalloons(expected));
    // The failed save must not have touched hv.dat: it still holds the two entries without
    // Balloons.
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
}

fs::path HomeFolder(const ScopedWorkDir& dir) { return dir.Home() / "halvenor-recovered"; }
// The folder's name carries the effective user id: a user with id 1000 gets halvenor-1000.
fs::path TempFolder(const ScopedWorkDir& dir) {
    return dir.TempDir() / ("halvenor-" + std::to_string(geteuid()));
}
// A regular file given as $XDG_DATA_HOME leaves no folder to be made under it, so the data folder
// cannot take the list. setenv overwrites any value already set.
void DataFolderIsAFile(const ScopedWorkDir& dir) {
    const fs::path file = dir.DataHome() / "a-file";
    WriteBytes(file.string(), "not a folder");
    setenv("XDG_DATA_HOME", file.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, RecoveryPlaceTest,
                         ::testing::Values(
                             // Without $XDG_DATA_HOME the data folder is in the home folder, as
                             // ever, and comes before the home folder's own place.
                             PlaceCase{"DataFolderUnderHome",
                                       [](const ScopedWorkDir& dir) {
                                           unsetenv("XDG_DATA_HOME");
                                           // The home place is unblocked too, so the data folder
                                           // wins only because it comes first.
                                           fs::remove(dir.HomeRecoveryBlocker());
                                       },
                                       [](const ScopedWorkDir& dir) {
                                           return dir.Home() / ".local" / "share" / "halvenor" /
                                                  "recovered";
                                       }},
                             PlaceCase{"DataFolderUnusable",
                                       [](const ScopedWorkDir& dir) {
                                           // Both later places are usable here; the home folder
                                           // takes the list because it comes before the temporary
                                           // one.
                                           DataFolderIsAFile(dir);
                                           fs::remove(dir.HomeRecoveryBlocker());
                                           fs::remove(dir.TempRecoveryBlocker());
                                       },
                                       HomeFolder},
                             PlaceCase{"HomeUnset",
                                       [](const ScopedWorkDir& dir) {
                                           // With neither variable set, no data folder or home
                                           // place can be formed, and only the temporary folder is
                                           // left.
                                           unsetenv("XDG_DATA_HOME");
                                           unsetenv("HOME");
                                           fs::remove(dir.TempRecoveryBlocker());
                                       },
                                       TempFolder},
                             PlaceCase{"OnlyTheTemporaryFolderLeft",
                                       [](const ScopedWorkDir& dir) {
                                           DataFolderIsAFile(dir);
                                           // The home blocker stays, so the home place is refused
                                           // and the list falls through to the temporary folder.
                                           fs::remove(dir.TempRecoveryBlocker());
                                       },
                                       TempFolder}),
                         [](const ::testing::TestParamInfo<PlaceCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(RecoveryTest, TemporaryFolderIsMadePrivate) {
    DataFolderIsAFile(workDir);
    fs::remove(workDir.TempRecoveryBlocker());
    MakeSaveFail();
    ExpectFailedSaveBoxes(fake.boxes, (TempFolder(workDir) / RecoveryName()).string());
    Close();
    struct stat st {};
    // lstat rather than stat, so a link at that name shows as a link and fails S_ISDIR instead of
    // passing as the folder it leads to.
    ASSERT_EQ(lstat(TempFolder(workDir).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
}

// A folder in the temporary folder that is not the user's own and private
// is never used: whoever made it could read or replace the list.
struct RefusedFolderCase {
    const char* name;
    std::function<void(const fs::path& folder, const ScopedWorkDir& dir)> make;
};

void PrintTo(const RefusedFolderCase& c, std::ostream* os) { *os << c.name; }

class RefusedTemporaryFolderTest : public RecoveryTest,
                                   public ::testing::WithParamInterface<RefusedFolderCase> {};

// The data folder is a file, the home blocker stays, and the temporary folder is one the program
// must refuse, so no place is left and the second box says the list is kept nowhere.
TEST_P(RefusedTemporaryFolderTest, ListGoesNowhereRatherThanThere) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make another user's folder";
    DataFolderIsAFile(workDir);
    const fs::path folder = TempFolder(workDir);
    fs::remove(workDir.TempRecoveryBlocker());
    GetParam().make(folder, workDir);
    MakeSaveFail();
    fake.boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
    fake.boxes.Expect("Halvenor could not save hv.dat, nor keep the list anywhere else.",
                      "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Close();
    fake.boxes.VerifyAllShown();
    EXPECT_FALSE(fs::exists(folder / RecoveryName()));
    // The list must not be written through the link into the folder it leads to.
    EXPECT_FALSE(fs::exists(workDir.TempDir() / "elsewhere" / RecoveryName()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedTemporaryFolderTest,
    ::testing::Values(RefusedFolderCase{"OfAnotherUser",
                                        [](const fs::path& folder, const ScopedWorkDir&) {
                                            fs::create_directory(folder);
                                            chmod(folder.c_str(), 0700);
                                            // The test runs as the superuser, so chown is what
                                            // makes the folder someone else's. The return values
                                            // are not checked.
                                            chown(folder.c_str(), 65534, 65534);
                                        }},
                      RefusedFolderCase{"OpenToOthers",
                                        [](const fs::path& folder, const ScopedWorkDir&) {
                                            fs::create_directory(folder);
                                            // Owned by the user but open to all, which is enough
                                            // for it to be refused.
                                            chmod(folder.c_str(), 0777);
                                        }},
                      RefusedFolderCase{"ALinkToAnotherFolder",
                                        [](const fs::path& folder, const ScopedWorkDir& dir) {
                                            // The target is the user's own and private, so only
                                            // the link itself is what gets the folder refused.
                                            const fs::path elsewhere = dir.TempDir() / "elsewhere";
                                            fs::create_directory(elsewhere);
                                            chmod(elsewhere.c_str(), 0700);
                                            fs::create_directory_symlink(elsewhere, folder);
                                        }}),
    [](const ::testing::TestParamInfo<RefusedFolderCase>& c) { return std::string(c.param.name); });

// The ways a user closes the window.
struct CloseCase {
    const char* name;
    std::function<void(CMainDlg&)> close;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseAfterAFailedSaveTest : public RecoveryTest,
                                  public ::testing::WithParamInterface<CloseCase> {};

// The text a box ends with once nothing more can be done; the first close's box adds a sentence to
// it.
const CString kKeptNowhere = "Halvenor could not save hv.dat, nor keep the list anywhere else.";

TEST_P(CloseAfterAFailedSaveTest, WindowStaysOpenAndSaysSoUntilTheListIsKept) {
    CWinApp app("halvenor");
    // The data folder is blocked, and the home and temporary blockers stay as the work dir made
    // them, so no place takes the list on this close.
    BlockDataFolder();
    MakeSaveFail();
    fake.boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
    fake.boxes.Expect(kKeptNowhere +
                          " The window stays open so that the list is not lost; closing it again "
                          "ends Halvenor without it.",
                      "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    GetParam().close(*dlg);
    fake.boxes.VerifyAllShown();
    EXPECT_FALSE(dlg->HasEnded());
    ASSERT_TRUE(dlg->IsWindow());
    // Two entries from hv.dat plus Balloons: the list is still in the window.
    EXPECT_EQ(Rows().size(), 3u);
    // Room is made in the data folder: the next close keeps the list there.
    fs::remove(workDir.DataHome() / "halvenor");
    ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
    GetParam().close(*dlg);
    fake.boxes.VerifyAllShown();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_TRUE(HoldsBalloons(workDir.RecoveryFile()));
    // The list is safe, but hv.dat was not saved, and the exit status has to show that.
    EXPECT_NE(app.GetExitCode(), 0) << "the program ends as if hv.dat were saved";
    Close();  // the list is kept: no second save, no box
}

// On a second close after the user has seen that the list is kept nowhere, the window ends without
// the list.
TEST_P(CloseAfterAFailedSaveTest, SecondCloseEndsOnceTheUserKnows) {
    BlockDataFolder();
    MakeSaveFail();
    fake.boxes.AnswerUnexpected([](const CString&, const CString&, UINT) { return IDOK; });
    GetParam().close(*dlg);
    ASSERT_FALSE(dlg->HasEnded());
    const std::size_t boxesBefore = fake.boxes.Shown().size();
    GetParam().close(*dlg);
    EXPECT_TRUE(dlg->HasEnded());
    // That close shows exactly two boxes, and the last one is the plain text without the sentence
    // about the window staying open.
    ASSERT_EQ(fake.boxes.Shown().size(), boxesBefore + 2);
    EXPECT_EQ(fake.boxes.Shown().back().text, kKeptNowhere);
    Close();
    // After the dialog has ended, Close must not try another save, which would show more boxes.
    EXPECT_EQ(fake.boxes.Shown().size(), boxesBefore + 2) << "the list was saved again";
}

// A close whose list went to the recovery file ends, with a status that
// says hv.dat was not saved.
TEST_P(CloseAfterAFailedSaveTest, CloseThatKeepsTheListElsewhereEndsWithAFailureStatus) {
    // Only hv.dat's folder is made read-only here; the data folder stays usable, so the first
    // close already keeps the list and ends.
    CWinApp app("halvenor");
    MakeSaveFail();
    ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
    GetParam().close(*dlg);
    fake.boxes.VerifyAllShown();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_TRUE(HoldsBalloons(workDir.RecoveryFile()));
    EXPECT_NE(app.GetExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseAfterAFailedSaveTest,
    ::testing::Values(CloseCase{"Escape", [](CMainDlg& d) { d.SendCommand(IDCANCEL); }},
                      CloseCase{"Quit", [](CMainDlg& d) { d.SendCommand(IDOK); }},
                      CloseCase{"CloseBox", [](CMainDlg& d) { d.SendSysCommand(SC_CLOSE); }}),
    [](const ::testing::TestParamInfo<CloseCase>& c) { return std::string(c.param.name); });

TEST_F(RecoveryTest, DeletedWorkingFolderGivesTheNameOfItsPathAtStart) {
    // The whole working folder is gone, hv.dat with it. The recovery file still gets the name of
    // the path the list was loaded from.
    fs::remove_all(workDir.Path());
    ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
    Close();
    fake.boxes.VerifyAllShown();
    EXPECT_TRUE(HoldsBalloons(workDir.RecoveryFile()));
}

}  // namespace
