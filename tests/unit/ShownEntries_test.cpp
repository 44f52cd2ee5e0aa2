// The Entry table's list view over its owner, the rows the table shows:
// rows, widths, selection and mark as entries come, change, go and move,
// and which entries a find shows.
#include "entries/ShownEntries.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "afx/ListCtrl.h"

namespace {

ControlTemplate ListTemplate() {
    return ControlTemplate{1000, ControlKind::ListView, "", {0, 0, 200, 100}, 0};
}

Entry Entry2(const std::string& first, const std::string& second = {}) {
    Entry entry;
    entry[0] = first;
    entry[1] = second;
    return entry;
}

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { list.CreateFromTemplate(ListTemplate()); }
    // One column "A" of the given rows, top first.
    void Fill(std::initializer_list<const char*> topToBottom) {
        list.InsertColumn(0, "A");
        for (const char* text : topToBottom) entries.Insert(entries.Count(), Entry2(text));
    }
    void SetText(int row, int column, const std::string& text) {
        Entry entry = entries.At(row);
        entry[static_cast<std::size_t>(column)] = text;
        entries.Change(row, entry);
    }
    FakePlatform fake;
    CListCtrl list;
    EntryList entries;
    ShownEntries shown{entries, list};
};

TEST_F(ListCtrlTest, InsertAtTopShiftsRowsSelectionAndMark) {
    list.InsertColumn(0, "A");
    list.InsertColumn(1, "B");
    entries.Insert(0, Entry2("first", "x"));
    list.SelectByUser(0);
    entries.Insert(0, Entry2("second"));
    EXPECT_EQ(list.GetItemText(0, 0), "second");
    EXPECT_EQ(list.GetItemText(1, 0), "first");
    EXPECT_EQ(list.GetItemText(1, 1), "x");
    EXPECT_EQ(list.GetSelectionMark(), 1);
    EXPECT_EQ(list.GetSelectedRow(), 1);
}

TEST_F(ListCtrlTest, RowIndexesThatNameNoRowChangeNothing) {
    Fill({"only"});
    EXPECT_FALSE(entries.Change(-1, Entry2("x")));
    EXPECT_FALSE(entries.Change(1, Entry2("x")));
    EXPECT_FALSE(entries.Remove(-1));
    EXPECT_FALSE(entries.Remove(1));
    EXPECT_EQ(list.GetItemText(7, 0), "");
    EXPECT_EQ(list.GetItemText(0, 5), "") << "a column the list does not have";
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "only");
}

TEST_F(ListCtrlTest, DeletingTheMarkedRowClearsTheMarkAndRowsBelowMoveUp) {
    Fill({"a", "b", "c"});
    list.SelectByUser(2);
    entries.Remove(0);
    EXPECT_EQ(list.GetSelectionMark(), 1) << "the mark follows its row";
    entries.Remove(1);
    EXPECT_EQ(list.GetSelectionMark(), -1);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), "b");
}

TEST_F(ListCtrlTest, AutosizeFollowsTheWidestCellAsCellsComeAndGo) {
    list.InsertColumn(0, "Title");
    auto autosize = [&] {
        list.SetColumnWidth(0, LVSCW_AUTOSIZE);
        return list.GetColumnWidth(0);
    };
    EXPECT_EQ(autosize(), fake.measure.CellWidth(""));
    for (const char* text : {"a long text", "short", "a long text"})
        entries.Insert(0, Entry2(text));
    EXPECT_EQ(autosize(), fake.measure.CellWidth("a long text"));
    entries.Remove(0);
    EXPECT_EQ(autosize(), fake.measure.CellWidth("a long text")) << "one long cell is left";
    SetText(1, 0, "tiny");
    EXPECT_EQ(autosize(), fake.measure.CellWidth("short"));
    list.SetColumnWidth(0, 1 << 20);
    EXPECT_EQ(list.GetColumnWidth(0), kMaxColumnWidth);
}

