// A window that never gets to save loses nothing: each change is in the
// journal beside hv.dat the moment it is made, the next window on the
// folder brings the changes back over the hv.dat they were made to and
// says so, a journal over another hv.dat is kept and never applied, and a
// window closed as usual leaves no journal.
//
// Each window that is to die runs in a forked copy of this process, which
// makes its changes, tells the test through a pipe, and waits to be ended
// by a signal.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "StorageTestSupport.h"
#include "TwoEntryFile.h"
#include "afx/WinApp.h"
#include "storage/ChangeJournal.h"

namespace {

// The names the fake clock's moment gives kept files.
const std::string kKeptJournal = "hv.dat.journal.2026-12-11T14-30-05.bak";

std::string BroughtBack(int changes) {
    return "Halvenor was not closed properly last time. The " + std::to_string(changes) +
           " changes made since hv.dat was saved were brought back.";
}

class JournalTest : public MainDlgHarness {
protected:
    void SetUp() override {}  // each test prepares hv.dat before opening

    // Opens a window in a child process, works in it, and ends the child
    // by the signal once the work is done: the window never closes.
    // The boxes the window's opening shows are expected in the child.
    void WorkAndDie(const std::function<void()>& work, int signal = SIGKILL,
                    const std::function<void()>& expectAtOpen = {}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            const rlimit noCore{0, 0};  // SIGQUIT leaves no core file in the folder
            setrlimit(RLIMIT_CORE, &noCore);
            if (expectAtOpen) expectAtOpen();
            Open();
            work();
            const char done = ::testing::Test::HasFailure() ? 'f' : 'd';
            if (write(fds[1], &done, 1) != 1) _exit(4);
            for (;;) pause();
        }
        close(fds[1]);
        char done = 0;
        const bool told = read(fds[0], &done, 1) == 1;
        close(fds[0]);
        kill(pid, signal);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(told) << "the window's process ended before its work was done";
        ASSERT_EQ(done, 'd') << "the work in the window's process failed";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    }

    void AddThree() {
        AddEntry(MakeEntry("Lanterns", "Paper & Ink", "Ordered"));
        AddEntry(MakeEntry("Band", "Sound Works"));
        AddEntry(MakeEntry("Chairs", "Hall Hire Ltd", "Booked"));
    }
};

