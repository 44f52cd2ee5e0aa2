// Drop lists filled in one step: the same lines, places, searches and
// viewer news as adding each text in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "afx/ComboBox.h"

namespace {

// Every line's text, in list order.
std::vector<CString> Lines(const CComboBox& combo) {
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(combo.GetCount()));
    for (int i = 0; i < combo.GetCount(); ++i) lines.push_back(combo.GetLBText(i));
    return lines;
}

// What the loader did before there were batches.
void AddOneByOne(CComboBox& combo, const std::vector<CString>& texts) {
    // FindStringExact from 0 matches ignoring case, as GrowsPastManyTexts relies on. A text is
    // therefore skipped when any line already spells it alike, and the first spelling added stays.
    for (const CString& text : texts)
        if (combo.FindStringExact(0, text) < 0) combo.AddString(text);
}

// Collects the texts in a batch and hands it over by move; the tests take the result as the number
// of lines the list gained.
int AddInBulk(CComboBox& combo, const std::vector<CString>& texts) {
    CComboLineBatch batch;
    for (const CString& text : texts) batch.Add(text);
    return combo.AddMissingLines(std::move(batch));
}

// One parameter set: name becomes the test name, and before goes into both lists unchecked, so it
// may hold lines that fold alike.
struct BatchCase {
    const char* name;
    std::vector<CString> before;  // added one by one with AddString first
    std::vector<CString> batch;
};

// Many texts drawn from a few spellings of few names, so that the batch
// repeats itself, differs in case and meets the list's own lines.
std::vector<CString> Drawn(std::size_t count, std::uint32_t seed, int names) {
    // Spellings that differ only in case, with and without non-ASCII letters, plus the empty text,
    // so that drawn texts often fold alike.
    static const std::vector<CString> spellings{"flowers", "Flowers", "FLOWERS", "cake",   "Cake",
                                                "Ärger",   "ärger",   "",        "Éclair", "éclair",
                                                "Ωmega",   "ωmega",   "band",    "Band 2"};
    // A fixed seed makes each draw repeat from run to run, so each case always gets the same
    // texts.
    std::mt19937 random(seed);
    std::vector<CString> texts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t pick = random() % spellings.size();
        // number runs from 0 to names - 1, and 0 leaves the spelling bare. 'Cake' with 3 gives
        // 'Cake 3', and the empty spelling with 3 gives ' 3'. names must be above 0 for the
        // modulo.
        const int number = static_cast<int>(random() % static_cast<unsigned>(names));
        texts.push_back(spellings[pick] + (number == 0 ? "" : " " + std::to_string(number)));
    }
    return texts;
}

class ComboBatchTest : public ::testing::TestWithParam<BatchCase> {};

// Builds the same list twice, once with the old one-by-one loop and once with a batch. The two
// must agree on lines, count, lookups and later insertions.
TEST_P(ComboBatchTest, BulkEqualsOneByOne) {
    const BatchCase& c = GetParam();
    CComboBox single;
    CComboBox bulk;
    for (const CString& text : c.before) {
        single.AddString(text);
        bulk.AddString(text);
    }
    AddOneByOne(single, c.batch);
    const int added = AddInBulk(bulk, c.batch);

    ASSERT_EQ(Lines(bulk), Lines(single));
    // The batch's result must equal the number of lines the one-by-one list gained beyond before.
    EXPECT_EQ(added, single.GetCount() - static_cast<int>(c.before.size()));
    for (const CString& text : c.batch) {
        // Looks each text up from two start points, so a difference in where a search begins would
        // show.
        EXPECT_EQ(bulk.FindStringExact(-1, text), single.FindStringExact(-1, text)) << text;
        EXPECT_EQ(bulk.FindStringExact(0, text), single.FindStringExact(0, text)) << text;
    }
    // The prefixes cover the empty text, case differences, non-ASCII starts, a text with a number
    // and one that matches nothing.
    for (const char* prefix : {"", "f", "FLO", "ä", "éc", "Ω", "band 2", "zzz"}) {
        EXPECT_EQ(bulk.SelectString(-1, prefix), single.SelectString(-1, prefix)) << prefix;
        EXPECT_EQ(bulk.SelectString(0, prefix), single.SelectString(0, prefix)) << prefix;
    }
    // Lines added afterwards, alike or not, land in the same places.
    for (const char* text : {"Flowers", "flowers", "Cake 1", "", "ÄRGER 3", "zebra", "aaa"})
        EXPECT_EQ(bulk.AddString(text), single.AddString(text)) << text;
    // After the extra AddString calls, the whole lists must still match.
    EXPECT_EQ(Lines(bulk), Lines(single));
}

