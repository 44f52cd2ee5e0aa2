// A row inserted with all its texts at once equals InsertItem followed by
// SetItemText for each further text: cells, widths, selection and news.
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "afx/ListCtrl.h"

namespace {

// Records every notification as a short text in arrival order, so that the two lists' whole
// sequences can be compared at once.
class RecordingListObserver : public IListObserver {
public:
    void OnRowInserted(int row) override { calls.push_back("insert " + std::to_string(row)); }
    void OnRowDeleted(int row) override { calls.push_back("delete " + std::to_string(row)); }
    void OnRowChanged(int row) override { calls.push_back("change " + std::to_string(row)); }
    void OnRowsReordered(const std::vector<int>&) override { calls.emplace_back("reorder"); }
    void OnInvalidated() override { calls.emplace_back("invalidate"); }
    void OnColumnsChanged() override { calls.emplace_back("columns"); }
    void OnRedrawChanged(bool) override { calls.emplace_back("redraw"); }
    std::vector<std::string> calls;
};

struct RowCase {
    const char* name;
    std::vector<CString> texts;
    // May exceed the row count, as the case with 9 does.
    int at;  // where the row goes among the three rows already there
};

class ListInsertRowTest : public ::testing::TestWithParam<RowCase> {
protected:
    // Four columns, three rows "a" "b" "c", the middle one selected, and
    // the sort arrow on, so that the insert has something to remove.
    void Prepare(CListCtrl& list) {
        list.CreateFromTemplate(
            ControlTemplate{1000, ControlKind::ListView, "", {0, 0, 400, 100}, 0});
        for (int c = 0; c < 4; ++c) list.InsertColumn(c, "Col " + std::to_string(c));
        // Each row goes in at the top, so inserting "c", "b", "a" leaves them reading "a", "b",
        // "c" from row 0.
        for (const char* text : {"c", "b", "a"}) list.InsertItem(LVIF_TEXT, 0, text);
        // With row 1 selected, an insert above it must move the selection, so both paths have a
        // selection to keep consistent.
        list.SelectByUser(1);
        list.SetSortArrow(2, SortArrow::Ascending);
    }
    FakePlatform fake;
};

TEST_P(ListInsertRowTest, EqualsInsertItemThenSetItemText) {
    const RowCase& c = GetParam();
    CListCtrl byCells;
    CListCtrl byRow;
    Prepare(byCells);
    Prepare(byRow);
    RecordingListObserver cellsViewer;
    RecordingListObserver rowViewer;
    // Observers are attached only after Prepare, so the recorded calls are those of the insert
    // alone.
    byCells.SetObserver(&cellsViewer);
    byRow.SetObserver(&rowViewer);

    // With no texts the cell path still inserts a row, with an empty first text.
    const CString first = c.texts.empty() ? CString() : c.texts[0];
    // InsertItem returns where the row actually went; SetItemText must use that index, because an
    // "at" of 9 lands after the three rows.
    const int cellsAt = byCells.InsertItem(LVIF_TEXT, c.at, first);
    for (size_t i = 1; i < c.texts.size(); ++i)
        byCells.SetItemText(cellsAt, static_cast<int>(i), c.texts[i]);
    // InsertRow takes pointers; they point into the parameter's texts, which stay alive for the
    // whole test.
    std::vector<const CString*> texts;
    for (const CString& text : c.texts) texts.push_back(&text);
    // Both paths must report the same row, which is also the one deleted below.
    EXPECT_EQ(byRow.InsertRow(c.at, texts), cellsAt);

    EXPECT_EQ(rowViewer.calls, cellsViewer.calls);
    ASSERT_EQ(byRow.GetItemCount(), byCells.GetItemCount());
    for (int r = 0; r < byRow.GetItemCount(); ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(byRow.GetItemText(r, col), byCells.GetItemText(r, col)) << r << "," << col;
    EXPECT_EQ(byRow.GetSelectedRow(), byCells.GetSelectedRow());
    EXPECT_EQ(byRow.GetSelectionMark(), byCells.GetSelectionMark());
    // The insert drops the sort arrow set in Prepare, since the list is no longer in that order.
    EXPECT_EQ(byRow.GetSortArrow(), SortArrow::None);
    for (int col = 0; col < 4; ++col) {
        // Autosizing every column compares the widths each list derives from its texts, including
        // the 40000-character cell and texts beyond the fourth column.
        byRow.SetColumnWidth(col, LVSCW_AUTOSIZE);
        byCells.SetColumnWidth(col, LVSCW_AUTOSIZE);
        EXPECT_EQ(byRow.GetColumnWidth(col), byCells.GetColumnWidth(col)) << "column " << col;
    }
    // The tallies of widths stay right when the new row goes again.
    byRow.DeleteItem(cellsAt);
    byCells.DeleteItem(cellsAt);
    // Refitting after the delete shows that neither list still counts the removed row's texts in
    // its widths.
    for (int col = 0; col < 4; ++col) {
        byRow.SetColumnWidth(col, LVSCW_AUTOSIZE);
        byCells.SetColumnWidth(col, LVSCW_AUTOSIZE);
        EXPECT_EQ(byRow.GetColumnWidth(col), byCells.GetColumnWidth(col)) << "column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListInsertRowTest,
    ::testing::Values(RowCase{"AllTextsAtTop", {"Flowers", "Paid", "250", "a long note"}, 0},
                      RowCase{"EmptyTextsInBetween", {"Cake", "", "180", ""}, 2},
                      RowCase{"EmptyFirstText", {"", "x", "", "y"}, 1},
                      RowCase{"FewerTextsThanColumns", {"only"}, 3}, RowCase{"NoTexts", {}, 0},
                      RowCase{"MoreTextsThanColumns", {"a", "b", "c", "d", "e", "f"}, 1},
                      RowCase{"PlaceBeyondTheRows", {"Rings", "Ordered"}, 9},
                      RowCase{"VeryWideText", {CString(40000, 'w'), "z"}, 0}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return param.param.name; });

}  // namespace
