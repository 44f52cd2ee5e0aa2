// Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y: every change to the Entry table taken
// back and done again, rows compared whole.
#include <functional>
#include <string>
#include <vector>

#include "MainDlgHarness.h"

namespace {

Entry Priced(const CString& item, const CString& cost, const CString& supplier = {}) {
    Entry entry = MakeEntry(item, supplier);
    entry[static_cast<size_t>(EntryColumn::Cost)] = cost;
    return entry;
}

class UndoTest : public MainDlgHarness {
protected:
    void SetUp() override {
        MainDlgHarness::SetUp();
        // Top to bottom: Cake, Band, Venue.
        AddEntry(Priced("Venue", "900", "Hall"));
        AddEntry(Priced("Band", "tbd", "Sound Works"));
        AddEntry(Priced("Cake", "180", "Bakery"));
    }
    void Undo() { Click(ID_EDIT_UNDO); }
    void Redo() { Click(ID_EDIT_REDO); }

    struct Snapshot {
        std::vector<Entry> rows;
        CString count;
        CString total;
        int sortColumn;
        SortArrow arrow;
        bool operator==(const Snapshot&) const = default;
        friend void PrintTo(const Snapshot& s, std::ostream* os) {
            for (const Entry& row : s.rows) {
                for (const CString& text : row) *os << '"' << text << "\" ";
                *os << "/ ";
            }
            *os << "count " << s.count << ", total " << s.total << ", arrow on " << s.sortColumn;
        }
    };
    Snapshot Now() const {
        return {Rows(), Shown(IDC_EDIT_ITEM_COUNT), Shown(IDC_EDIT_TOTAL),
                dlg->m_list.GetSortArrowColumn(), dlg->m_list.GetSortArrow()};
    }

    // The command changes the table; undo gives back the table before it,
    // redo the one after, as many times as one likes.
    void ExpectUndoneAndRedone(const std::function<void()>& command) {
        const Snapshot before = Now();
        command();
        const Snapshot after = Now();
        ASSERT_NE(after.rows, before.rows);
        for (int round = 0; round < 2; ++round) {
            Undo();
            EXPECT_EQ(Now(), before);
            Redo();
            EXPECT_EQ(Now(), after);
        }
    }
};

TEST_F(UndoTest, EachCommandIsUndoneAndRedone) {
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"Add", [this] { AddEntry(Priced("Tent", "1.200,50")); }},
        {"Update",
         [this] {
             ClickRow(1);
             Type(IDC_EDIT_COST, "450");
             Type(IDC_EDIT_NOTES, "two sets");
             Click(IDC_BUTTON_UPDATE);
         }},
        {"Remove",
         [this] {
             ClickRow(1);
             Click(IDC_BUTTON_REMOVE);
         }},
        {"Sort", [this] { ClickHeader(ColumnIndex(EntryColumn::Item)); }},
        {"Reversal", [this] { ClickHeader(ColumnIndex(EntryColumn::Supplier)); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ExpectUndoneAndRedone(command);
    }
}

TEST_F(UndoTest, StepsGoBackOneAtATimeToTheLoadedTableAndNoFurther) {
    Close();
    Open();  // the three entries are now what was loaded
    std::vector<Snapshot> states{Now()};
    AddEntry(Priced("Tent", "1.200,50"));
    states.push_back(Now());
    ClickHeader(ColumnIndex(EntryColumn::Cost));
    states.push_back(Now());
    ClickRow(0);  // Update after a sort acts on the row now at the mark
    Type(IDC_EDIT_COST, "-20");
    Click(IDC_BUTTON_UPDATE);
    states.push_back(Now());
    ClickRow(2);
    Click(IDC_BUTTON_REMOVE);
    states.push_back(Now());

    for (size_t i = states.size() - 1; i > 0; --i) {
        Undo();
        EXPECT_EQ(Now(), states[i - 1]) << "after undoing step " << i;
    }
    Undo();  // the loaded table is the floor
    EXPECT_EQ(Now(), states[0]);
    for (size_t i = 1; i < states.size(); ++i) {
        Redo();
        EXPECT_EQ(Now(), states[i]) << "after redoing step " << i;
    }
    Redo();  // nothing more to redo
    EXPECT_EQ(Now(), states.back());
}

TEST_F(UndoTest, ANewChangeAfterAnUndoDropsTheRedoSteps) {
    ClickRow(0);
    Click(IDC_BUTTON_REMOVE);
    Undo();
    AddEntry(Priced("Tent", "75"));
    const Snapshot withTent = Now();
    Redo();
    EXPECT_EQ(Now(), withTent);
    Undo();
    EXPECT_EQ(Rows()[0][kItemColumn], "Cake");
    EXPECT_EQ(Rows().size(), 3U);
}

TEST_F(UndoTest, LeavesTheFieldsTheDropListsAndTheMarkWhereTheyAre) {
    ClickRow(2);                     // Venue: the mark is on row 2
    AddEntry(Priced("Tent", "75"));  // the mark moves down with Venue, to row 3
    const std::vector<CString> items = DropList(dlg->m_cbItem);
    ASSERT_EQ(dlg->m_list.GetSelectionMark(), 3);
    // Half-typed fields, one the start of an Item already listed.
    Type(IDC_COMBO_ITEM, "Ca");
    Type(IDC_EDIT_NOTES, "call back");
    const Entry typed = ShownEntry();

    Undo();
    EXPECT_EQ(ShownEntry(), typed);
    EXPECT_EQ(DropList(dlg->m_cbItem), items);      // Tent stays listed
    EXPECT_EQ(dlg->m_list.GetSelectionMark(), -1);  // row 3 is gone
    EXPECT_EQ(Rows().size(), 3U);

    ClickRow(1);
    Type(IDC_COMBO_ITEM, "Band");
    Click(IDC_BUTTON_REMOVE);
    Redo();  // nothing: the Remove dropped the redo step
    Undo();  // the Remove
    EXPECT_EQ(Rows()[1][kItemColumn], "Band");
    EXPECT_EQ(dlg->m_list.GetSelectionMark(), -1);  // where the Remove left it
    EXPECT_EQ(Shown(IDC_COMBO_ITEM), "Band");
}

TEST_F(UndoTest, AnUndoneRemoveIsSavedWithTheList) {
    ClickRow(1);
    Click(IDC_BUTTON_REMOVE);
    Undo();
    const std::vector<Entry> rows = Rows();
    Close();
    Open();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Rows()[1][kItemColumn], "Band");
}

TEST_F(UndoTest, TheSortArrowComesBackWithTheOrder) {
    ClickHeader(ColumnIndex(EntryColumn::Item));
    ASSERT_EQ(dlg->m_list.GetSortArrow(), SortArrow::Ascending);
    AddEntry(Priced("Apples", "3"));  // a new row takes the arrow away
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::None);
    Undo();
    EXPECT_EQ(dlg->m_list.GetSortArrowColumn(), ColumnIndex(EntryColumn::Item));
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::Ascending);
    Undo();
    EXPECT_EQ(dlg->m_list.GetSortArrow(), SortArrow::None);
}

}  // namespace