// The cases cover an empty batch, first spellings among case variants, the empty text and
// non-ASCII, and bytes that are not valid UTF-8. Others cover a list that already holds lines
// folding alike, a batch with nothing new, and drawn batches of several sizes against empty, small
// and large lists. Each Drawn call has its own seed, so before and batch differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboBatchTest,
    ::testing::Values(
        BatchCase{"EmptyBatch", {"b", "a"}, {}},
        BatchCase{"MixedCaseFirstSpellingWins",
                  {},
                  {"pears", "Apples", "apples", "APPLES", "banana", "Pears", "apple"}},
        BatchCase{"EmptyTextAndNonAscii",
                  {},
                  {"Ärger", "", "ärger", "Zebra", "Éclair", "éCLAIR", "ωmega", "Ωmega", ""}},
        BatchCase{"InvalidUtf8KeptAsBytes", {}, {"\xFF", "\xC3\x28", "a\xFF", "A\xFF", "\xFE"}},
        BatchCase{"ListAlreadyHoldsSpellingsThatFoldAlike",
                  {"Apple", "apple", "Cherry"},
                  {"APPLE", "cherry", "banana", "Banana", "date"}},
        BatchCase{"EverythingAlreadyThere", {"a", "B", ""}, {"A", "b", "", "a"}},
        BatchCase{"LargeBatchIntoEmptyList", {}, Drawn(3000, 1, 400)},
        BatchCase{"LargeBatchMergedWithList", Drawn(300, 2, 200), Drawn(2000, 3, 400)},
        BatchCase{"SmallBatchBesideLargeList", Drawn(2000, 4, 1000), Drawn(12, 5, 2000)},
        // Long enough to be sorted in two halves at once.
        BatchCase{"LongBatchIntoEmptyList", {}, Drawn(100000, 6, 1000000)},
        BatchCase{"LongBatchMergedWithList", Drawn(300, 7, 200), Drawn(100000, 8, 1000000)}),
    [](const ::testing::TestParamInfo<BatchCase>& param) { return param.param.name; });

// Paid, PAID and paid fold to one text, the two empty texts to one, and Ärger and ÄRGER to one,
// leaving 4. The list shows the first spellings, the empty text first. After the move the batch
// reports 0, and a new PAID counts as its first text.
TEST(ComboLineBatchTest, KeepsTheFirstSpellingOfTextsEqualIgnoringCase) {
    CComboLineBatch batch;
    for (const char* text : {"Paid", "PAID", "paid", "", "", "Ordered", "Ärger", "ÄRGER"})
        batch.Add(text);
    EXPECT_EQ(batch.GetCount(), 4);
    CComboBox combo;
    combo.AddMissingLines(std::move(batch));
    EXPECT_EQ(Lines(combo), (std::vector<CString>{"", "Ordered", "Paid", "Ärger"}));
    EXPECT_EQ(batch.GetCount(), 0) << "the batch is used up";  // NOLINT(bugprone-use-after-move)
    batch.Add("PAID");
    EXPECT_EQ(batch.GetCount(), 1) << "a used-up batch forgets what it held";
}

