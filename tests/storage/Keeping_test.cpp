// Nothing the user had is lost: a file the load could not take in whole is
// kept beside hv.dat, so is a file that changed on disk while the window
// was open, a list that could not be saved goes to the recovery folder,
// links planted by others are not followed, and leftovers of ended saves
// are cleared.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "HeadlessPlatform.h"
#include "StorageTestSupport.h"
#include "afx/WinApp.h"

namespace {

using storage_test::OpenAndCloseRecordingBoxes;
using storage_test::RunAs;

using namespace std::string_literals;

const std::string kTwoEntryFile =
    "CREATOR=HV 1.0\r\n"
    "ITEM=Flowers\r\nSTATUS=Ordered\r\nCOST=250\r\nDATE=2004-06-12\r\nSUPPLIER=Rose Garden\r\n"
    "SUPPLIERCONTACT=Shop manager\r\nSUPPLIERDETAIL=555 0101\r\nNOTES=Deliver by ten\r\n"
    "\r\n"
    "ITEM=Caf\xC3\xA9\r\nSTATUS=Paid\r\nCOST=180\r\nDATE=2004-06-11\r\nSUPPLIER=Town Bakery\r\n"
    "SUPPLIERCONTACT=Front desk\r\nSUPPLIERDETAIL=555 0199\r\nNOTES=\r\n";

// The name the fake clock's moment gives a kept file.
const std::string kBackup = "hv.dat.2026-12-11T14-30-05.bak";

// UTF-8 text of the Basic Multilingual Plane as UTF-16 with its mark.
std::string Utf16(const std::string& utf8, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t length = 1;
        if (b >= 0xE0) {
            c = b & 0x0F;
            length = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            length = 2;
        }
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += length;
        const auto high = static_cast<char>(c >> 8);
        const auto low = static_cast<char>(c & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

class KeepingTest : public MainDlgHarness {
protected:
    void SetUp() override {}  // each test prepares hv.dat before opening
    // The box of a save that found hv.dat changed by another program and
    // kept that version beside it.
    void ExpectChangedElsewhereNotice() {
        fake.boxes.Expect(
            "hv.dat was changed by another program while Halvenor was open. That "
            "version was kept as " +
                kBackup + ".",
            "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    void ExpectKeptNotice(const std::string& name) {
        fake.boxes.Expect(
            "Halvenor could not read all of hv.dat. It was kept unchanged as " + name + ".",
            "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
};

// Files the load cannot take in whole: each is kept byte for byte, the
// window says so once it is up, and the save then writes what was read.
struct UnreadCase {
    const char* name;
    std::string bytes;
    size_t entries;  // what the load still finds
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadFileTest : public KeepingTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadFileTest, IsKeptBesideAndTheWindowSaysSo) {
    const std::string original = GetParam().bytes;
    WriteBytes("hv.dat", original);
    ExpectKeptNotice(kBackup);
    Open();
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(Rows().size(), GetParam().entries);
    EXPECT_EQ(ReadBytes(kBackup), original);
    AddEntry(MakeEntry("Balloons"));
    Close();
    EXPECT_EQ(ReadBytes(kBackup), original) << "the save changed the kept file";
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Balloons\r\n"), std::string::npos);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
    // The next load took the file in whole: nothing more is kept.
    Open();
    EXPECT_EQ(Rows().size(), GetParam().entries + 1);
    Close();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadFileTest,
    ::testing::Values(UnreadCase{"PlainTextWithoutKeys", "Shopping list\nbread\nmilk\n", 0},
                      UnreadCase{"Pdf",
                                 "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\n"
                                 "endobj\nstream\n\x00\x01\x02\xFF\nendstream\n"s,
                                 0},
                      UnreadCase{"Binary",
                                 "\x7F"
                                 "ELF\x02\x01\x01\x00\x00\x00\x00\x03\x00>"s,
                                 0},
                      UnreadCase{"EntriesThenBinary",
                                 kTwoEntryFile + "\x00\x00\x13\x37garbage\x00\n"s, 2},
                      UnreadCase{"Utf16WithALoneSurrogate",
                                 Utf16("ITEM=Cake\r\n", true) + "\x00\xD8\x41\x00"s, 1}),
    [](const ::testing::TestParamInfo<UnreadCase>& c) { return std::string(c.param.name); });

// Files read whole of which some lines had no effect, as a hand edit
// leaves them: each is kept byte for byte, the box counts those lines, and
// the save writes the entries the load found, which the next load
// understands whole.
struct HandEditedCase {
    const char* name;
    std::string bytes;
    const char* passedOver;      // as the box counts them
    std::vector<CString> items;  // of the entries the load finds, top first
};

void PrintTo(const HandEditedCase& c, std::ostream* os) { *os << c.name; }

class HandEditedFileTest : public KeepingTest,
                           public ::testing::WithParamInterface<HandEditedCase> {};

TEST_P(HandEditedFileTest, IsKeptBesideAndTheBoxCountsTheLinesWithoutEffect) {
    const std::string original = GetParam().bytes;
    WriteBytes("hv.dat", original);
    fake.boxes.Expect("Halvenor did not understand " + std::string(GetParam().passedOver) +
                          " of hv.dat. It was kept unchanged as " + kBackup + ".",
                      "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    std::vector<CString> items;
    for (const Entry& row : Rows()) items.push_back(row[kItemColumn]);
    EXPECT_EQ(items, GetParam().items);
    EXPECT_EQ(ReadBytes(kBackup), original);
    const std::vector<Entry> rows = Rows();
    Close();
    EXPECT_EQ(ReadBytes(kBackup), original) << "the save changed the kept file";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
    Open();
    EXPECT_EQ(Rows(), rows);
    Close();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandEditedFileTest,
    ::testing::Values(
        HandEditedCase{"LowerCaseKeys",
                       kTwoEntryFile + "\r\nitem=Balloons\r\nstatus=Ordered\r\n",
                       "2 lines",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{
            "LineWithoutEquals", "ITEM=Cake\nAsk for the blue ones\nCOST=5\n", "1 line", {"Cake"}},
        HandEditedCase{"CommentAboveTheHeader",
                       "# prices as of June\r\n" + kTwoEntryFile,
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"UnknownKey",
                       kTwoEntryFile + "EMAIL=shop@example.com\r\n",
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"SecondNotesLine",
                       kTwoEntryFile + "NOTES=Call first\r\n",
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"BlockWithAnEmptyItem",
                       kTwoEntryFile + "\r\nITEM=\r\nSTATUS=Paid\r\nNOTES=Balloons\r\n",
                       "3 lines",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"SeveralKinds",
                       "CREATOR=HV 1.0\r\nCOST=9\r\nITEM=Cake\r\n# no nuts\r\n\r\n"
                       "ITEM=Tea\r\nEmail=tea@example.com\r\n",
                       "3 lines",
                       {"Tea", "Cake"}}),
    [](const ::testing::TestParamInfo<HandEditedCase>& c) { return std::string(c.param.name); });

// Text in other encodings is read whole: every entry, nothing kept, no box.
struct TextCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class EncodedTextTest : public KeepingTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EncodedTextTest, LoadsEveryEntryAndKeepsNothing) {
    WriteBytes("hv.dat", GetParam().bytes);
    Open();
    const std::vector<Entry> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kItemColumn], "Caf\xC3\xA9");
    EXPECT_EQ(rows[1][kItemColumn], "Flowers");
    EXPECT_EQ(rows[1][kNotesColumn], "Deliver by ten");
    Close();
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, EncodedTextTest,
    ::testing::Values(TextCase{"Utf8WithMark", "\xEF\xBB\xBF" + kTwoEntryFile},
                      TextCase{"Utf16LittleEndian", Utf16(kTwoEntryFile, true)},
                      TextCase{"Utf16BigEndian", Utf16(kTwoEntryFile, false)}),
    [](const ::testing::TestParamInfo<TextCase>& c) { return std::string(c.param.name); });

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