TEST_F(ListCtrlTest, UseHeaderFitsTheTitleAndTheLastColumnFillsTheRest) {
    list.SetClientSize(300, 100);
    list.InsertColumn(0, "Item");
    list.InsertColumn(1, "Notes");
    list.SetColumnWidth(0, 100);
    list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(list.GetColumnWidth(1), 200);
    list.SetColumnWidth(0, 295);
    list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(list.GetColumnWidth(1), fake.measure.HeaderWidth("Notes"));
    list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    EXPECT_EQ(list.GetColumnWidth(0), fake.measure.HeaderWidth("Item"));
}

TEST_F(ListCtrlTest, MoveRowsKeepsSelectionOnItsPositionAndRefusesNonPermutations) {
    Fill({"a", "b", "c"});
    list.SelectByUser(0);
    EXPECT_FALSE(entries.Reorder({0, 0, 1}));
    EXPECT_FALSE(entries.Reorder({0, 1}));
    EXPECT_TRUE(entries.Reorder({2, 0, 1}));
    EXPECT_EQ(list.GetItemText(0, 0), "c");
    EXPECT_EQ(list.GetItemText(1, 0), "a");
    EXPECT_EQ(list.GetSelectionMark(), 0);
}

// What a viewer of the list hears while a find is active.
class RowRecorder : public IListObserver {
public:
    void OnRowInserted(int row) override { heard.push_back("inserted " + std::to_string(row)); }
    void OnRowDeleted(int row) override { heard.push_back("deleted " + std::to_string(row)); }
    void OnRowChanged(int row) override { heard.push_back("changed " + std::to_string(row)); }
    void OnRowsReordered(const std::vector<int>& order) override {
        std::string text = "reordered";
        for (int from : order) text += " " + std::to_string(from);
        heard.push_back(text);
    }
    void OnRowsReset() override { heard.emplace_back("reset"); }
    void OnInvalidated() override {}
    void OnColumnsChanged() override {}
    void OnRedrawChanged(bool) override {}
    std::vector<std::string> heard;
};

using Texts = std::vector<std::string>;

class FindTest : public ListCtrlTest {
protected:
    void SetUp() override {
        ListCtrlTest::SetUp();
        list.InsertColumn(0, "A");
        list.InsertColumn(1, "B");
        for (const auto& [first, second] :
             std::vector<std::pair<std::string, std::string>>{{"Cake", "Town Bakery"},
                                                              {"Chairs", "Hall Hire"},
                                                              {"Flowers", "Rose Garden"},
                                                              {"Crème brûlée", "CAFÉ MÜLLER"},
                                                              {"Band", "Sound Works"}})
            entries.Insert(entries.Count(), Entry2(first, second));
    }
    Texts Shown() const {
        Texts rows;
        for (int r = 0; r < list.GetItemCount(); ++r) rows.push_back(list.GetItemText(r, 0));
        return rows;
    }
};

struct FindCase {
    const char* find;
    Texts shown;
};

