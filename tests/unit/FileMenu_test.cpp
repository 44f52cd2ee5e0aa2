// The window's menu commands for files: Import from CSV, Export to CSV and
// Open the list of another folder, from the system menu and from their
// keys, through the desktop's chooser (scripted here).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "afx/Resources.h"
#include "storage/CsvExport.h"
#include "storage/DataFile.h"
#include "storage/FileKeeping.h"

namespace {

using Chooser = halvenor_support::ScriptedFileChooser;
namespace fs = std::filesystem;

// Fields in order as used here: Item, Status, Cost, then Supplier fifth.
const Entry kVenue{"Venue", "Booked", "900", "", "Hall", "", "", ""};
const Entry kBand{"Band", "Asked", "tbd", "", "Sound Works", "", "", ""};

class FileMenuTest : public MainDlgHarness {
protected:
    void SetUp() override {
        // Each Add goes on top, so after these two the list is Band over Venue. A single undo
        // removes Band and leaves only Venue, which several tests use to show that no other undo
        // step was added.
        MainDlgHarness::SetUp();
        // Top to bottom: Band, Venue.
        AddEntry(kVenue);
        AddEntry(kBand);
    }
    void TearDown() override {
        // Every chooser answer a test queued must have been used, checked before the base fixture
        // tears the dialog down.
        fake.chooser.VerifyAllShown();
        MainDlgHarness::TearDown();
    }
    // The list's folder is the working directory; opening another folder changes it.
    CString Here() const { return fs::current_path().string(); }
    // Each dropdown lists each distinct value once, sorted. After the import, Band appears once
    // although two entries hold it.
    std::vector<CString> Items() const { return DropList(dlg->m_cbItem); }
    std::vector<CString> Statuses() const { return DropList(dlg->m_cbStatus); }
};

// Each command, from the menu and from its key.
struct Way {
    // Used only in SCOPED_TRACE messages.
    const char* name;
    Chooser::Kind kind;
    // Id of the system menu item; command below is the id the keyboard accelerator sends.
    unsigned menuId;
    int command;
    // Letter pressed together with Ctrl.
    char key;
    // Exact menu text: & marks the mnemonic, and the key is shown after the tab.
    const char* label;
    // Title the chooser is given.
    const char* title;
};
const Way kWays[] = {
    {"import", Chooser::Kind::Open, IDM_IMPORT_CSV, ID_FILE_IMPORT_CSV, 'I',
     "&Import from CSV...\tCtrl+I", "Import from CSV"},
    {"export", Chooser::Kind::Save, IDM_EXPORT_CSV, ID_FILE_EXPORT_CSV, 'E',
     "&Export to CSV...\tCtrl+E", "Export to CSV"},
    {"open folder", Chooser::Kind::Folder, IDM_OPEN_FOLDER, ID_FILE_OPEN_FOLDER, 'O',
     "&Open the list of another folder...\tCtrl+O", "Open the list of another folder"},
};

TEST_F(FileMenuTest, TheMenuOffersTheFileCommandsBeforeAboutWithTheirKeys) {
    const auto& items = dlg->GetSystemMenu(FALSE)->Items();
    std::vector<CString> labels;
    labels.reserve(items.size());
    for (const CMenu::Item& item : items) labels.push_back(item.text);
    // Empty labels are separators, so the file commands sit in their own group between Close and
    // About.
    EXPECT_EQ(labels, (std::vector<CString>{"&Close\tAlt+F4", "", kWays[0].label, kWays[1].label,
                                            kWays[2].label, "", "&About Halvenor..."}));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const auto item = std::find_if(items.begin(), items.end(), [&way](const CMenu::Item& i) {
            return i.text == way.label;
        });
        ASSERT_NE(item, items.end());
        EXPECT_EQ(item->id, way.menuId);
        // The keys come from the dialog template's accelerator table; each file command must use
        // Ctrl plus its letter.
        const auto& keys = dlg->GetTemplate().accelerators;
        const auto key = std::find_if(keys.begin(), keys.end(), [&way](const AcceleratorKey& k) {
            return k.command == way.command;
        });
        ASSERT_NE(key, keys.end());
        EXPECT_EQ(key->key, way.key);
        EXPECT_EQ(key->modifiers, AcceleratorModifier::kControl);
    }
}

