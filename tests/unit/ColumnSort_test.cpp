// Header clicks: ascending by the column, or the whole table reversed when
// it already is ascending.
#include <algorithm>
#include <array>
#include <string>

#include "MainDlgHarness.h"

namespace {

// Fixture helpers on top of the dialog harness: adding rows in a chosen top-to-bottom order and
// reading one column back.
class ColumnSortTest : public MainDlgHarness {
protected:
    // Adds rows so that they stand top to bottom in the given order.
    void AddTopToBottom(const std::vector<Entry>& entries) {
        // Walks the entries backwards, so the last one is typed and added first and the first one,
        // added last, ends on top, as the tests below rely on.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            TypeEntry(*it);
            dlg->SendCommand(IDC_BUTTON_ADD);
        }
    }
    // Reads column c of each row in the order Rows() gives them, top to bottom, for comparison
    // with the expected order.
    std::vector<CString> Column(int c) const {
        std::vector<CString> texts;
        for (const Entry& row : Rows()) texts.push_back(row[static_cast<size_t>(c)]);
        return texts;
    }
};

// Rows X/a, Y/b, Z/a. The first click sorts by column 1 and keeps ties in place: a, a, b gives X,
// Z, Y. That table is ascending, so the second click reverses it whole, ties included: Y, Z, X.
// Now b, a, a is not ascending, so the third click sorts again and the tie keeps its current
// order: Z, X, Y.
TEST_F(ColumnSortTest, TiesKeepTheirOrderAndAnAscendingTableIsReversed) {
    AddTopToBottom({{"X", "a"}, {"Y", "b"}, {"Z", "a"}});
    ClickHeader(1);
    EXPECT_EQ(Column(0), (std::vector<CString>{"X", "Z", "Y"}));
    ClickHeader(1);
    EXPECT_EQ(Column(0), (std::vector<CString>{"Y", "Z", "X"}));
    ClickHeader(1);
    EXPECT_EQ(Column(0), (std::vector<CString>{"Z", "X", "Y"}));
}

// Each entry sets only its first field, so column 7 holds the same text in all five rows. Such a
// table already counts as ascending, so each click reverses it: A to E becomes E to A, then A to E
// again.
TEST_F(ColumnSortTest, EqualKeysReverseAtEveryClick) {
    AddTopToBottom({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
    ClickHeader(7);
    EXPECT_EQ(Column(0), (std::vector<CString>{"E", "D", "C", "B", "A"}));
    ClickHeader(7);
    EXPECT_EQ(Column(0), (std::vector<CString>{"A", "B", "C", "D", "E"}));
}

// The expected order is plain byte order. The empty text comes first and a space sorts before '$'.
// '$1,200' comes before '$25' and '10' before '9', because digits compare one by one. Capitals
// come before small letters, and the text whose bytes lie above 0x7F comes last.
TEST_F(ColumnSortTest, KeysCompareAsUnsignedBytes) {
    const std::vector<CString> ascending{"",  " x",     "$1,200", "$25", "10",
                                         "9", "Banana", "apple",  "z",   "\xC3\xA9t\xC3\xA9"};
    std::vector<Entry> entries;
    // Built in reverse, so the table starts in descending order and the click has to sort it
    // rather than find it already ascending; column 0 gets a distinct text per row.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it)
        entries.push_back({"item " + *it, "", *it});
    AddTopToBottom(entries);
    ClickHeader(2);
    EXPECT_EQ(Column(2), ascending);
}

// A click on an empty table leaves it empty with the count box at 0; with a single row, the row
// stays and the count reads 1.
TEST_F(ColumnSortTest, EmptyAndSingleRowTablesAndTheCountBox) {
    ClickHeader(0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "0");
    AddEntry(MakeEntry("only"));
    ClickHeader(0);
    EXPECT_EQ(Column(0), std::vector<CString>{"only"});
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "1");
}

// Row 0 holds b when clicked. After the sort, the selection mark and the selected row stay at
// position 0, which now holds a, and the text typed into the notes box is not replaced.
TEST_F(ColumnSortTest, SelectionMarkStaysOnItsPositionAndFieldsAreKept) {
    AddTopToBottom({{"b"}, {"c"}, {"a"}});
    ClickRow(0);
    Type(IDC_EDIT_NOTES, "typed");
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<CString>{"a", "b", "c"}));
    EXPECT_EQ(dlg->m_list.GetSelectionMark(), 0);
    EXPECT_EQ(dlg->m_list.GetSelectedRow(), 0);
    EXPECT_EQ(Shown(IDC_EDIT_NOTES), "typed");
}

