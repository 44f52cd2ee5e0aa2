// The list of entries: each operation, what it leaves, and what its
// observers hear; undo's steps applied to it backwards and forwards.
#include "entries/EntryList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entries/EntryHistory.h"

namespace {

// Only Item and Cost are set; every other field stays as a default-constructed Entry holds it.
Entry Named(const std::string& item, const std::string& cost = {}) {
    Entry entry;
    FieldText(entry, EntryColumn::Item) = item;
    FieldText(entry, EntryColumn::Cost) = cost;
    return entry;
}

// Each notification becomes one line of text, so a case can compare what was heard as a plain
// list; a change of row 2 from c to z reads "changed 2 c>z".
class Recorder : public IEntryListObserver {
public:
    void OnEntryInserted(int index, const FieldViews& entry) override {
        heard.push_back("inserted " + std::to_string(index) + " " + Item(entry));
    }
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override {
        heard.push_back("changed " + std::to_string(index) + " " + Item(before) + ">" +
                        Item(after));
    }
    void OnEntryRemoved(int index, const FieldViews& removed) override {
        heard.push_back("removed " + std::to_string(index) + " " + Item(removed));
    }
    // The reorder list gives, for each new position, the old index that moved there: {2, 0, 1}
    // applied to a, b, c gives c, a, b, as the Reorder case checks.
    void OnEntriesReordered(const std::vector<int>& order) override {
        std::string text = "reordered";
        for (int from : order) text += " " + std::to_string(from);
        heard.push_back(text);
    }
    std::vector<std::string> heard;

private:
    static std::string Item(const FieldViews& entry) {
        return std::string(FieldText(entry, EntryColumn::Item));
    }
};

// Item column of every entry, top first.
std::vector<std::string> Items(const EntryList& list) {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) items.emplace_back(list.Text(i, EntryColumn::Item));
    return items;
}

using Texts = std::vector<std::string>;

// The test compares the operation's result with whether anything was heard. A case that expects
// silence therefore also expects the operation to report no change.
struct OperationCase {
    const char* name;
    std::function<bool(EntryList&)> operation;  // true when it should change the list
    Texts after;
    Texts heard;
};

class EntryListOperationTest : public ::testing::TestWithParam<OperationCase> {};

// Each case starts from a, b, c (top first).
TEST_P(EntryListOperationTest, LeavesTheEntriesAndTellsWhatChanged) {
    const OperationCase& c = GetParam();
    EntryList list;
    // Each insert at index 0 pushes the earlier ones down, so inserting c, b, a leaves a, b, c top
    // first.
    for (const char* item : {"c", "b", "a"}) list.Insert(0, Named(item));
    Recorder recorder;
    // Attached only after the setup inserts, so those three are not heard, and detached before the
    // checks.
    list.AddObserver(&recorder);
    EXPECT_EQ(c.operation(list), !c.heard.empty());
    list.RemoveObserver(&recorder);
    EXPECT_EQ(Items(list), c.after);
    EXPECT_EQ(recorder.heard, c.heard);
}

// The last argument names each instance after its name field, so names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, EntryListOperationTest,
    ::testing::Values(
        OperationCase{"InsertInTheMiddle",
                      [](EntryList& l) { return l.Insert(1, Named("x")) == 1; },
                      {"a", "x", "b", "c"},
                      {"inserted 1 x"}},
        OperationCase{"InsertBeyondTheEndGoesLast",
                      [](EntryList& l) { return l.Insert(99, Named("x")) == 3; },
                      {"a", "b", "c", "x"},
                      {"inserted 3 x"}},
        OperationCase{"Change",
                      [](EntryList& l) { return l.Change(2, Named("z")); },
                      {"a", "b", "z"},
                      {"changed 2 c>z"}},
        OperationCase{"ChangeToTheSameEntryTellsNothing",
                      [](EntryList& l) { return l.Change(0, Named("a")); },
                      {"a", "b", "c"},
                      {}},
        OperationCase{"ChangeOfNoEntry",
                      [](EntryList& l) { return l.Change(3, Named("z")); },
                      {"a", "b", "c"},
                      {}},
        OperationCase{
            "Remove", [](EntryList& l) { return l.Remove(0); }, {"b", "c"}, {"removed 0 a"}},
        OperationCase{
            "RemoveOfNoEntry", [](EntryList& l) { return l.Remove(-1); }, {"a", "b", "c"}, {}},
        OperationCase{"Reorder",
                      [](EntryList& l) {
                          // Position 0 takes old entry 2 (c), position 1 takes old 0 (a), position
                          // 2 takes old 1 (b).
                          return l.Reorder({2, 0, 1});
                      },
                      {"c", "a", "b"},
                      {"reordered 2 0 1"}},
        OperationCase{"ReorderThatRepeatsAnIndex",
                      [](EntryList& l) {
                          // Index 0 appears twice and 2 is missing, so this is no permutation: the
                          // list stays as it was, nothing is heard, and the result is false.
                          return l.Reorder({0, 0, 1});
                      },
                      {"a", "b", "c"},
                      {}},
        OperationCase{"ReorderOfTooFew",
                      [](EntryList& l) {
                          // Two indices for three entries is refused the same way.
                          return l.Reorder({1, 0});
                      },
                      {"a", "b", "c"},
                      {}}),
    [](const ::testing::TestParamInfo<OperationCase>& param) { return param.param.name; });

// Reading a row outside 0 to Count()-1, past the end or negative, yields empty text rather than
// failing.
TEST(EntryListTest, TextOfAnIndexThatNamesNoEntryIsEmpty) {
    EntryList list;
    list.Insert(0, Named("a", "12"));
    EXPECT_EQ(list.Text(0, EntryColumn::Cost), "12");
    EXPECT_EQ(list.Text(1, EntryColumn::Item), "");
    EXPECT_EQ(list.Text(-1, EntryColumn::Item), "");
}

// Every kind of step, undone and redone, gives back the entries exactly.
TEST(EntryListTest, EachStepUndoneAndRedoneGivesTheEntriesBack) {
    EntryList list;
    for (const char* item : {"c", "b", "a"}) list.Insert(0, Named(item));
    // Aggregate order as used here: kind, index, entry before, entry after, new order, then two
    // fields left empty. Move and Reverse act on the whole list and carry index -1.
    const std::vector<TableChange> steps{
        {TableChange::Kind::Insert, 1, {}, Named("x"), {}, {}, {}},
        {TableChange::Kind::Update, 0, Named("a"), Named("a2"), {}, {}, {}},
        {TableChange::Kind::Remove, 2, Named("c"), {}, {}, {}, {}},
        {TableChange::Kind::Move, -1, {}, {}, {2, 0, 1}, {}, {}},
        {TableChange::Kind::Reverse, -1, {}, {}, {}, {}, {}},
    };
    // after[i] is a, b, c with steps[i] applied forwards. Remove at 2 drops c, giving a, b. Move
    // {2, 0, 1} gives c, a, b. Reverse gives c, b, a.
    const std::vector<Texts> after{
        {"a", "x", "b", "c"}, {"a2", "b", "c"}, {"a", "b"}, {"c", "a", "b"}, {"c", "b", "a"}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // True applies the step forwards and false undoes it. Each undo must restore a, b, c,
        // because the next step assumes that starting list.
        ApplyChange(list, steps[i], true);
        EXPECT_EQ(Items(list), after[i]);
        ApplyChange(list, steps[i], false);
        EXPECT_EQ(Items(list), (Texts{"a", "b", "c"}));
    }
}

}  // namespace