// A cancelled chooser, by the menu or by the key, changes nothing: no box,
// the same rows, hv.dat not written, the same undo steps.
TEST_F(FileMenuTest, EachCommandOpensItsChooserInTheListsFolderAndCancelChangesNothing) {
    // Text typed but not applied, to show that a cancelled command leaves the editor fields alone.
    Type(IDC_EDIT_NOTES, "typed");
    const std::vector<Entry> rows = Rows();
    // Snapshot of the file on disk, to prove nothing was saved.
    const std::string data = ReadBytes("hv.dat");
    for (const Way& way : kWays) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (byKey ? " by key" : " by menu"));
            const std::size_t before = fake.chooser.Calls().size();
            // An empty path is the chooser's cancel.
            fake.chooser.Expect(way.kind, "");
            if (byKey)
                dlg->SendCommand(way.command);
            else
                dlg->SendSysCommand(way.menuId);
            // Exactly one chooser per command, whether it came from the menu or the key.
            ASSERT_EQ(fake.chooser.Calls().size(), before + 1);
            const Chooser::Call& call = fake.chooser.Calls().back();
            EXPECT_EQ(call.title, way.title);
            EXPECT_EQ(call.folder, Here());
            // Save is offered hv.csv as the file name and Open a filter that includes *.csv; the
            // folder chooser's third field is not checked.
            if (way.kind == Chooser::Kind::Save) {
                EXPECT_EQ(call.filterOrName, "hv.csv");
            } else if (way.kind == Chooser::Kind::Open) {
                EXPECT_NE(call.filterOrName.find("*.csv"), CString::npos);
            }
            EXPECT_EQ(Rows(), rows);
            EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed");
            EXPECT_TRUE(fake.boxes.Shown().empty());
            EXPECT_EQ(ReadBytes("hv.dat"), data);
            // The suggested name is never created by a cancel.
            EXPECT_FALSE(fs::exists("hv.csv"));
        }
    }
    // Six cancelled commands added no undo step, so undo still removes the last Add.
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), std::vector<Entry>{kVenue}) << "the last Add is still the step to undo";
}

TEST_F(FileMenuTest, ImportPutsTheFileOnTopAsOneUndoStepAndTellsTheCounts) {
    // The header names Item, Status and Supplier plus a column the list does not have (Colour).
    // The third row has no Item, and the Band row repeats kBand's Item and Supplier.
    WriteBytes("guests.csv",
               "Item,Status,Supplier,Colour\r\n"
               "Cake,Ordered,Bakery,white\r\n"
               ",Asked,nobody,\r\n"
               "Band,Booked,Sound Works,\r\n"
               "Flowers,Asked,Rose Garden,red\r\n");
    Type(IDC_EDIT_NOTES, "typed");
    fake.chooser.Expect(Chooser::Kind::Open, Here() + "/guests.csv");
    // Four data rows: one without an Item is skipped and three are imported. The duplicate is
    // among the three and is only reported. Each sentence of the box is dropped when its count is
    // zero, as the plain summary in the find test shows.
    fake.boxes.Expect(
        "Imported 3 entries from guests.csv. 1 row had no Item and was skipped. 1 has the Item "
        "and Supplier of an entry already in the list. Not imported: the column Colour.",
        "Import from CSV", MB_OK, IDOK);
    const std::vector<Entry> before = Rows();
    dlg->SendCommand(ID_FILE_IMPORT_CSV);

    const Entry cake{"Cake", "Ordered", "", "", "Bakery", "", "", ""};
    const Entry band{"Band", "Booked", "", "", "Sound Works", "", "", ""};
    const Entry flowers{"Flowers", "Asked", "", "", "Rose Garden", "", "", ""};
    // Imported rows go on top in file order, above Band and Venue. The file has no Cost column, so
    // the imported costs stay empty.
    const std::vector<Entry> after{cake, band, flowers, kBand, kVenue};
    EXPECT_EQ(Rows(), after);
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "5");
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed") << "the editor fields are the user's";
    EXPECT_EQ(Items(), (std::vector<CString>{"Band", "Cake", "Flowers", "Venue"}));
    EXPECT_EQ(Statuses(), (std::vector<CString>{"Asked", "Booked", "Ordered"}));
    // Undo and redo are each run twice, to show that the whole import is one step and can be
    // replayed.
    for (int round = 0; round < 2; ++round) {
        Click(ID_EDIT_UNDO);
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "2");
        Click(ID_EDIT_REDO);
        EXPECT_EQ(Rows(), after);
    }
    // With the import undone, the next undo is the Add of Band.
    Click(ID_EDIT_UNDO);
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), std::vector<Entry>{kVenue}) << "the step before the import is the Add";
    // Redone twice to bring back the five rows that the close then saves.
    Click(ID_EDIT_REDO);
    Click(ID_EDIT_REDO);
    Close();
    const std::string saved = ReadBytes("hv.dat");
    // hv.dat is written bottom entry first, so among the imported rows Flowers, lower in the list,
    // comes before Cake.
    EXPECT_LT(saved.find("ITEM=Flowers"), saved.find("ITEM=Cake")) << "the bottom entry first";
}