// Ways a process ends without a word: each keeps nothing in memory.
struct DeathCase {
    const char* name;
    int signal;
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class KilledWindowTest : public JournalTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(KilledWindowTest, ThreeAddsComeBackAtTheNextStartAndABoxSaysSo) {
    WriteBytes("hv.dat", kTwoEntryFile);
    WorkAndDie([&] { AddThree(); }, GetParam().signal);
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile) << "nothing saved hv.dat";
    fake.boxes.Expect(BroughtBack(3), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    const std::vector<Entry> back = Rows();
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[0], MakeEntry("Chairs", "Hall Hire Ltd", "Booked"));
    EXPECT_EQ(back[1], MakeEntry("Band", "Sound Works"));
    EXPECT_EQ(back[2], MakeEntry("Lanterns", "Paper & Ink", "Ordered"));
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "5");
    // The drop lists learn what came back, as they learn what loads.
    const std::vector<CString> statuses = DropList(dlg->m_cbStatus);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Booked"), statuses.end());
    // Closed as usual, the window saves them and leaves no journal.
    Close();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    Open();
    EXPECT_EQ(Rows(), back);
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWindowTest,
                         ::testing::Values(DeathCase{"Kill", SIGKILL}, DeathCase{"Quit", SIGQUIT},
                                           DeathCase{"User1", SIGUSR1}),
                         [](const ::testing::TestParamInfo<DeathCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(JournalTest, EveryKindOfChangeComesBackAsTheWindowHadIt) {
    const auto work = [this] {
        AddThree();
        ClickRow(1);
        Type(IDC_EDIT_COST, "99.50");
        Click(IDC_BUTTON_UPDATE);
        ClickRow(3);
        Click(IDC_BUTTON_REMOVE);
        ClickHeader(0);       // a sort
        Click(ID_EDIT_UNDO);  // and its undo, a reorder again
        ClickHeader(4);
    };
    WriteBytes("hv.dat", kTwoEntryFile);
    WorkAndDie(work);
    fake.boxes.Expect(BroughtBack(8), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    const std::vector<Entry> back = Rows();
    Close();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    // The same work in a window that lives gives the same list.
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    work();
    EXPECT_EQ(Rows(), back);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(
        std::count_if(back.begin(), back.end(), [](const Entry& e) { return e[2] == "99.50"; }), 1);
}

TEST_F(JournalTest, AWindowThatBroughtChangesBackJournalsItsOwnAfterThem) {
    WriteBytes("hv.dat", kTwoEntryFile);
    WorkAndDie([&] { AddThree(); });
    // The first death cut a record short.
    {
        std::ofstream journal(kJournalFileName, std::ios::binary | std::ios::app);
        journal << std::string("\x40\x00\x00\x00\x00\x00\x00\x00\x11\x22", 10);
    }
    WorkAndDie(
        [&] { AddEntry(MakeEntry("Cake stand")); }, SIGKILL,
        [&] { fake.boxes.Expect(BroughtBack(3), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK); });
    fake.boxes.Expect(BroughtBack(4), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    std::vector<CString> items;
    for (const Entry& row : Rows()) items.push_back(row[kItemColumn]);
    EXPECT_EQ(items, (std::vector<CString>{"Cake stand", "Chairs", "Band", "Lanterns", "Cake",
                                           "Flowers"}));
}

// An import changes many entries at once, and so do its undo and its redo:
// their records are gathered and written a megabyte at a time. A window
// killed after them, and after a change that follows, brings every one of
// them back in order.
TEST_F(JournalTest, AnImportItsUndoAndItsRedoComeBackAfterAKill) {
    constexpr int kRows = 2500;  // their records pass a megabyte
    std::string csv = "Item,Notes\r\n";
    for (int row = 0; row < kRows; ++row)
        csv += "Row " + std::to_string(row) + "," + std::string(400, 'n') + "\r\n";
    WriteBytes("rows.csv", csv);
    const std::string path = std::filesystem::current_path().string() + "/rows.csv";
    const auto work = [&] {
        fake.chooser.Expect(halvenor_support::ScriptedFileChooser::Kind::Open, path);
        fake.boxes.Expect("Imported " + std::to_string(kRows) + " entries from rows.csv.",
                          "Import from CSV", MB_OK, IDOK);
        dlg->SendCommand(ID_FILE_IMPORT_CSV);
        Click(ID_EDIT_UNDO);
        Click(ID_EDIT_REDO);
        AddEntry(MakeEntry("Cake stand"));
    };
    WriteBytes("hv.dat", kTwoEntryFile);
    WorkAndDie(work);
    fake.boxes.Expect(BroughtBack(3 * kRows + 1), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    const std::vector<Entry> back = Rows();
    Close();
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    work();
    EXPECT_EQ(Rows(), back);
    ASSERT_EQ(back.size(), std::size_t{kRows + 3});
    EXPECT_EQ(back[0][kItemColumn], "Cake stand");
    EXPECT_EQ(back[1][kItemColumn], "Row 0");
}

// While a batch is open its changes are held, not written one by one; they
// reach the file, in order, when the outermost batch ends.
TEST_F(JournalTest, ABatchsChangesReachTheFileWhenItEnds) {
    EntryList entries;
    ChangeJournal journal;
    journal.Follow(entries, JournalBase{0, 0});
    entries.Insert(0, MakeEntry("Before"));
    const auto journalSize = [] { return std::filesystem::file_size(kJournalFileName); };
    const std::uintmax_t before = journalSize();
    {
        const ChangeJournal::Batch outer(journal);
        entries.Insert(0, MakeEntry("Lanterns"));
        {
            const ChangeJournal::Batch inner(journal);
            entries.Remove(1);
        }
        entries.Insert(1, MakeEntry("Band"));
        EXPECT_EQ(journalSize(), before) << "written before the batch ended";
    }
    EXPECT_GT(journalSize(), before);
    journal.Stop();
    const JournalContents read = ReadJournal(ReadBytes(kJournalFileName));
    ASSERT_EQ(read.changes.size(), 4u);
    EntryList replayed;
    EXPECT_EQ(ApplyJournal(replayed, read.changes), 4u);
    EXPECT_EQ(halvenor_support::RowsOf(replayed), halvenor_support::RowsOf(entries));
}

// hv.dat changed after the window died: the journal is kept beside it and
// never applied, and the file is loaded as it now is.
struct ChangedFileCase {
    const char* name;
    std::function<void()> change;
    std::size_t entries;  // in hv.dat as it now is
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) { *os << c.name; }

class ChangedFileTest : public JournalTest,
                        public ::testing::WithParamInterface<ChangedFileCase> {};

TEST_P(ChangedFileTest, JournalIsKeptAndNotApplied) {
    WriteBytes("hv.dat", kTwoEntryFile);
    WorkAndDie([&] { AddThree(); });
    const std::string journal = ReadBytes(kJournalFileName);
    ASSERT_FALSE(journal.empty());
    GetParam().change();
    const std::string now = ReadBytes("hv.dat");
    fake.boxes.Expect(
        "Halvenor was not closed properly last time, and hv.dat was changed since. The changes "
        "made then were not applied to it; they were kept as " +
            kKeptJournal + ".",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(Rows().size(), GetParam().entries);
    EXPECT_EQ(ReadBytes(kKeptJournal), journal);
    EXPECT_EQ(ReadBytes("hv.dat"), now);
    // The window goes on with a journal of its own, which its close removes.
    AddEntry(MakeEntry("Lights"));
    EXPECT_TRUE(std::filesystem::exists(kJournalFileName));
    Close();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kKeptJournal}));
    EXPECT_EQ(ReadBytes(kKeptJournal), journal);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFileTest,
    ::testing::Values(
        ChangedFileCase{"OneEntryMore",
                        [] { WriteBytes("hv.dat", kTwoEntryFile + "\r\nITEM=Theirs\r\n"); }, 3},
        // As many bytes as before: only the digest tells.
        ChangedFileCase{"SameSizeOtherBytes",
                        [] {
                            std::string bytes = kTwoEntryFile;
                            bytes[bytes.find("250")] = '3';
                            WriteBytes("hv.dat", bytes);
                        },
                        2},
        ChangedFileCase{"Removed", [] { std::filesystem::remove("hv.dat"); }, 0}),
    [](const ::testing::TestParamInfo<ChangedFileCase>& c) { return std::string(c.param.name); });

TEST_F(JournalTest, AWindowClosedAsUsualLeavesNoJournal) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddThree();
    // While the window is open, the journal holds each change.
    const JournalContents contents = ReadJournal(ReadBytes(kJournalFileName));
    ASSERT_TRUE(contents.base.has_value());
    EXPECT_EQ(contents.changes.size(), 3u);
    Close();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    // The next window finds nothing to bring back: no box.
    Open();
    EXPECT_EQ(Rows().size(), 5u);
    Close();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
}

TEST_F(JournalTest, AWindowThatChangesNothingMakesNoJournal) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    Close();
}

