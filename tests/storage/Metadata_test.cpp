// A save changes nobody's access to hv.dat: it keeps the file's owner,
// group, mode, ACL, other extended attributes and other names (hard
// links). What a new file cannot have, a rewrite of the file in place
// keeps, with a copy beside it until it is done; a copy left by a rewrite
// that was interrupted is named at the next start.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "HeadlessPlatform.h"
#include "StorageTestSupport.h"
#include "TwoEntryFile.h"
#include "storage/DataFileKeeper.h"

namespace {

using storage_test::OpenAndCloseRecordingBoxes;
using storage_test::RunAs;

// Users and groups other than the superuser's; only the superuser can
// make files of theirs, or become them.
constexpr uid_t kOwner = 65534;
constexpr gid_t kOwnersGroup = 65534;
constexpr uid_t kColleague = 65533;
constexpr gid_t kColleaguesGroup = 65533;
constexpr gid_t kSharedGroup = 65532;

std::string Stamp() { return "2026-12-11T14-30-05"; }

// Loads hv.dat, adds an entry and saves, as a window does: 0 when the save
// took place.
int LoadAddAndSave() {
    DataFileKeeper keeper;
    EntryList list;
    const DataFileRead read =
        keeper.Load([&list](PackedEntry entry) { list.Insert(0, std::move(entry)); });
    std::string keptAs;
    if (keeper.CheckLoad(read, Stamp, &keptAs) != DataFileKeeper::LoadKept::Whole) return 2;
    list.Insert(0, MakeEntry("Balloons"));
    return keeper.Save(list, Stamp).saved ? 0 : 1;
}

bool HoldsBalloons(const std::string& path) {
    return ReadBytes(path).find("ITEM=Balloons\r\n") != std::string::npos;
}

class MetadataTest : public ::testing::Test {
protected:
    ScopedWorkDir workDir;
};

// A file saved by a user who is not the superuser, in a folder that user
// and the shared group may write to.
struct SavedByCase {
    const char* name;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t mode;
    uid_t saver;
    gid_t saverGroup;
    std::vector<gid_t> saverGroups;
};

void PrintTo(const SavedByCase& c, std::ostream* os) { *os << c.name; }

class SavedByUserTest : public MetadataTest, public ::testing::WithParamInterface<SavedByCase> {};

TEST_P(SavedByUserTest, KeepsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become other users";
    const SavedByCase& c = GetParam();
    ASSERT_EQ(chown(".", kOwner, kSharedGroup), 0);
    ASSERT_EQ(chmod(".", 0770), 0);
    WriteBytes("hv.dat", kTwoEntryFile);
    ASSERT_EQ(chown("hv.dat", c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(chmod("hv.dat", c.mode), 0);
    EXPECT_EQ(RunAs(c.saver, c.saverGroup, c.saverGroups, LoadAddAndSave), 0) << "not saved";
    struct stat st {};
    ASSERT_EQ(stat("hv.dat", &st), 0);
    EXPECT_EQ(st.st_uid, c.fileOwner);
    EXPECT_EQ(st.st_gid, c.fileGroup);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_TRUE(HoldsBalloons("hv.dat"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"})
        << "a copy or temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Files, SavedByUserTest,
                         ::testing::Values(
                             // The usual result of `sudo chown you hv.dat`: the group stays the
                             // superuser's, which its owner is not in.
                             SavedByCase{"OwnFileOfAGroupTheOwnerIsNotIn",
                                         kOwner,
                                         0,
                                         0640,
                                         kOwner,
                                         kOwnersGroup,
                                         {kSharedGroup}},
                             // A colleague's list the group shares: it stays the colleague's.
                             SavedByCase{"AnotherUsersGroupWritableFile",
                                         kOwner,
                                         kSharedGroup,
                                         0660,
                                         kColleague,
                                         kColleaguesGroup,
                                         {kSharedGroup}}),
                         [](const ::testing::TestParamInfo<SavedByCase>& c) {
                             return std::string(c.param.name);
                         });

// system.posix_acl_access as the kernel stores it: a version, then each
// entry's tag, permissions and id, little-endian.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};

std::string AclAttribute(const std::vector<AclEntry>& entries) {
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

std::string Attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return value;
}

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

TEST_F(MetadataTest, AclAndExtendedAttributesAreKept) {
    WriteBytes("hv.dat", kTwoEntryFile);
    // The owner and one named user may read and write; the group nothing.
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const std::string acl = AclAttribute({{0x01, 6, kNoId},
                                          {0x02, 6, kColleague},
                                          {0x04, 0, kNoId},
                                          {0x10, 6, kNoId},
                                          {0x20, 0, kNoId}});
    if (setxattr("hv.dat", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        if (Unsupported(errno)) GTEST_SKIP() << "the file system holds no ACL";
        FAIL() << "setting the ACL: " << std::strerror(errno);
    }
    // Not every file system that holds an ACL holds attributes of users.
    const bool userAttributes = setxattr("hv.dat", "user.origin", "planning", 8, 0) == 0;
    const std::string aclBefore = Attribute("hv.dat", "system.posix_acl_access");
    struct stat before {};
    ASSERT_EQ(stat("hv.dat", &before), 0);
    ASSERT_EQ(LoadAddAndSave(), 0);
    EXPECT_TRUE(HoldsBalloons("hv.dat"));
    EXPECT_EQ(Attribute("hv.dat", "system.posix_acl_access"), aclBefore) << "the ACL was lost";
    if (userAttributes) {
        EXPECT_EQ(Attribute("hv.dat", "user.origin"), "planning");
    }
    struct stat after {};
    ASSERT_EQ(stat("hv.dat", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
}

TEST_F(MetadataTest, FileWithTwoNamesHasTheNewContentUnderBoth) {
    WriteBytes("hv.dat", kTwoEntryFile);
    ASSERT_EQ(link("hv.dat", "shared.dat"), 0);
    ASSERT_EQ(LoadAddAndSave(), 0);
    struct stat list {};
    struct stat other {};
    ASSERT_EQ(stat("hv.dat", &list), 0);
    ASSERT_EQ(stat("shared.dat", &other), 0);
    EXPECT_EQ(list.st_ino, other.st_ino) << "the names no longer share the file";
    EXPECT_TRUE(HoldsBalloons("hv.dat"));
    EXPECT_TRUE(HoldsBalloons("shared.dat"));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", "shared.dat"}));
}

// A rewrite in place that failed part-way (the disk filled up) puts the
// file back as it was, and leaves nothing else behind.
TEST(RewriteInPlaceTest, FailureOnAFullDiskPutsTheFileBack) {
    const ScopedWorkDir workDir;
    const storage_test::ScopedSmallDisk disk(std::size_t{512} * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a memory disk here: " << disk.Refusal();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(disk.Path());
    // The old file, its copy and the new bytes fit; the file grown to the
    // new size besides them does not.
    const std::string old(std::size_t{128} * 1024, 'o');
    const std::string replacement(std::size_t{224} * 1024, 'n');
    WriteBytes("hv.dat", old);
    ASSERT_EQ(link("hv.dat", "shared.dat"), 0);
    {
        SafeFileWriter file("hv.dat", Stamp);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.RewritesInPlace());
        file.Write(replacement);
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.Problem(), SaveProblem::RewriteUndone);
    }
    EXPECT_EQ(ReadBytes("hv.dat"), old);
    EXPECT_EQ(ReadBytes("shared.dat"), old);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", "shared.dat"}));
    std::filesystem::current_path(previous);
}

// A list of a group its owner is not in, on a disk with room for it and
// its new bytes but not for a copy of it: the save fails, hv.dat is as it
// was, and the box says why.
TEST(RewriteInPlaceTest, SaveWithoutRoomForTheCopySaysWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become another user";
    const ScopedWorkDir workDir;
    const storage_test::ScopedSmallDisk disk(std::size_t{256} * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a memory disk here: " << disk.Refusal();
    const std::string list = halvenor_support::DataFileText(halvenor_support::GenerateRows(550, 3));
    ASSERT_GT(list.size(), std::size_t{90} * 1024);
    ASSERT_LT(list.size(), std::size_t{120} * 1024);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(disk.Path());
    ASSERT_EQ(chown(".", kOwner, kOwnersGroup), 0);
    WriteBytes("hv.dat", list);
    ASSERT_EQ(chown("hv.dat", kOwner, 0), 0);
    ASSERT_EQ(chmod("hv.dat", 0640), 0);
    const int outcome = RunAs(kOwner, kOwnersGroup, {}, [] {
        const std::vector<CString> boxes = OpenAndCloseRecordingBoxes();
        return std::any_of(boxes.begin(), boxes.end(),
                           [](const CString& text) {
                               return text.find(
                                          "A new hv.dat would have changed who may read or "
                                          "change it, and no copy of it could be kept to "
                                          "rewrite it in place instead.") != CString::npos;
                           })
                   ? 0
                   : 1;
    });
    EXPECT_EQ(outcome, 0) << "no box said why";
    EXPECT_EQ(ReadBytes("hv.dat"), list);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    std::filesystem::current_path(previous);
}

class InterruptedRewriteTest : public MainDlgHarness {
protected:
    void SetUp() override {}
};

TEST_F(InterruptedRewriteTest, CopyLeftBesideIsNamedAtTheNextStart) {
    WriteBytes("hv.dat", kTwoEntryFile);
    const std::string copy = "hv.dat.2026-12-10T09-00-00.before-save.bak";
    WriteBytes(copy, kTwoEntryFile + "\r\nITEM=Balloons\r\n");
    fake.boxes.Expect(
        "A save of hv.dat was interrupted, and hv.dat may be incomplete. Its content before that "
        "save is kept in hv.dat.2026-12-10T09-00-00.bak.",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(ReadBytes("hv.dat.2026-12-10T09-00-00.bak"), kTwoEntryFile + "\r\nITEM=Balloons\r\n");
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"hv.dat", "hv.dat.2026-12-10T09-00-00.bak"}));
}

}  // namespace