// While the summary is read, the window behind it shows the list as it
// now is: the count beside the total, and the editor fields as typed.
TEST_F(FileMenuTest, TheImportSummaryComesOverTheNewCount) {
    WriteBytes("more.csv", "Item,Cost\r\nCandles,12\r\nChairs,30\r\n");
    Type(IDC_EDIT_NOTES, "typed");
    fake.chooser.Expect(Chooser::Kind::Open, Here() + "/more.csv");
    std::vector<CString> behindTheBox;
    // The callback runs while the box is up, so what it reads is the window as the user sees it
    // behind the summary.
    fake.boxes.AnswerUnexpected([&](const CString&, const CString&, UINT) {
        behindTheBox = {Shown(IDC_EDIT_ITEM_COUNT), Shown(IDC_EDIT_NOTES)};
        return IDOK;
    });
    dlg->SendCommand(ID_FILE_IMPORT_CSV);
    // Two entries before and two imported gives 4, already shown while the summary is open.
    EXPECT_EQ(behindTheBox, (std::vector<CString>{"4", "typed"}));
}

// An import, and its undo, while a find is active show every entry: the
// import is seen whole, on top.
TEST_F(FileMenuTest, AnImportWhileAFindIsActiveShowsEveryEntry) {
    WriteBytes("more.csv", "Item\r\nCandles\r\nChairs\r\n");
    // The find narrows the table to Venue alone.
    Type(IDC_EDIT_FIND, "venue");
    dlg->SendCommand(IDC_EDIT_FIND, EN_CHANGE);
    ASSERT_EQ(Rows(), std::vector<Entry>{kVenue});
    fake.chooser.Expect(Chooser::Kind::Open, Here() + "/more.csv");
    // Nothing was skipped, duplicated or left out, so the summary is only the count sentence.
    fake.boxes.Expect("Imported 2 entries from more.csv.", "Import from CSV", MB_OK, IDOK);
    dlg->SendCommand(ID_FILE_IMPORT_CSV);
    // The import cleared the find and its count instead of hiding the new rows.
    EXPECT_EQ(Shown(IDC_EDIT_FIND), "");
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "");
    EXPECT_EQ(Rows(),
              (std::vector<Entry>{MakeEntry("Candles"), MakeEntry("Chairs"), kBand, kVenue}));
    // A find typed after the import is cleared by undo too, so both remaining entries show.
    Type(IDC_EDIT_FIND, "band");
    dlg->SendCommand(IDC_EDIT_FIND, EN_CHANGE);
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(IDC_EDIT_FIND), "");
    EXPECT_EQ(Rows(), (std::vector<Entry>{kBand, kVenue}));
}