class FindShowsTest : public FindTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindShowsTest, ShowsTheEntriesThatHoldTheTextInAnyFieldIgnoringCase) {
    shown.SetFind(GetParam().find);
    EXPECT_EQ(Shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FindShowsTest,
    ::testing::Values(FindCase{"", {"Cake", "Chairs", "Flowers", "Crème brûlée", "Band"}},
                      FindCase{"c", {"Cake", "Chairs", "Crème brûlée"}},
                      FindCase{"HALL", {"Chairs"}},               // the second field
                      FindCase{"rose garden", {"Flowers"}},       // ignoring case
                      FindCase{"café müller", {"Crème brûlée"}},  // accented capitals fold
                      FindCase{"CRÈME", {"Crème brûlée"}},
                      FindCase{"cafe", {}},  // an accent is a letter of its own
                      FindCase{"Bakery Town", {}}, FindCase{"zzz", {}},
                      // One character: a letter or a digit is found by the
                      // characters an entry holds alone; the others are read.
                      FindCase{"K", {"Cake", "Band"}}, FindCase{"7", {}},
                      FindCase{"é", {"Crème brûlée"}}, FindCase{"Ü", {"Crème brûlée"}},
                      // Two letters are found by the pairs an entry holds
                      // alone; a pair never spans two fields ("Band",
                      // "Sound Works").
                      FindCase{"AK", {"Cake"}}, FindCase{"ka", {}}, FindCase{"ds", {}}));

TEST_F(FindTest, TypingOnNarrowsAndDeletingWidensAgain) {
    shown.SetFind("C");
    shown.SetFind("Ch");
    EXPECT_EQ(Shown(), (Texts{"Chairs"}));
    shown.SetFind("C");
    EXPECT_EQ(Shown(), (Texts{"Cake", "Chairs", "Crème brûlée"}));
    shown.SetFind("");
    EXPECT_FALSE(shown.IsFinding());
    EXPECT_EQ(list.GetItemCount(), 5);
}

TEST_F(FindTest, RowsNameTheEntriesTheyShow) {
    shown.SetFind("r");  // Chairs, Flowers, Crème brûlée, Band (Sound Works)
    EXPECT_EQ(shown.EntryAt(0), 0) << "Cake: Town Bakery";
    EXPECT_EQ(shown.EntryAt(1), 1);
    EXPECT_EQ(shown.EntryAt(4), 4);
    shown.SetFind("flow");
    EXPECT_EQ(shown.EntryAt(0), 2);
    EXPECT_EQ(shown.EntryAt(1), -1);
    EXPECT_EQ(shown.EntryAt(-1), -1);
}

TEST_F(FindTest, TheHighlightAndMarkStayOnTheirEntryWhileItIsShown) {
    list.SelectByUser(3);  // Crème brûlée
    shown.SetFind("c");
    EXPECT_EQ(list.GetSelectedRow(), 2);
    EXPECT_EQ(list.GetSelectionMark(), 2);
    shown.SetFind("cake");
    EXPECT_EQ(list.GetSelectedRow(), -1);
    EXPECT_EQ(list.GetSelectionMark(), -1);
}

TEST_F(FindTest, ChangesToTheEntriesReachTheShownRowsOnly) {
    shown.SetFind("c");  // rows: Cake 0, Chairs 1, Crème brûlée 3
    RowRecorder viewer;
    list.SetObserver(&viewer);
    entries.Change(2, Entry2("Flowers", "x"));  // hidden
    SetText(3, 1, "Café");                      // row 2
    entries.Remove(4);                          // hidden
    entries.Remove(1);                          // row 1
    entries.Insert(0, Entry2("Wine"));          // new: shown on top though it holds no "c"
    entries.Insert(3, Entry2("Zither"));        // between Flowers and Crème brûlée
    list.SetObserver(nullptr);
    EXPECT_EQ(viewer.heard, (Texts{"changed 2", "deleted 1", "inserted 0", "inserted 2"}));
    EXPECT_EQ(Shown(), (Texts{"Wine", "Cake", "Zither", "Crème brûlée"}));
    EXPECT_EQ(shown.EntryAt(3), 4);
    shown.SetFind("ca");
    EXPECT_EQ(Shown(), (Texts{"Cake", "Crème brûlée"})) << "Café in its second field";
}

TEST_F(FindTest, AReorderMovesTheShownRowsAsTheEntriesMoved) {
    shown.SetFind("c");  // Cake, Chairs, Crème brûlée
    RowRecorder viewer;
    list.SetObserver(&viewer);
    entries.Reorder({4, 3, 2, 1, 0});  // upside down
    list.SetObserver(nullptr);
    EXPECT_EQ(Shown(), (Texts{"Crème brûlée", "Chairs", "Cake"}));
    EXPECT_EQ(viewer.heard, (Texts{"reordered 2 1 0"}));
    EXPECT_EQ(shown.EntryAt(0), 1);
}

// A long list is looked through in two halves: the rows found are those a
// plain pass finds, in the list's order, for a first find and a narrowed one.
TEST_F(ListCtrlTest, ALongListIsFoundWholeAndInOrder) {
    list.InsertColumn(0, "A");
    constexpr int kCount = 60000;
    for (int i = 0; i < kCount; ++i)
        entries.Insert(entries.Count(),
                       Entry2(i % 3 == 0 ? "Red " + std::to_string(i) : "Blue " + std::to_string(i),
                              i % 5 == 0 ? "Ready" : ""));
    auto expectRows = [&](const std::function<bool(int)>& holds) {
        std::vector<int> expected;
        for (int i = 0; i < kCount; ++i)
            if (holds(i)) expected.push_back(i);
        ASSERT_EQ(list.GetItemCount(), static_cast<int>(expected.size()));
        for (std::size_t row = 0; row < expected.size(); ++row)
            ASSERT_EQ(shown.EntryAt(static_cast<int>(row)), expected[row]) << row;
    };
    shown.SetFind("re");  // "Red", and "Ready" in the second field
    expectRows([](int i) { return i % 3 == 0 || i % 5 == 0; });
    shown.SetFind("red");
    expectRows([](int i) { return i % 3 == 0; });
}

// A long list's sets are put in their new order beside the caller: a find
// or a change that comes next, or a second reorder, sees every one of them
// in that order, and the table may go while they are being reordered.
TEST_F(ListCtrlTest, ALongListsSetsFollowAReorderBeforeTheNextFindOrChange) {
    list.InsertColumn(0, "A");
    const int count = static_cast<int>(EntryCharacters::kEntriesReorderedBeside) + 1000;
    for (int i = 0; i < count; ++i)
        entries.Insert(entries.Count(),
                       Entry2((i % 3 == 0 ? "Red " : "Blue ") + std::to_string(i)));
    const auto expectFound = [&](const std::string& text) {
        shown.SetFind(text);
        const EntryFind plain(text);
        std::vector<int> expected;
        for (int index = 0; index < entries.Count(); ++index)
            if (plain.Matches(entries.At(index))) expected.push_back(index);
        ASSERT_EQ(list.GetItemCount(), static_cast<int>(expected.size())) << text;
        for (std::size_t row = 0; row < expected.size(); ++row)
            ASSERT_EQ(shown.EntryAt(static_cast<int>(row)), expected[row]) << text << ' ' << row;
    };
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20261213));

    ASSERT_TRUE(entries.Reorder(order));
    expectFound("ed");
    shown.SetFind("");
    ASSERT_TRUE(entries.Reorder(order));
    entries.Insert(0, Entry2("Green"));
    SetText(1, 0, "Gray");
    entries.Remove(2);
    expectFound("re");
    shown.SetFind("");
    ASSERT_TRUE(entries.Reorder(order));
    ASSERT_TRUE(entries.Reorder(order));
    expectFound("lu");
    ASSERT_TRUE(entries.Reorder(order));  // still under way when the table goes
}

