// A list changed on disk while the window was open, by another program or
// another window, is kept beside hv.dat before the save replaces it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KeepingTestSupport.h"

namespace {

using keeping_test::kBackup;
using keeping_test::KeepingTest;
using keeping_test::kTwoEntryFile;

TEST_F(KeepingTest, FileChangedOnDiskIsKeptBeforeTheSaveReplacesIt) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddEntry(MakeEntry("Balloons"));
    // Another program puts its own version in place.
    const std::string theirs = "ITEM=Their entry\r\n";
    WriteBytes("other.tmp", theirs);
    std::filesystem::rename("other.tmp", "hv.dat");
    ExpectChangedElsewhereNotice();
    Close();
    EXPECT_EQ(ReadBytes(kBackup), theirs);
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Balloons\r\n"), std::string::npos);
}

// Another program rewrites hv.dat in place while the window is open, with
// as many bytes as before, and puts its time back (touch -r does; so does a
// rewrite within the same tick of a file system's coarse clock): device,
// inode, size and time are as the load saw them, and only the bytes tell.
struct InPlaceCase {
    const char* name;
    std::optional<std::size_t> flipAt;  // the byte changed; none when the same bytes are written
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class RewrittenInPlaceTest : public KeepingTest,
                             public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(RewrittenInPlaceTest, ChangedBytesAreKeptBeforeTheSaveReplacesThem) {
    ASSERT_EQ(kTwoEntryFile.size(), 309u) << "the changed bytes are placed for this size";
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddEntry(MakeEntry("Balloons"));
    std::string theirs = kTwoEntryFile;
    if (GetParam().flipAt) theirs[*GetParam().flipAt] ^= 0x20;
    struct stat before {};
    ASSERT_EQ(stat("hv.dat", &before), 0);
    const int fd = open("hv.dat", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
    close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "hv.dat", times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat("hv.dat", &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    if (GetParam().flipAt) ExpectChangedElsewhereNotice();
    Close();
    if (GetParam().flipAt) {
        EXPECT_EQ(ReadBytes(kBackup), theirs);
        EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
    } else {
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"}) << "the same bytes were kept";
    }
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Balloons\r\n"), std::string::npos);
}

// kTwoEntryFile is 309 bytes: nine stripes of four words, two more words
// and a last one of five bytes.
INSTANTIATE_TEST_SUITE_P(
    Changes, RewrittenInPlaceTest,
    ::testing::Values(InPlaceCase{"FirstByte", 0}, InPlaceCase{"CostInTheFirstEntry", 51},
                      InPlaceCase{"WordAfterTheLastStripe", 290}, InPlaceCase{"LastByte", 308},
                      InPlaceCase{"SameBytesAgain", std::nullopt}),
    [](const ::testing::TestParamInfo<InPlaceCase>& c) { return std::string(c.param.name); });

TEST_F(KeepingTest, SecondWindowOnTheSameListSaysSoAndNeitherWindowsWorkIsLost) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddEntry(MakeEntry("First window"));
    auto second = halvenor_support::OpenMainDialog();
    fake.boxes.Expect(
        "hv.dat is already open in another Halvenor window. Of the two, the one closed last saves "
        "hv.dat and the other's version is kept beside it.",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    second->SendMessage(WM_SHOWWINDOW, TRUE);
    fake.boxes.VerifyAllShown();
    Close();  // the first window saves
    const std::string first = ReadBytes("hv.dat");
    ExpectChangedElsewhereNotice();
    second->DestroyDialog();
    EXPECT_EQ(ReadBytes(kBackup), first);
    EXPECT_NE(first.find("ITEM=First window\r\n"), std::string::npos);
    // Both windows have ended: a new one is alone with the list.
    Open();
}

}  // namespace
