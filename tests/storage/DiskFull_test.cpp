// A save that does not fit on the disk gives the error box and leaves the
// old hv.dat exactly as it was, with no temporary file behind.
//
// Two ways to run out of room: a file size limit on this process, which
// makes write() fail with EFBIG at a chosen byte, and a real full file
// system (a small memory disk mounted in a private mount namespace, where
// the system allows it), where write() fails with ENOSPC.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "FileSizeLimit.h"
#include "StorageTestSupport.h"

namespace {

const std::string kOldBytes = halvenor_support::DataFileText(halvenor_support::GenerateRows(40, 3));

struct LimitCase {
    const char* name;
    // The limit in bytes, from the size of the file the save would write.
    std::size_t (*limit)(std::size_t newSize);
    bool fits;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimitTest : public ::testing::TestWithParam<LimitCase> {
protected:
    ScopedWorkDir workDir;
    FakePlatform fake;
};

TEST_P(FileSizeLimitTest, SaveBeyondTheLimitGivesTheBoxAndKeepsTheOldFile) {
    std::string tableBytes;
    std::unique_ptr<CMainDlg> dlg =
        storage_test::OpenGeneratedTable(2000, 5, kOldBytes, &tableBytes);
    const std::size_t limit = GetParam().limit(tableBytes.size());
    if (!GetParam().fits) {
        // The limit holds for the recovery file too.
        fake.boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
        fake.boxes.Expect("Halvenor could not save hv.dat, nor keep the list anywhere else.",
                          "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    {
        const ScopedFileSizeLimit limited(limit);
        dlg->DestroyDialog();  // saves
    }
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(fake.boxes.Shown().size(), GetParam().fits ? 0u : 2u);
    EXPECT_EQ(ReadBytes("hv.dat"), GetParam().fits ? tableBytes : kOldBytes);
    EXPECT_TRUE(storage_test::OtherFiles().empty()) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimitTest,
    ::testing::Values(LimitCase{"NothingFits", [](std::size_t) -> std::size_t { return 0; }, false},
                      LimitCase{"OneByte", [](std::size_t) -> std::size_t { return 1; }, false},
                      LimitCase{"HalfTheFile", [](std::size_t n) { return n / 2; }, false},
                      LimitCase{"AllButTheLastByte", [](std::size_t n) { return n - 1; }, false},
                      LimitCase{"ExactlyTheFile", [](std::size_t n) { return n; }, true}),
    [](const ::testing::TestParamInfo<LimitCase>& c) { return std::string(c.param.name); });

using storage_test::ScopedSmallDisk;

TEST(FullDiskTest, SaveThatDoesNotFitGivesTheBoxAndKeepsTheOldFile) {
    const ScopedWorkDir workDir;  // for its data folder
    FakePlatform fake;
    const ScopedSmallDisk disk(std::size_t{256} * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a memory disk here: " << disk.Refusal();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(disk.Path());

    std::string tableBytes;
    std::unique_ptr<CMainDlg> dlg =
        storage_test::OpenGeneratedTable(5000, 9, kOldBytes, &tableBytes);
    ASSERT_GT(tableBytes.size(), 256u * 1024u) << "the table must not fit";
    struct statvfs before {};
    statvfs(".", &before);

    const std::string recovery = workDir.RecoveryFile(1, disk.Path());
    ExpectFailedSaveBoxes(fake.boxes, recovery);
    const auto rows = static_cast<std::size_t>(dlg->m_list.GetItemCount());
    dlg->DestroyDialog();  // saves
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(ReadBytes("hv.dat"), kOldBytes);
    auto entries = [](const std::string& bytes) {
        std::size_t count = 0;
        for (auto at = bytes.find("ITEM="); at != std::string::npos;
             at = bytes.find("ITEM=", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(entries(ReadBytes(recovery)), rows) << "the list is kept in the recovery file";
    EXPECT_TRUE(storage_test::OtherFiles().empty()) << "a temporary file was left behind";
    struct statvfs after {};
    statvfs(".", &after);
    EXPECT_EQ(after.f_bfree, before.f_bfree) << "the failed save still holds room on the disk";

    std::filesystem::current_path(previous);
}

}  // namespace
