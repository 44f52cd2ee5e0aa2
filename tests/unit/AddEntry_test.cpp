// Adding entries: the blank and duplicate tests, the drop lists, the
// emptied fields and the count.
#include <algorithm>

#include "MainDlgHarness.h"
#include "afx/WinApp.h"

namespace {

// Asked when an added entry matches one already listed; the tests answer Yes to add it anyway or
// No to leave the list as it was.
const CString kDuplicateQuestion =
    "This entry is already in the list.\r\nDo you really want to add this item?";

class AddEntryTest : public MainDlgHarness {};

// New rows go on top, so after adding Cake, B and C the list reads C, B, Cake and the count shows
// 3.
TEST_F(AddEntryTest, AddsOnTopEmptiesFieldsAndCounts) {
    const Entry cake{"Cake", "Paid", "about 200", "", "Town Bakery", "Front desk", "555 0199", "x"};
    AddEntry(cake);
    EXPECT_EQ(Rows(), std::vector<Entry>{cake});
    // A successful add empties every field, so the shown entry equals a default Entry.
    EXPECT_EQ(ShownEntry(), Entry{});
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "1");

    AddEntry(MakeEntry("B"));
    AddEntry(MakeEntry("C"));
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[0][kItemColumn], "C");
    EXPECT_EQ(Rows()[1][kItemColumn], "B");
    EXPECT_EQ(Rows()[2], cake);
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "3");
}

TEST_F(AddEntryTest, EmptyItemIsRefusedAndFieldsStay) {
    const Entry typed{"", "Paid", "10", "", "Shop", "Ann", "555", "note"};
    // The refusal is expected before the add; on it the typed fields stay shown for correcting.
    fake.boxes.Expect("Name Blank.\r\nNo entry added.", "Error", MB_OK, IDOK);
    AddEntry(typed);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(ShownEntry(), typed);
    // A refused add puts nothing into the drop lists.
    EXPECT_EQ(dlg->m_cbStatus.GetCount(), 0);
}

// Only an empty item is refused; spaces are kept as typed, not trimmed.
TEST_F(AddEntryTest, BlankItemMadeOfSpacesIsAdded) {
    AddEntry(MakeEntry("   "));
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0][kItemColumn], "   ");
}

TEST_F(AddEntryTest, DuplicateQuestionDependsOnExactItemAndSupplier) {
    struct Case {
        Entry existing;
        Entry added;
        bool asks = false;
    };
    // The question comes only when item and supplier both match exactly, letter case included; a
    // differing status does not stop it.
    const Case cases[] = {
        {MakeEntry("Flowers"), MakeEntry("Flowers"), true},
        {MakeEntry("Flowers", "Rose Shop", "Paid"), MakeEntry("Flowers", "Rose Shop", "Due"), true},
        {MakeEntry("Flowers", "rose shop"), MakeEntry("Flowers", "Rose Shop"), false},
        {MakeEntry("Cake"), MakeEntry("cake"), false},
        {MakeEntry("Cake", "A"), MakeEntry("Cake", "B"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added[0] + "/" + c.added[4]);
        // Each case starts from an empty list, so every case ends with its own two rows.
        StartAfresh();
        AddEntry(c.existing);
        // Answered Yes, so the second entry is added even when it matches.
        if (c.asks)
            fake.boxes.Expect(kDuplicateQuestion, AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION,
                              IDYES);
        AddEntry(c.added);
        fake.boxes.VerifyAllShown();
        EXPECT_EQ(Rows().size(), 2u);
    }
}

TEST_F(AddEntryTest, DuplicateDeclinedChangesNothing) {
    AddEntry(MakeEntry("Flowers", "", "Ordered"));
    const Entry again{"Flowers", "Paid", "1", "", "", "c", "d", "n"};
    // Answered No: nothing is added, the fields keep the declined entry, and its status "Paid"
    // never reaches the drop list.
    fake.boxes.Expect(kDuplicateQuestion, AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    AddEntry(again);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(ShownEntry(), again);
    EXPECT_EQ(DropList(dlg->m_cbStatus), std::vector<CString>{"Ordered"});
}

// Spellings that differ only in case count as one: the first added, "cake" and "Paid", stays in
// the list, while the row keeps its own "PAID".
TEST_F(AddEntryTest, DropListsAreSortedIgnoringCaseWithoutCaseVariants) {
    AddEntry(MakeEntry("cake", "", "Paid"));
    AddEntry(MakeEntry("Balloons", "", "paid"));
    AddEntry(MakeEntry("Apples", "", "Ordered"));
    AddEntry(MakeEntry("CAKE", "x", "PAID"));
    EXPECT_EQ(DropList(dlg->m_cbItem), (std::vector<CString>{"Apples", "Balloons", "cake"}));
    EXPECT_EQ(DropList(dlg->m_cbStatus), (std::vector<CString>{"Ordered", "Paid"}));
    EXPECT_EQ(Rows()[0][kStatusColumn], "PAID");
}

// A column is as wide as the larger of its title and its widest cell, as the fake measures them.
TEST_F(AddEntryTest, ColumnsFitTheWidestCellOrTheTitle) {
    const int titleFit = fake.measure.HeaderWidth("Cost");
    EXPECT_EQ(dlg->m_list.GetColumnWidth(kCostColumn), titleFit);
    Entry entry = MakeEntry("Cake");
    entry[kCostColumn] = "one thousand two hundred";
    AddEntry(entry);
    EXPECT_EQ(dlg->m_list.GetColumnWidth(kCostColumn), fake.measure.CellWidth(entry[kCostColumn]));
    // The long cost widens only its own column.
    EXPECT_EQ(dlg->m_list.GetColumnWidth(kStatusColumn), fake.measure.HeaderWidth("Status"));
}

}  // namespace

namespace {

// What a viewer of the Entry table is told.
class RecordingObserver : public IListObserver {
public:
    // A reorder and a reset are both logged as "all rows", so the test counts either as a
    // whole-table change.
    void OnRowInserted(int row) override { events.push_back("inserted " + std::to_string(row)); }
    void OnRowDeleted(int row) override { events.push_back("deleted " + std::to_string(row)); }
    void OnRowChanged(int) override {}
    void OnRowsReordered(const std::vector<int>&) override { events.emplace_back("all rows"); }
    void OnRowsReset() override { events.emplace_back("all rows"); }
    void OnInvalidated() override { events.emplace_back("invalidated"); }
    void OnColumnsChanged() override {}
    void OnRedrawChanged(bool) override {}
    std::vector<std::string> events;
};

class AddEntryViewerTest : public MainDlgHarness {};

// A viewer can show an add without reading every row again.
TEST_F(AddEntryViewerTest, AnAddReportsOneInsertedRowAndNoWholeTableChange) {
    AddEntry(MakeEntry("a"));
    RecordingObserver viewer;
    // Attached after the first add, so only the second add is seen, and detached before the viewer
    // goes out of scope.
    dlg->m_list.SetObserver(&viewer);
    AddEntry(MakeEntry("b"));
    dlg->m_list.SetObserver(nullptr);
    // The new row lands at index 0, on top.
    EXPECT_EQ(std::count(viewer.events.begin(), viewer.events.end(), "inserted 0"), 1);
    EXPECT_EQ(std::count(viewer.events.begin(), viewer.events.end(), "all rows"), 0);
}

}  // namespace