TEST_F(FileMenuTest, AFileThatCannotBeImportedIsToldAndLeavesTheListAlone) {
    // A folder whose name looks like a CSV file.
    fs::create_directory("folder.csv");
    // The explicit length 13 keeps the NUL byte inside the string; the constructor without a
    // length would stop at it.
    WriteBytes("binary.csv", std::string("Item\r\nCa\0ke\r\n", 13));
    // A quote that opens and never closes.
    WriteBytes("open.csv", "Item\r\n\"Cake\r\n");
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"missing.csv", "unreadable: No such file or directory"},
        {"folder.csv", "a folder, not a file"},
        {"binary.csv", "not text: it holds NUL bytes"},
    };
    const std::vector<Entry> rows = Rows();
    const std::vector<CString> items = Items();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fake.chooser.Expect(Chooser::Kind::Open, Here() + "/" + c.file);
        fake.boxes.Expect("Halvenor cannot import " + std::string(c.file) + ": it is " + c.why +
                              ". The list is unchanged.",
                          "Import from CSV", MB_OK | MB_ICONEXCLAMATION, IDOK);
        // From the system menu here, as opposed to the key.
        dlg->SendSysCommand(IDM_IMPORT_CSV);
        // Checked per case, so each failure is matched to its own box.
        fake.boxes.VerifyAllShown();
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Items(), items);
    }
    // An unclosed quote is refused too, whatever its wording.
    fake.chooser.Expect(Chooser::Kind::Open, Here() + "/open.csv");
    // Only the start is fixed: rfind with position 0 tests for a prefix.
    fake.boxes.AnswerUnexpected([](const CString& text, const CString&, UINT type) {
        EXPECT_EQ(text.rfind("Halvenor cannot import open.csv: it is not CSV", 0), 0u) << text;
        EXPECT_EQ(type, MB_OK | MB_ICONEXCLAMATION);
        return IDOK;
    });
    dlg->SendSysCommand(IDM_IMPORT_CSV);
    EXPECT_EQ(Rows(), rows);
    // Undo still removes Band, so none of the failed imports left an undo step.
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), std::vector<Entry>{kVenue}) << "no import was recorded";
}

TEST_F(FileMenuTest, ExportWritesEveryEntryInTheTablesOrderWhateverTheFindShows) {
    // The find shows only Venue; the export must still write both entries.
    Type(IDC_EDIT_FIND, "Venue");
    dlg->SendCommand(IDC_EDIT_FIND, EN_CHANGE);
    ASSERT_EQ(Rows().size(), 1u);
    // An existing file is replaced whole, not appended to.
    WriteBytes("old.csv", "old");
    for (const char* name : {"hv.csv", "old.csv"}) {
        SCOPED_TRACE(name);
        fake.chooser.Expect(Chooser::Kind::Save, Here() + "/" + name);
        dlg->SendCommand(ID_FILE_EXPORT_CSV);
        // Inserting Venue and then Band at index 0 gives Band over Venue, the table's order, as
        // the expected CSV.
        EntryList expected;
        expected.Insert(0, kVenue);
        expected.Insert(0, kBand);
        EXPECT_EQ(ReadBytes(name), CsvText(expected));
        EXPECT_TRUE(fake.boxes.Shown().empty()) << "a successful export is quiet";
    }
    const std::string csv = ReadBytes("hv.csv");
    // The file starts with the byte order mark.
    EXPECT_EQ(csv.rfind(kCsvByteOrderMark, 0), 0u);
    EXPECT_LT(csv.find("Band"), csv.find("Venue"));
}