// The first click shows an ascending arrow on column 0 and the second, which reverses, a
// descending one; adding an entry clears the arrow and sets its column to -1.
TEST_F(ColumnSortTest, HeaderArrowShowsTheDirectionUntilTheRowsChange) {
    AddTopToBottom({{"b"}, {"a"}});
    ClickHeader(0);
    EXPECT_EQ(dlg->m_list.GetSortArrowColumn(), 0);
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::Ascending);
    ClickHeader(0);
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::Descending);
    AddEntry(MakeEntry("c"));
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::None);
    EXPECT_EQ(dlg->m_list.GetSortArrowColumn(), -1);
}

// A second click on the header of a column just sorted reverses the table
// without reading its keys again, but only while nothing changed since: a
// change in between may leave the table out of order, and the click then
// sorts it.
enum class ChangeAfterSort { Add, Update, RemoveThenAdd, UndoOfTheSort };

// Runs the second-click test once for each kind of change made between the two clicks.
class SortAfterChangeTest : public ColumnSortTest,
                            public ::testing::WithParamInterface<ChangeAfterSort> {
protected:
    // Each change works on the table sorted to Band, Cake, Venue. Update renames the top row,
    // Band, to Zoo. RemoveThenAdd removes the row at position 2 and adds Zoo. Undo takes back the
    // sort itself.
    void Change(ChangeAfterSort change) {
        switch (change) {
            case ChangeAfterSort::Add: AddEntry({"Zoo"}); break;
            case ChangeAfterSort::Update:
                ClickRow(0);
                Type(IDC_COMBO_ITEM, "Zoo");
                Click(IDC_BUTTON_UPDATE);
                break;
            case ChangeAfterSort::RemoveThenAdd:
                ClickRow(2);
                Click(IDC_BUTTON_REMOVE);
                AddEntry({"Zoo"});
                break;
            case ChangeAfterSort::UndoOfTheSort: Click(ID_EDIT_UNDO); break;
        }
    }
};

// After the change, the click must sort. With Update, Zoo, Cake, Venue reversed would give Venue,
// Cake, Zoo, while a sort gives Cake, Venue, Zoo. Comparing the column with a sorted copy of
// itself lets one check serve every change.
TEST_P(SortAfterChangeTest, SecondClickSortsAgainWhenTheTableChangedSince) {
    AddTopToBottom({{"Cake"}, {"Band"}, {"Venue"}});
    ClickHeader(0);
    ASSERT_EQ(Column(0), (std::vector<CString>{"Band", "Cake", "Venue"}));
    Change(GetParam());
    ClickHeader(0);
    std::vector<CString> ascending = Column(0);
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(Column(0), ascending);
}

// Test names for the parameter. kNames is indexed by the enum value, so it must hold one name per
// value, in the enum's order.
std::string ChangeName(const ::testing::TestParamInfo<ChangeAfterSort>& change) {
    constexpr std::array<const char*, 4> kNames{"Add", "Update", "RemoveThenAdd", "UndoOfTheSort"};
    return kNames[static_cast<std::size_t>(change.param)];
}

INSTANTIATE_TEST_SUITE_P(Changes, SortAfterChangeTest,
                         ::testing::Values(ChangeAfterSort::Add, ChangeAfterSort::Update,
                                           ChangeAfterSort::RemoveThenAdd,
                                           ChangeAfterSort::UndoOfTheSort),
                         ChangeName);

// Rows Cake/a, Band/b, Venue/a. The first click sorts by column 1 to Cake, Venue, Band. With
// nothing changed, the second click reverses: Band, Venue, Cake. The tied Cake and Venue are
// swapped, where a stable descending sort would have kept Cake above Venue.
TEST_F(ColumnSortTest, SecondClickWithNothingChangedReverses) {
    AddTopToBottom({{"Cake", "a"}, {"Band", "b"}, {"Venue", "a"}});
    ClickHeader(1);
    ASSERT_EQ(Column(0), (std::vector<CString>{"Cake", "Venue", "Band"}));
    ClickHeader(1);
    EXPECT_EQ(Column(0), (std::vector<CString>{"Band", "Venue", "Cake"}));
}

}  // namespace
