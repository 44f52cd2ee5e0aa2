// What a viewer of the Entry table and of the drop lists hears for each
// command: only the rows and lines that changed, and a sort as a reorder,
// so that a window showing 100,000 entries never reads them all again.
#include <algorithm>
#include <string>

#include "MainDlgHarness.h"

namespace {

class RowRecorder : public IListObserver {
public:
    void OnRowInserted(int row) override { Note("inserted " + std::to_string(row)); }
    void OnRowDeleted(int row) override { Note("deleted " + std::to_string(row)); }
    void OnRowChanged(int row) override { Note("changed " + std::to_string(row)); }
    void OnRowsReordered(const std::vector<int>& order) override {
        std::string text = "reordered";
        for (int from : order) text += " " + std::to_string(from);
        Note(text);
    }
    void OnRowsReset() override { Note("reset"); }
    void OnInvalidated() override {}
    void OnColumnsChanged() override {}
    void OnRedrawChanged(bool) override {}

    std::vector<std::string> events;

private:
    // Consecutive notices about the same row count once: a viewer shows a
    // row once however many of its cells changed.
    void Note(const std::string& text) {
        if (events.empty() || events.back() != text) events.push_back(text);
    }
};

class LineRecorder : public IComboObserver {
public:
    void OnLineInserted(int index) override { events.push_back(std::to_string(index)); }
    void OnLinesReset() override { events.emplace_back("reset"); }
    std::vector<std::string> events;
};

class ViewerNoticesTest : public MainDlgHarness {
protected:
    void SetUp() override {
        MainDlgHarness::SetUp();
        for (const char* item : {"b", "c", "a"}) AddEntry(MakeEntry(item, "", "Paid"));
        // Rows from the top: a, c, b.
        dlg->m_list.SetObserver(&rows);
        dlg->m_cbItem.SetObserver(&items);
        dlg->m_cbStatus.SetObserver(&statuses);
    }
    void TearDown() override {
        dlg->m_list.SetObserver(nullptr);
        dlg->m_cbItem.SetObserver(nullptr);
        dlg->m_cbStatus.SetObserver(nullptr);
        MainDlgHarness::TearDown();
    }

    RowRecorder rows;
    LineRecorder items;
    LineRecorder statuses;
};

using Events = std::vector<std::string>;

TEST_F(ViewerNoticesTest, AddTellsOfTheNewTopRowAndOfEachNewLineOnce) {
    AddEntry(MakeEntry("ab", "", "Booked"));
    EXPECT_EQ(rows.events, (Events{"inserted 0"}));
    EXPECT_EQ(items.events, (Events{"1"}));  // a, ab, b, c
    EXPECT_EQ(statuses.events, (Events{"0"}));
    // Texts the lists hold already, in any case, add no line.
    AddEntry(MakeEntry("AB", "x", "paid"));
    EXPECT_EQ(items.events, (Events{"1"}));
    EXPECT_EQ(statuses.events, (Events{"0"}));
}

TEST_F(ViewerNoticesTest, UpdateTellsOfTheOneChangedRow) {
    ClickRow(1);
    Type(IDC_EDIT_COST, "12");
    Click(IDC_BUTTON_UPDATE);
    EXPECT_EQ(rows.events, (Events{"changed 1"}));
    EXPECT_TRUE(items.events.empty());
}

TEST_F(ViewerNoticesTest, RemoveTellsOfTheOneDeletedRow) {
    ClickRow(2);
    Click(IDC_BUTTON_REMOVE);
    EXPECT_EQ(rows.events, (Events{"deleted 2"}));
}

TEST_F(ViewerNoticesTest, SortAndReversalAreReordersWithTheirPermutation) {
    ClickHeader(0);  // a, c, b -> a, b, c
    ClickHeader(0);  // ascending already -> reversed: c, b, a
    EXPECT_EQ(rows.events, (Events{"reordered 0 2 1", "reordered 2 1 0"}));
    EXPECT_EQ(Rows()[0][kItemColumn], "c");
}

}  // namespace