TEST_F(FileMenuTest, ExportNeverReplacesHvDatAndSaysWhenItCannotWrite) {
    // Close and reopen so that hv.dat holds the list on disk before the checks.
    Close();
    Open();
    const std::string data = ReadBytes("hv.dat");
    ASSERT_FALSE(data.empty());
    // A link named like a CSV file that leads to hv.dat is refused as well, so the check follows
    // links and does not just compare names.
    fs::create_symlink("hv.dat", "alias.csv");
    const struct {
        const char* path;
        const char* box;
    } cases[] = {
        {"hv.dat", "Halvenor will not export over hv.dat itself. Choose another file."},
        {"alias.csv", "Halvenor will not export over hv.dat itself. Choose another file."},
        {"no/such/folder/out.csv", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = Here() + "/" + c.path;
        fake.chooser.Expect(Chooser::Kind::Save, path);
        // nullptr selects the write-failure box, which names the full path.
        fake.boxes.Expect(c.box != nullptr
                              ? CString(c.box)
                              : "Halvenor could not write " + path + ". Nothing was exported.",
                          "Export to CSV", MB_OK | MB_ICONEXCLAMATION, IDOK);
        dlg->SendSysCommand(IDM_EXPORT_CSV);
        fake.boxes.VerifyAllShown();
        EXPECT_EQ(ReadBytes("hv.dat"), data);
    }
    // A failed export creates none of the missing folders.
    EXPECT_FALSE(fs::exists("no"));
}

class OpenFolderTest : public FileMenuTest {
protected:
    // A second folder, party, with its own hv.dat holding Cake over Flowers.
    void SetUp() override {
        FileMenuTest::SetUp();
        first = fs::current_path();
        second = first / "party";
        fs::create_directory(second);
        EntryList list;
        list.Insert(0, kFlowers);
        list.Insert(0, kCake);
        WriteBytes(second / "hv.dat", DataFileText(list));
    }
    // Whether another window could take the folder's lock now.
    static bool LockFree(const fs::path& folder) {
        FolderLock lock;
        return lock.Acquire(folder.string());
    }

    fs::path first;
    fs::path second;
    // Members are initialised when the fixture is constructed, before SetUp uses them.
    const Entry kCake{"Cake", "Paid", "180", "", "Town Bakery", "", "", ""};
    const Entry kFlowers{"Flowers", "Ordered", "250", "", "Rose Garden", "", "", ""};
};

TEST_F(OpenFolderTest, SavesThisListThenLoadsTheOtherFoldersListAfresh) {
    // A find and a header sort are set before the switch, to show that both are reset and that the
    // sort is saved.
    Type(IDC_EDIT_FIND, "Band");
    dlg->SendCommand(IDC_EDIT_FIND, EN_CHANGE);
    ClickHeader(0);
    // Text of the list as the dialog would save it, compared below with the file the switch wrote.
    const std::string firstList = dlg->DataFileText();
    ASSERT_FALSE(LockFree(first));
    fake.chooser.Expect(Chooser::Kind::Folder, second.string());
    dlg->SendCommand(ID_FILE_OPEN_FOLDER);

    // The first list was saved before the switch.
    EXPECT_EQ(ReadBytes(first / "hv.dat"), firstList);
    EXPECT_EQ(fs::current_path(), second);
    EXPECT_EQ(Rows(), (std::vector<Entry>{kCake, kFlowers}));
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "2");
    EXPECT_EQ(Shown(IDC_EDIT_FIND), "");
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "");
    // -1: no column shows a sort arrow.
    EXPECT_EQ(dlg->m_list.GetSortArrowColumn(), -1);
    EXPECT_EQ(Items(), (std::vector<CString>{"Cake", "Flowers"}));
    EXPECT_EQ(Statuses(), (std::vector<CString>{"Ordered", "Paid"}));
    // The lock moved from the first folder to the second.
    EXPECT_TRUE(LockFree(first));
    EXPECT_FALSE(LockFree(second));
    // The change the header click made was saved: no journal of it stays
    // behind, and emptying the window for the other list journals nothing.
    EXPECT_FALSE(fs::exists(first / "hv.dat.journal"));
    EXPECT_FALSE(fs::exists(second / "hv.dat.journal"));
    // The undo history was emptied, so undo cannot step back into the first list.
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), (std::vector<Entry>{kCake, kFlowers})) << "no undo into the other list";

    // The list now open is the second folder's, and its close saves there.
    AddEntry(MakeEntry("Balloons"));
    EXPECT_TRUE(fs::exists(second / "hv.dat.journal")) << "the other list's changes are journaled";
    EXPECT_FALSE(fs::exists(first / "hv.dat.journal"));
    Close();
    EXPECT_EQ(ReadBytes(first / "hv.dat"), firstList);
    EXPECT_NE(ReadBytes(second / "hv.dat").find("ITEM=Balloons"), std::string::npos);
}

