// The data file "hv.dat": its bytes, the reader's rules and the mends that
// keep every entry safe.
#include <sys/stat.h>

#include <filesystem>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "TwoEntryFile.h"

namespace {

// Tests for the data file run through the whole dialog. Load writes hv.dat before opening.
// SaveAndRead closes the dialog, whose save these tests observe, and returns the bytes on disk.
class DataFileTest : public MainDlgHarness {
protected:
    // Replaces the harness's own setup, so no dialog exists until a test calls Open or Load.
    void SetUp() override {}  // each test prepares hv.dat before opening
    void Load(const std::string& bytes) {
        WriteBytes("hv.dat", bytes);
        Open();
    }
    std::string SaveAndRead() {
        Close();
        return ReadBytes("hv.dat");
    }
};

// Every field gets its line, even when empty, in a fixed key order after one CREATOR header.
// Counting CRLFs: 16 + 8 + 9 + 7 + 7 + 11 + 18 + 17 + 8 = 101.
TEST_F(DataFileTest, OneEntryIsNineLinesOf101Bytes) {
    Open();
    AddEntry(MakeEntry("x"));
    const std::string bytes = SaveAndRead();
    EXPECT_EQ(bytes,
              "CREATOR=HV 1.0\r\nITEM=x\r\nSTATUS=\r\nCOST=\r\nDATE=\r\nSUPPLIER=\r\n"
              "SUPPLIERCONTACT=\r\nSUPPLIERDETAIL=\r\nNOTES=\r\n");
    EXPECT_EQ(bytes.size(), 101u);
}

// Each added entry goes to the top, so Cake is row 0. The save starts from the bottom row, which
// puts Flowers first as kTwoEntryFile expects.
TEST_F(DataFileTest, TwoEntriesAreWrittenBottomRowFirst) {
    Open();
    AddEntry(kFlowers);
    AddEntry(kCake);
    EXPECT_EQ(SaveAndRead(), kTwoEntryFile);
}

// Loading leaves the editor fields empty. The drop lists here come out in sorted order, one value
// per distinct Item and Status.
TEST_F(DataFileTest, LoadingGivesTheSameRowsInTheSameOrder) {
    Load(kTwoEntryFile);
    EXPECT_EQ(Rows(), (std::vector<Entry>{kCake, kFlowers}));
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "2");
    EXPECT_EQ(ShownEntry(), Entry{});
    EXPECT_EQ(DropList(dlg->m_cbItem), (std::vector<CString>{"Cake", "Flowers"}));
    EXPECT_EQ(DropList(dlg->m_cbStatus), (std::vector<CString>{"Ordered", "Paid"}));
    EXPECT_EQ(SaveAndRead(), kTwoEntryFile);
}