// A second window on the folder neither replays nor writes the first's
// journal: the first is still at work on it.
TEST_F(JournalTest, ASecondWindowLeavesTheFirstsJournalAlone) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddEntry(MakeEntry("First window"));
    const std::string journal = ReadBytes(kJournalFileName);
    fake.boxes.Expect(
        "hv.dat is already open in another Halvenor window. Of the two, the one closed last saves "
        "hv.dat and the other's version is kept beside it.",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    auto second = halvenor_support::OpenAndShowMainDialog();
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(second->Entries().Count(), 2);
    second->Entries().Insert(0, MakeEntry("Second window"));
    EXPECT_EQ(ReadBytes(kJournalFileName), journal);
    Close();
    EXPECT_FALSE(std::filesystem::exists(kJournalFileName));
    fake.boxes.Expect(
        "hv.dat was changed by another program while Halvenor was open. That version was kept "
        "as hv.dat.2026-12-11T14-30-05.bak.",
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    second->DestroyDialog();
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"hv.dat", "hv.dat.2026-12-11T14-30-05.bak"}));
}

// A save that failed: a list the recovery file holds is not brought back
// over hv.dat as well, one kept nowhere else is.
struct JournalFailedSaveCase {
    const char* name;
    bool recoveryFolderUsable;
};

void PrintTo(const JournalFailedSaveCase& c, std::ostream* os) { *os << c.name; }

class JournalAfterFailedSaveTest : public JournalTest,
                                   public ::testing::WithParamInterface<JournalFailedSaveCase> {};

TEST_P(JournalAfterFailedSaveTest, TheJournalStaysOnlyWhenTheListWentNowhereElse) {
    CWinApp app("halvenor");
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddThree();
    if (!GetParam().recoveryFolderUsable)
        WriteBytes((workDir.DataHome() / "halvenor").string(), "in the way");
    chmod(".", 0555);
    fake.boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
    fake.boxes.Expect(
        GetParam().recoveryFolderUsable
            ? "Halvenor could not save hv.dat. The list was kept in " + workDir.RecoveryFile() + "."
            : CString("Halvenor could not save hv.dat, nor keep the list anywhere "
                      "else."),
        "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    ::testing::internal::CaptureStderr();
    Close();
    ::testing::internal::GetCapturedStderr();
    chmod(".", 0755);
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
    if (GetParam().recoveryFolderUsable) {
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
        Open();
        EXPECT_EQ(Rows().size(), 2u);
    } else {
        fake.boxes.Expect(BroughtBack(3), "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
        Open();
        fake.boxes.VerifyAllShown();
        EXPECT_EQ(Rows().size(), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, JournalAfterFailedSaveTest,
                         ::testing::Values(JournalFailedSaveCase{"RecoveryFileWritten", true},
                                           JournalFailedSaveCase{"RecoveryFolderUnusable", false}),
                         [](const ::testing::TestParamInfo<JournalFailedSaveCase>& c) {
                             return std::string(c.param.name);
                         });

// The display went away: the window keeps the list without a box, as the
// front end asks it to before the program ends.
TEST_F(JournalTest, ALostDisplaySavesWithoutABoxAndLeavesNoJournal) {
    WriteBytes("hv.dat", kTwoEntryFile);
    Open();
    AddThree();
    const std::vector<Entry> rows = Rows();
    dlg->SendMessage(WM_ENDSESSION);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Lanterns\r\n"), std::string::npos);
    Close();
    Open();
    EXPECT_EQ(Rows(), rows);
}

}  // namespace