// Texts added after SortFolded are still checked against the ones the batch holds. The two flowers
// spellings add nothing, and the two spellings of a new one add one.
TEST(ComboLineBatchTest, TakesMoreTextsAfterItWasSorted) {
    const std::vector<CString> first = Drawn(500, 9, 300);
    CComboLineBatch batch;
    for (const CString& text : first) batch.Add(text);
    batch.SortFolded();
    const int sorted = batch.GetCount();
    batch.Add("FLOWERS 1");  // folds like a text it holds
    batch.Add("flowers 1");
    EXPECT_EQ(batch.GetCount(), sorted);
    batch.Add("A new one");
    batch.Add("a NEW one");
    EXPECT_EQ(batch.GetCount(), sorted + 1);

    CComboBox bulk;
    bulk.AddMissingLines(std::move(batch));
    CComboBox single;
    std::vector<CString> all = first;
    // The one-by-one list gets the same texts in the same order, so both lists keep the same first
    // spellings.
    all.insert(all.end(), {"FLOWERS 1", "flowers 1", "A new one", "a NEW one"});
    AddOneByOne(single, all);
    EXPECT_EQ(Lines(bulk), Lines(single));
}

// First 5000 distinct texts, then the same texts in capitals, which fold alike and add nothing.
TEST(ComboLineBatchTest, GrowsPastManyTexts) {
    CComboLineBatch batch;
    std::vector<CString> expected;
    expected.reserve(5000);
    for (int i = 0; i < 5000; ++i) expected.push_back("Line " + std::to_string(i));
    for (const CString& text : expected) batch.Add(text);
    for (int i = 0; i < 5000; ++i) batch.Add("LINE " + std::to_string(i));
    EXPECT_EQ(batch.GetCount(), 5000);
    CComboBox combo;
    EXPECT_EQ(combo.AddMissingLines(std::move(batch)), 5000);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Lines(combo), expected);
    EXPECT_EQ(combo.GetLBText(combo.FindStringExact(0, "line 4999")), "Line 4999");
}

// Records each notification as text, in the order it arrives.
class RecordingComboObserver : public IComboObserver {
public:
    void OnLineInserted(int index) override { calls.push_back("insert " + std::to_string(index)); }
    void OnLinesReset() override { calls.emplace_back("reset"); }
    std::vector<std::string> calls;
};

// AddString b is heard as insert 0. The batch a, B, c, A holds a, B, c, and B folds like b, so a
// and c join: 2 lines and one reset. C, b and the empty batch add nothing and are not heard. aa
// lands between a and b, heard as insert 1.
TEST(ComboLineBatchTest, ViewerHearsOneResetForABulkAddAndNothingWhenNothingJoins) {
    RecordingComboObserver viewer;
    CComboBox combo;
    combo.SetObserver(&viewer);
    combo.AddString("b");
    EXPECT_EQ(AddInBulk(combo, {"a", "B", "c", "A"}), 2);
    EXPECT_EQ(AddInBulk(combo, {"C", "b"}), 0);
    EXPECT_EQ(AddInBulk(combo, {}), 0);
    combo.AddString("aa");
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"insert 0", "reset", "insert 1"}));
    EXPECT_EQ(Lines(combo), (std::vector<CString>{"a", "aa", "b", "c"}));
}

// The observer is set after the 40 lines, so only the bulk step is heard. X1 folds like x1, so
// only d and e join, with one reset rather than an insert per line. Both sort before every x line,
// at 0 and 1, for 42 lines.
TEST(ComboLineBatchTest, ViewerHearsOneResetForASmallBatchBesideALargeList) {
    CComboBox combo;
    for (int i = 0; i < 40; ++i) combo.AddString("x" + std::to_string(i));
    RecordingComboObserver viewer;
    combo.SetObserver(&viewer);
    EXPECT_EQ(AddInBulk(combo, {"d", "X1", "e"}), 2);
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(combo.GetLBText(0), "d");
    EXPECT_EQ(combo.GetLBText(1), "e");
    EXPECT_EQ(combo.GetCount(), 42);
}

}  // namespace