// Opening with no hv.dat creates an empty one. A table with no rows saves as zero bytes, with not
// even the header.
TEST_F(DataFileTest, EmptyTableGivesAnEmptyFileAndAMissingFileIsCreated) {
    Open();
    EXPECT_TRUE(std::filesystem::exists("hv.dat"));
    EXPECT_EQ(std::filesystem::file_size("hv.dat"), 0u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(SaveAndRead(), "");
}

// Saving writes rows only. Text typed but never added is cleared from the editor and never reaches
// the file.
TEST_F(DataFileTest, SaveKeepsTheTableOrderAndDropsUnaddedTypedText) {
    Open();
    AddEntry(MakeEntry("a"));
    AddEntry(MakeEntry("b"));
    Type(IDC_EDIT_NOTES, "never added");
    dlg->SaveDataFile();
    EXPECT_EQ(Rows()[0][kItemColumn], "b");
    EXPECT_EQ(Rows()[1][kItemColumn], "a");
    EXPECT_EQ(ShownEntry(), Entry{});
}

// Entry initialisers fill columns in file-key order: Item, Status, Cost, Date, Supplier,
// SupplierContact, SupplierDetail, Notes. So Notes is the eighth value, and shorter lists leave
// the rest empty.
struct ReaderCase {
    const char* name;
    std::string file;
    std::vector<Entry> rows;  // top row first
    // The lines that had no effect, as the box counts them; none when null.
    const char* passedOver = nullptr;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTest : public DataFileTest, public ::testing::WithParamInterface<ReaderCase> {};

// A file with lines that had no effect is kept as it was, and the box says
// how many there were.
TEST_P(ReaderTest, LoadsTheExpectedRows) {
    // When passedOver is set, exactly one warning box is expected, quoting that count and the
    // backup name. The backup must hold the original bytes. When it is null, no box may appear and
    // no backup may exist.
    const char* passedOver = GetParam().passedOver;
    const std::string kept = "hv.dat.2026-12-11T14-30-05.bak";
    if (passedOver != nullptr)
        fake.boxes.Expect("Halvenor did not understand " + std::string(passedOver) +
                              " of hv.dat. It was kept unchanged as " + kept + ".",
                          "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Load(GetParam().file);
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(Rows(), GetParam().rows);
    EXPECT_EQ(std::filesystem::exists(kept), passedOver != nullptr);
    if (passedOver != nullptr) {
        EXPECT_EQ(ReadBytes(kept), GetParam().file);
    }
}

// Several rules show here. Only the first "=" splits a line. Trailing spaces and tabs drop, except
// that an Item of blanks stays whole. A lone CR inside a value reads as a space, so " \r " gives
// three spaces. Keys are case-sensitive and must not be padded. A repeated key keeps its last
// line. CREATOR counts only before the first entry. Blank lines never count as passed over.
// Windows-1252 bytes become UTF-8 while valid UTF-8 passes unchanged, even within one line. NULs
// inside a value are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTest,
    ::testing::Values(
        ReaderCase{"BareLineFeeds", "ITEM=a\nSTATUS=s\n\nITEM=b\n", {{"b"}, {"a", "s"}}},
        ReaderCase{"NoHeader", "ITEM=a\r\nCOST=1\r\n", {{"a", "", "1"}}},
        ReaderCase{
            "EqualsInValue", "ITEM=a=b\r\nNOTES==x=\r\n", {{"a=b", "", "", "", "", "", "", "=x="}}},
        ReaderCase{
            "TrailingSpaceDroppedLeadingKept", "ITEM=  a \t \r\nCOST= 5 \r\n", {{"  a", "", " 5"}}},
        ReaderCase{"LowerCaseAndSpacedKeysIgnored",
                   "ITEM=a\nstatus=x\n STATUS=y\nSTATUS =z\n",
                   {{"a"}},
                   "3 lines"},
        ReaderCase{"EmptyItemBlockNotAdded", "ITEM=\nSTATUS=lost\n\nITEM=b\n", {{"b"}}, "2 lines"},
        ReaderCase{"ItemOfBlanksKept",
                   "ITEM=   \r\nNOTES=n  \r\n\r\nITEM=\t\nCOST=5\n",
                   {{"\t", "", "5"}, {"   ", "", "", "", "", "", "", "n"}}},
        ReaderCase{"CarriageReturnInsideAnItemOfBlanks", "ITEM= \r \r\n", {{"   "}}},
        ReaderCase{"MissingKeyIsEmptyNotThePreviousValue",
                   "ITEM=a\nCOST=9\n\nITEM=b\n",
                   {{"b"}, {"a", "", "9"}}},
        ReaderCase{"LinesBeforeTheFirstItemBelongToNoEntry", "COST=9\nITEM=a\n", {{"a"}}, "1 line"},
        ReaderCase{"FieldsInAnyOrder",
                   "ITEM=a\nNOTES=n\nSTATUS=s\n",
                   {{"a", "s", "", "", "", "", "", "n"}}},
        ReaderCase{
            "LastLineWithoutBreak", "ITEM=a\nNOTES=end", {{"a", "", "", "", "", "", "", "end"}}},
        ReaderCase{"LineWithoutEqualsHasNoEffect", "ITEM=a\ngarbage\nCOST\n", {{"a"}}, "2 lines"},
        ReaderCase{"KeyWithoutEqualsLeavesTheEntryAlone",
                   "ITEM=a\nCOST=5\nCOST\nITEM\nNOTES=n\n",
                   {{"a", "", "5", "", "", "", "", "n"}},
                   "2 lines"},
        ReaderCase{"RepeatedFieldKeepsTheLastLine",
                   "ITEM=a\nNOTES=first\nCOST=1\nNOTES=second\n",
                   {{"a", "", "1", "", "", "", "", "second"}},
                   "1 line"},
        ReaderCase{"HeaderOnlyBeforeTheFirstEntry",
                   "CREATOR=HV 1.0\r\nITEM=a\r\nCREATOR=HV 1.0\r\n",
                   {{"a"}},
                   "1 line"},
        ReaderCase{"BlankLinesSeparateLikeEmptyOnes",
                   "CREATOR=HV 1.0\r\n   \r\nITEM=a\r\n\t\r\n\r\n \nITEM=b\r\n\r\n",
                   {{"b"}, {"a"}}},
        ReaderCase{
            "Windows1252Accents",
            "ITEM=Caf\xE9\nNOTES=\x80 5 \x93ok\x94\n",
            {{"Caf\xC3\xA9", "", "", "", "", "", "", "\xE2\x82\xAC 5 \xE2\x80\x9Cok\xE2\x80\x9D"}}},
        ReaderCase{"Utf8TakenAsItIs", "ITEM=Caf\xC3\xA9\n", {{"Caf\xC3\xA9"}}},
        ReaderCase{"Utf8AndWindows1252InOneLine",
                   "ITEM=caf\xC3\xA9 and caf\xE9\n",
                   {{"caf\xC3\xA9 and caf\xC3\xA9"}}},
        ReaderCase{"NulBytesKept", std::string("ITEM=a\0b\n", 9), {{std::string("a\0b", 3)}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Add and Update take any Item that is not empty, blanks only too: such an
// entry comes back from the file with all its fields, and the next save
// writes the same bytes.
struct BlankItemCase {
    const char* name;
    CString item;
};

void PrintTo(const BlankItemCase& c, std::ostream* os) { *os << c.name; }

class BlankItemTest : public DataFileTest, public ::testing::WithParamInterface<BlankItemCase> {};

// A blanks-only Item passes Add and Update, is written unchanged after "ITEM=", and reloads into
// equal rows. A second save then gives identical bytes.
TEST_P(BlankItemTest, EntrySurvivesASaveAndAReload) {
    const CString& blanks = GetParam().item;
    Open();
    Entry added = MakeEntry(blanks, "Rose Garden", "Ordered");
    FieldText(added, EntryColumn::Notes) = "Deliver by ten";
    AddEntry(added);
    AddEntry(kCake);
    // Update gives the top entry the same Item.
    ClickRow(0);
    Type(IDC_COMBO_ITEM, blanks);
    Click(IDC_BUTTON_UPDATE);
    Entry updated = kCake;
    FieldText(updated, EntryColumn::Item) = blanks;
    const std::vector<Entry> rows{updated, added};
    ASSERT_EQ(Rows(), rows);
    const std::string saved = SaveAndRead();
    EXPECT_NE(saved.find("\r\nITEM=" + blanks + "\r\nSTATUS=Ordered\r\n"), std::string::npos);
    Open();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(SaveAndRead(), saved);
    // A single directory entry means no backup was kept, so the reload passed over no line of a
    // file the program itself wrote.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing is kept beside a file the program wrote";
}

// Vertical tab and form feed are included so the reader must keep every kind of blank, not just
// spaces and tabs.
INSTANTIATE_TEST_SUITE_P(Items, BlankItemTest,
                         ::testing::Values(BlankItemCase{"Spaces", "   "},
                                           BlankItemCase{"OneSpace", " "},
                                           BlankItemCase{"Tab", "\t"},
                                           BlankItemCase{"MixedBlanks", " \t\v\f "}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// 10 * 1024 * 1024 = 10,485,760 bytes in one value: no line length limit cuts it.
TEST_F(DataFileTest, TenMegabyteLineLoadsWhole) {
    const std::string longValue(std::size_t{10} * 1024 * 1024, 'v');
    Load("ITEM=a\nNOTES=" + longValue + "\n");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0][kNotesColumn], longValue);
}

// NUL bytes in lines that run over many of the pieces the file is read in:
// a NUL before a line's first "=" is no text wherever the two fall.
struct NulLineCase {
    const char* name;
    std::string bytes;
    // How many entries the read must count.
    int entries;
    // Whether the read report flags a NUL that came before a line's first "=".
    bool nulOutsideValue;
};

void PrintTo(const NulLineCase& c, std::ostream* os) { *os << c.name; }

class NulLineTest : public DataFileTest, public ::testing::WithParamInterface<NulLineCase> {};

// report.bytes counts every byte, NULs included. In these cases TookAllIn fails exactly when a NUL
// stood outside a value.
TEST_P(NulLineTest, NulBeforeTheEqualsSignIsNoText) {
    WriteBytes("hv.dat", GetParam().bytes);
    const DataFileRead read = ReadDataFile("hv.dat", [](const Entry&) {});
    EXPECT_EQ(read.entries, GetParam().entries);
    EXPECT_EQ(read.report.nulOutsideValue, GetParam().nulOutsideValue);
    EXPECT_EQ(read.report.bytes, GetParam().bytes.size());
    EXPECT_EQ(read.TookAllIn(), !GetParam().nulOutsideValue);
}

// 1 << 20 = 1,048,576 NULs; below, 600 << 10 = 614,400 letters.
const std::string kMegabyteOfNuls(std::size_t{1} << 20, '\0');
const std::string kLongText(std::size_t{600} << 10, 'x');

// OnlyNuls has no "=" at all, so every NUL falls before one and no entry forms. In the last case
// "NOTES" runs 614,400 letters to a NUL before its "=". The Cake entry still counts, but the NUL
// is flagged.
INSTANTIATE_TEST_SUITE_P(
    Lines, NulLineTest,
    ::testing::Values(NulLineCase{"OnlyNuls", kMegabyteOfNuls, 0, true},
                      NulLineCase{"NulsInAValue", "ITEM=Cake" + kMegabyteOfNuls + "\r\n", 1, false},
                      NulLineCase{"EqualsSignPiecesBeforeTheNul",
                                  "ITEM=Cake\r\nNOTES=" + kLongText + '\0' + "\r\n", 1, false},
                      NulLineCase{"NulPiecesBeforeTheEqualsSign",
                                  "ITEM=Cake\r\nNOTES" + kLongText + '\0' + "=x\r\n", 1, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Bytes read as Windows-1252 are saved as UTF-8, so the file changes encoding on its first save.
TEST_F(DataFileTest, Windows1252FileIsWrittenBackAsUtf8) {
    Load("ITEM=Cr\xE8me br\xFBl\xE9\n");
    const std::string bytes = SaveAndRead();
    EXPECT_NE(bytes.find("ITEM=Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\r\n"), std::string::npos);
}

TEST_F(DataFileTest, LoadedValuesDoNotPassThroughTheComboDisplay) {
    // Shown in a combo whose list holds "Paid in full", "Paid" would be
    // read back as the longer line; the loader must keep it exact.
    Load("ITEM=a\nSTATUS=Paid in full\n\nITEM=b\nSTATUS=paid\n\nITEM=c\nSTATUS=\n");
    // Rows are reversed from file order: c is row 0 and a is row 2. The case of "paid" survives.
    EXPECT_EQ(Rows()[2][kStatusColumn], "Paid in full");
    EXPECT_EQ(Rows()[1][kStatusColumn], "paid");
    EXPECT_EQ(Rows()[0][kStatusColumn], "");
}

// Change puts the line breaks straight into the list, bypassing the editor. The save flattens them
// to spaces, so the reload finds one entry, not extra lines.
TEST_F(DataFileTest, LineBreaksInsideValuesNeverBreakTheFormat) {
    Open();
    AddEntry(MakeEntry("a"));
    Entry entry = dlg->Entries().At(0);
    FieldText(entry, EntryColumn::Notes) = "one\r\ntwo\nthree";
    dlg->Entries().Change(0, entry);
    const std::string bytes = SaveAndRead();
    EXPECT_NE(bytes.find("NOTES=one  two three\r\n"), std::string::npos);
    Open();
    EXPECT_EQ(Rows().size(), 1u);
}

// Each pass makes the save fail: the first by a read-only file, the second by a read-only folder.
// The new list must reach the recovery file while hv.dat keeps its old bytes and nothing else
// appears beside it.
TEST_F(DataFileTest, ReadOnlyFileOrFolderGivesTheBoxAndKeepsTheFile) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        Load(kTwoEntryFile);
        AddEntry(MakeEntry("new"));
        // 0555 on the folder stops any file being created there, and 0444 stops hv.dat being
        // written. The modes are restored before the checks so the next pass and cleanup can
        // write.
        chmod(folder ? "." : "hv.dat", folder ? 0555 : 0444);
        // The list the save could not keep in its folder goes to the user's
        // data folder.
        const std::string recovery = workDir.RecoveryFile(folder ? 2 : 1);
        ExpectFailedSaveBoxes(fake.boxes, recovery);
        Close();
        EXPECT_NE(ReadBytes(recovery).find("ITEM=new"), std::string::npos);
        fake.boxes.VerifyAllShown();
        chmod(folder ? "." : "hv.dat", folder ? 0755 : 0644);
        EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file is left behind";
    }
}

// The save writes through the link into real.dat and leaves hv.dat a link. Masking st_mode with
// 07777 drops the file-type bits, so only the 0640 permission is compared.
TEST_F(DataFileTest, SavingKeepsTheFileModeAndFollowsALink) {
    WriteBytes("real.dat", kTwoEntryFile);
    chmod("real.dat", 0640);
    std::filesystem::create_symlink("real.dat", "hv.dat");
    Open();
    AddEntry(MakeEntry("new"));
    Close();
    EXPECT_TRUE(std::filesystem::is_symlink("hv.dat"));
    EXPECT_NE(ReadBytes("real.dat").find("ITEM=new"), std::string::npos);
    struct stat st {};
    stat("real.dat", &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The load fills the drop lists and fits the columns in one step at its
// end; what it shows must equal adding the same entries one by one.
TEST_F(DataFileTest, LoadingShowsWhatAddingEachEntryShows) {
    // Items differ only by case, accents or a number suffix to test the drop list order. The empty
    // one is replaced below because every entry needs an Item.
    const std::vector<CString> items{"Cake", "cake",    "CAKE 2",     "Ärger", "ärger", "Zebra",
                                     "",     "Flowers", "flowers 10", "Ωmega", "ωMEGA"};
    const std::vector<CString> statuses{"", "Paid", "PAID", "paid in full", "Ordered", "Éclair"};
    Open();
    // Because 7 and 11 share no factor, i * 7 % 11 visits every item; i * 5 % 6 likewise visits
    // every status. For example, i = 2 gives "Ärger", "Ordered" and cost "74". The varying counts
    // of 'c' and 'n' make column widths differ.
    for (size_t i = 0; i < 60; ++i) {
        const CString& item = items[(i * 7) % items.size()];
        Entry entry{item.empty() ? "Chairs" : item,
                    statuses[(i * 5) % statuses.size()],
                    std::to_string(i * 37),
                    "",
                    "Supplier " + std::to_string(i),
                    CString(i % 13, 'c'),
                    "",
                    CString((i * 11) % 47, 'n')};
        AddEntry(entry);
    }
    const std::vector<Entry> rows = Rows();
    const std::vector<CString> itemList = DropList(dlg->m_cbItem);
    const std::vector<CString> statusList = DropList(dlg->m_cbStatus);
    std::vector<int> widths;
    widths.reserve(8);
    // Widths after adding one by one are the reference that the reload's single fitting step must
    // match.
    for (int c = 0; c < 8; ++c) widths.push_back(dlg->m_list.GetColumnWidth(c));
    Close();

    Open();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(DropList(dlg->m_cbItem), itemList);
    EXPECT_EQ(DropList(dlg->m_cbStatus), statusList);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(dlg->m_list.GetColumnWidth(c), widths[static_cast<size_t>(c)]) << "column " << c;
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "60");
}

}  // namespace