TEST_F(OpenFolderTest, AFolderThatCannotBeOpenedChangesNothing) {
    // A plain file in the first folder, picked as if it were a folder.
    WriteBytes("plain.txt", "text");
    const struct {
        std::string folder;
        const char* why;
    } cases[] = {
        {(first / "missing").string(), "No such file or directory"},
        {(first / "plain.txt").string(), "it is not a folder"},
    };
    const std::vector<Entry> rows = Rows();
    const std::string data = ReadBytes("hv.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        fake.chooser.Expect(Chooser::Kind::Folder, c.folder);
        // The reason follows the path, and the box says the current list stays.
        fake.boxes.Expect("Halvenor cannot open the list of " + c.folder + ": " + c.why +
                              ". The list open now stays open.",
                          "Open the list of another folder", MB_OK | MB_ICONEXCLAMATION, IDOK);
        dlg->SendSysCommand(IDM_OPEN_FOLDER);
        fake.boxes.VerifyAllShown();
        EXPECT_EQ(fs::current_path(), first);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(ReadBytes("hv.dat"), data) << "nothing was saved";
        // The first folder's lock is still held.
        EXPECT_FALSE(LockFree(first));
    }
    // Undo still removes Band, so the history was kept.
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), std::vector<Entry>{kVenue}) << "undo still has this list's steps";
}

// A list that could not be saved stays open, in its folder, with its lock
// and its undo steps; it went to the recovery folder as at a close.
TEST_F(OpenFolderTest, WhenThisListCannotBeSavedItStaysOpen) {
    // hv.dat now leads into a folder that does not exist.
    fs::remove("hv.dat");
    // hv.dat is replaced by a link into a folder that does not exist, so saving through it fails.
    fs::create_symlink("/nonexistent-halvenor-folder/hv.dat", "hv.dat");
    // Queues first the boxes a failed save shows, naming the recovery file, then the box for the
    // refused switch.
    ExpectFailedSaveBoxes(fake.boxes, workDir.RecoveryFile());
    fake.boxes.Expect(
        "The list open now could not be saved, so it stays open. It is saved again when the "
        "window closes.",
        "Open the list of another folder", MB_OK | MB_ICONEXCLAMATION, IDOK);
    const std::vector<Entry> rows = Rows();
    fake.chooser.Expect(Chooser::Kind::Folder, second.string());
    dlg->SendCommand(ID_FILE_OPEN_FOLDER);
    fake.boxes.VerifyAllShown();

    EXPECT_EQ(fs::current_path(), first);
    EXPECT_EQ(Rows(), rows);
    // The list went to the recovery file.
    EXPECT_NE(ReadBytes(workDir.RecoveryFile()).find("ITEM=Venue"), std::string::npos);
    EXPECT_FALSE(LockFree(first));
    // The second folder was never locked.
    EXPECT_TRUE(LockFree(second));
    Click(ID_EDIT_UNDO);
    EXPECT_EQ(Rows(), std::vector<Entry>{kVenue});
    // Once hv.dat can be written again, the close saves the list here.
    fs::remove("hv.dat");
    Close();
    EXPECT_NE(ReadBytes(first / "hv.dat").find("ITEM=Venue"), std::string::npos);
    EXPECT_EQ(ReadBytes(second / "hv.dat").find("ITEM=Venue"), std::string::npos);
}

}  // namespace
