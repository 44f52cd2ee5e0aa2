// What other users and ended saves left in the folder: links planted by
// others are not followed, files of others keep their owner, group and mode
// or are left unchanged, and the leftovers of ended saves are cleared.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KeepingTestSupport.h"

namespace {

using keeping_test::kBackup;
using keeping_test::KeepingTest;
using keeping_test::kTwoEntryFile;
using storage_test::OpenAndCloseRecordingBoxes;
using storage_test::RunAs;

TEST_F(KeepingTest, SaveRemovesTemporaryFilesOfEndedSavesOnly) {
    WriteBytes("hv.dat", kTwoEntryFile);
    // One left by a save that ended, one of a save still running (it holds
    // its lock), and names that only look alike.
    for (const char* name :
         {".hv.dat.Ab3dEf", ".hv.dat.Xy7zQw", ".hv.dat.toolong1", "hv.dat.AbCdEf"})
        WriteBytes(name, "partial");
    const int running = open(".hv.dat.Xy7zQw", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    Open();
    Close();
    close(running);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{".hv.dat.Xy7zQw", ".hv.dat.toolong1",
                                                       "hv.dat", "hv.dat.AbCdEf"}));
}

// A user other than the one running the program, for links and files
// that belong to someone else; only the superuser can make those.
constexpr uid_t kOtherUser = 65534;

TEST_F(KeepingTest, LinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link of another user";
    const std::string victim = "victim.txt";
    WriteBytes(victim, "the victim's own file\n");
    std::filesystem::create_symlink(victim, "hv.dat");
    ASSERT_EQ(lchown("hv.dat", kOtherUser, kOtherUser), 0);
    // What the link leads to is no list; the link itself is kept.
    ExpectKeptNotice(kBackup);
    Open();
    fake.boxes.VerifyAllShown();
    EXPECT_TRUE(std::filesystem::is_symlink(kBackup));
    AddEntry(MakeEntry("Balloons"));
    ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
    Close();
    EXPECT_EQ(ReadBytes(victim), "the victim's own file\n");
    EXPECT_TRUE(std::filesystem::is_symlink("hv.dat"));
    EXPECT_NE(ReadBytes(workDir.RecoveryFile()).find("ITEM=Balloons\r\n"), std::string::npos);
}

TEST_F(KeepingTest, ReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    WriteBytes("hv.dat", kTwoEntryFile);
    ASSERT_EQ(chown("hv.dat", kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod("hv.dat", 0660), 0);
    Open();
    AddEntry(MakeEntry("Balloons"));
    Close();
    struct stat st {};
    ASSERT_EQ(stat("hv.dat", &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherUser);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Balloons\r\n"), std::string::npos);
}

// What needs a user without the superuser's rights runs in a child that
// has become one; its exit status tells the outcome.
int RunAsOtherUser(const std::function<int()>& run) {
    return RunAs(kOtherUser, kOtherUser, {}, run);
}

TEST_F(KeepingTest, HandEditedFileThatCannotBeKeptIsLeftUnchanged) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become another user";
    // The folder is the superuser's: another user reads the list but can
    // neither keep a copy beside it nor replace it.
    ASSERT_EQ(chmod(".", 0755), 0);
    const std::string original = kTwoEntryFile + "EMAIL=shop@example.com\r\n";
    WriteBytes("hv.dat", original);
    ASSERT_EQ(chmod("hv.dat", 0644), 0);
    const int outcome = RunAsOtherUser([] {
        const std::vector<CString> boxes = OpenAndCloseRecordingBoxes();
        return !boxes.empty() && boxes[0] ==
                                     "Halvenor did not understand 1 line of hv.dat and could not "
                                     "keep a copy of it. It will be left unchanged."
                   ? 0
                   : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(ReadBytes("hv.dat"), original);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
}

TEST_F(KeepingTest, WriteOnlyFileIsKeptAndGroupThatANewFileCannotHaveIsKeptInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become another user";
    ASSERT_EQ(chown(".", kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chown(workDir.DataHome().c_str(), kOtherUser, kOtherUser), 0);
    // A list its owner may write but not read.
    WriteBytes("hv.dat", kTwoEntryFile);
    ASSERT_EQ(chown("hv.dat", kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod("hv.dat", 0200), 0);
    const int writeOnly = RunAsOtherUser([] {
        const std::vector<CString> boxes = OpenAndCloseRecordingBoxes();
        return boxes ==
                       std::vector<CString>{
                           "Halvenor could not read all of hv.dat. It was kept "
                           "unchanged as " +
                           kBackup + "."}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(writeOnly, 0);
    EXPECT_EQ(ReadBytes(kBackup), kTwoEntryFile);
    // A list shared with a group the saving user is not in: a new file
    // could not have the group, so the save rewrites the file in place.
    WriteBytes("hv.dat", kTwoEntryFile);
    ASSERT_EQ(chown("hv.dat", 0, 0), 0);
    ASSERT_EQ(chmod("hv.dat", 0666), 0);
    const int group = RunAsOtherUser([] {
        const std::vector<CString> boxes = OpenAndCloseRecordingBoxes();
        return boxes.empty() ? 0 : 1;
    });
    EXPECT_EQ(group, 0);
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
    struct stat st {};
    ASSERT_EQ(stat("hv.dat", &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

}  // namespace