// The sets of characters only ever pass entries over, and decide alone
// exactly: over texts of a few letters in both cases, an accent, a digit, a
// blank and punctuation, every find shows exactly the entries whose fields
// hold its text.
TEST_F(ListCtrlTest, TheCharacterSetsNeverHideAnEntryTheFindHolds) {
    list.InsertColumn(0, "A");
    const std::vector<std::string> pieces{"a", "B", "b", "A", "\xC3\xA9", "\xC3\x89",
                                          " ", ",", "c", "Z", "1",        "-"};
    std::mt19937 random(20261213);
    auto text = [&](int length) {
        std::string out;
        for (int i = 0; i < length; ++i) out += pieces[random() % pieces.size()];
        return out;
    };
    for (int i = 0; i < 400; ++i)
        entries.Insert(
            0, Entry2(text(static_cast<int>(random() % 5)), text(static_cast<int>(random() % 4))));
    for (int round = 0; round < 300; ++round) {
        const std::string find = text(1 + static_cast<int>(random() % 3));
        shown.SetFind(find);
        const EntryFind plain(find);
        std::vector<int> expected;
        for (int index = 0; index < entries.Count(); ++index)
            if (plain.Matches(entries.At(index))) expected.push_back(index);
        std::vector<int> found;
        found.reserve(static_cast<std::size_t>(list.GetItemCount()));
        for (int row = 0; row < list.GetItemCount(); ++row) found.push_back(shown.EntryAt(row));
        ASSERT_EQ(found, expected) << "find \"" << find << '"';
    }
}

}  // namespace
