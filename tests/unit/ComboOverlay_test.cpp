// A drop list filled in one step and then line by line, across the points
// where lines added one by one join the bulk-built lines, against a plain
// model of the list: lines sorted by their folded text, lines that fold
// alike in the order added.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "afx/CaseFold.h"
#include "afx/ComboBox.h"

namespace {

// Reference list of (folded text, text) pairs in order of folded text; the test compares the combo
// box with it after every step.
class Model {
public:
    // Inserts after every line whose folded text is equal or smaller, found by upper_bound, so
    // lines that fold alike keep the order added. Returns that position. If the lines fold to cake
    // and flowers and the new text folds to cake, it goes in at 1. Add checks nothing; callers
    // that must skip texts already present call Has first.
    int Add(const CString& text) {
        std::string folded = FoldCase(text);
        const auto at =
            std::upper_bound(m_lines.begin(), m_lines.end(), folded,
                             [](const std::string& f, const std::pair<std::string, CString>& line) {
                                 return f < line.first;
                             });
        const auto index = at - m_lines.begin();
        m_lines.insert(at, {std::move(folded), text});
        return static_cast<int>(index);
    }
    // A linear scan for a line that folds like text.
    bool Has(const CString& text) const {
        const std::string folded = FoldCase(text);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&folded](const auto& line) { return line.first == folded; });
    }
    // The first line from start + 1 on, then from the top, that matches.
    template <typename Match>
    int FirstFrom(int start, Match match) const {
        const int n = static_cast<int>(m_lines.size());
        for (int i = std::max(start + 1, 0); i < n; ++i)
            if (match(m_lines[static_cast<size_t>(i)].first)) return i;
        for (int i = 0; i < n; ++i)
            if (match(m_lines[static_cast<size_t>(i)].first)) return i;
        return CB_ERR;
    }
    int FindExact(int start, const CString& text) const {
        const std::string folded = FoldCase(text);
        return FirstFrom(start, [&folded](const std::string& f) { return f == folded; });
    }
    // Compares a prefix of the folded text, so the empty prefix matches the first line tried.
    int FindPrefix(int start, const CString& text) const {
        const std::string folded = FoldCase(text);
        return FirstFrom(start, [&folded](const std::string& f) { return f.starts_with(folded); });
    }
    // The texts as spelled, in model order.
    std::vector<CString> Texts() const {
        std::vector<CString> texts;
        for (const auto& line : m_lines) texts.push_back(line.second);
        return texts;
    }

private:
    // Kept ordered by first, which Add's upper_bound relies on.
    std::vector<std::pair<std::string, CString>> m_lines;
};

std::vector<CString> Lines(const CComboBox& combo) {
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(combo.GetCount()));
    for (int i = 0; i < combo.GetCount(); ++i) lines.push_back(combo.GetLBText(i));
    return lines;
}

// Keeps the index of each single insert and a count of resets.
class RecordingObserver : public IComboObserver {
public:
    void OnLineInserted(int index) override { inserted.push_back(index); }
    void OnLinesReset() override { ++resets; }
    std::vector<int> inserted;
    int resets = 0;
};

// Texts from few spellings and numbers, so that many fold alike.
CString Drawn(std::mt19937& random, unsigned names) {
    // Spellings with case variants, non-ASCII letters, the empty text and a byte that is not valid
    // UTF-8; names must be above 0.
    static const std::vector<CString> spellings{"Flowers", "flowers", "ÄRGER", "ärger", "",
                                                "cake",    "Cake",    "Ωmega", "\xFF",  "band"};
    const CString& spelling = spellings[random() % spellings.size()];
    const auto number = random() % names;
    return number == 0 ? spelling : spelling + " " + std::to_string(number);
}

// bulk texts go through one batch, then later texts go through AddString. names bounds the numbers
// drawn, so a smaller value makes more texts fold alike.
struct OverlayCase {
    const char* name;
    std::size_t bulk;   // texts added in one step
    std::size_t later;  // texts added one by one afterwards
    unsigned names;
};

class ComboOverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(ComboOverlayTest, EqualsThePlainList) {
    const OverlayCase& c = GetParam();
    // The seed comes from the case sizes. FewLaterLines uses 400 * 31 + 30 = 12430, so each case
    // draws its own repeatable texts.
    std::mt19937 random(static_cast<std::uint32_t>(c.bulk * 31 + c.later));
    CComboBox combo;
    RecordingObserver viewer;
    combo.SetObserver(&viewer);
    Model model;

    CComboLineBatch batch;
    for (std::size_t i = 0; i < c.bulk; ++i) {
        const CString text = Drawn(random, c.names);
        batch.Add(text);
        // The model keeps only the first spelling of texts that fold alike, as the batch does.
        if (!model.Has(text)) model.Add(text);
    }
    combo.AddMissingLines(std::move(batch));
    ASSERT_EQ(Lines(combo), model.Texts());

    std::vector<int> expectedInserted;
    for (std::size_t i = 0; i < c.later; ++i) {
        const CString text = Drawn(random, c.names);
        // AddString adds even a text that folds like an existing line, so the model adds without
        // Has, and the returned index must match.
        const int index = model.Add(text);
        expectedInserted.push_back(index);
        ASSERT_EQ(combo.AddString(text), index) << text << " at " << i;
        ASSERT_EQ(combo.GetCount(), static_cast<int>(model.Texts().size()));
        // Every tenth step, lookups anywhere in the list.
        if (i % 10 != 0) continue;
        // start runs from -1 to count - 2; count is at least 1 here, since a line was just added.
        const int start = static_cast<int>(random() % static_cast<unsigned>(combo.GetCount())) - 1;
        const CString probe = Drawn(random, c.names);
        EXPECT_EQ(combo.FindStringExact(start, probe), model.FindExact(start, probe)) << probe;
        // A prefix of random length, from empty up to the whole probe.
        const CString prefix = probe.substr(0, random() % (probe.size() + 1));
        EXPECT_EQ(combo.FindString(start, prefix), model.FindPrefix(start, prefix)) << prefix;
        const int at = static_cast<int>(random() % static_cast<unsigned>(combo.GetCount()));
        EXPECT_EQ(combo.GetLBText(at), model.Texts()[static_cast<size_t>(at)]);
    }
    EXPECT_EQ(Lines(combo), model.Texts());
    // Each AddString must have been heard as one insert at its index. The bulk step must have been
    // heard as a single reset, but only when it had texts. The list started empty, so any bulk
    // text joins.
    EXPECT_EQ(viewer.inserted, expectedInserted);
    EXPECT_EQ(viewer.resets, c.bulk > 0 ? 1 : 0);
    // Sweeps the start every 7 lines from -1 with exact lookups and three-character prefix
    // lookups.
    for (int start = -1; start < combo.GetCount(); start += 7) {
        const CString probe = Drawn(random, c.names);
        EXPECT_EQ(combo.FindStringExact(start, probe), model.FindExact(start, probe));
        EXPECT_EQ(combo.SelectString(start, probe.substr(0, 3)),
                  model.FindPrefix(start, probe.substr(0, 3)));
    }
}

// The cases cover no bulk step, few later lines and many of both. The last draws later lines from
// 40 numbers, so most of them fold like bulk lines.
INSTANTIATE_TEST_SUITE_P(Cases, ComboOverlayTest,
                         ::testing::Values(OverlayCase{"OnlyLineByLine", 0, 700, 60},
                                           OverlayCase{"FewLaterLines", 400, 30, 300},
                                           OverlayCase{"AcrossTheFirstJoin", 300, 130, 500},
                                           OverlayCase{"ManyJoins", 1500, 1200, 2000},
                                           OverlayCase{"LaterLinesMostlyFoldAlike", 2000, 600, 40}),
                         [](const ::testing::TestParamInfo<OverlayCase>& param) {
                             return param.param.name;
                         });

// A second bulk step merges the lines added one by one since the first.
TEST(ComboOverlayTest2, SecondBulkStepKeepsLinesAddedInBetween) {
    // The first batch holds b, D, f. Then a goes in at 0, d after D and B 2 after b, giving a, b,
    // B 2, D, d, f. The second batch keeps A, c, e, B, and A and B fold like a and b, so only c
    // and e join: a, b, B 2, c, D, d, e, f. Both lookups then find D at 4.
    CComboBox combo;
    Model model;
    CComboLineBatch first;
    for (const char* text : {"b", "D", "f"}) {
        first.Add(text);
        model.Add(text);
    }
    combo.AddMissingLines(std::move(first));
    for (const char* text : {"a", "d", "B 2"}) EXPECT_EQ(combo.AddString(text), model.Add(text));
    CComboLineBatch second;
    for (const char* text : {"A", "c", "e", "B", "c"}) second.Add(text);
    // The model gets only the two texts the list lacks.
    for (const char* text : {"c", "e"}) model.Add(text);
    EXPECT_EQ(combo.AddMissingLines(std::move(second)), 2);
    EXPECT_EQ(Lines(combo), model.Texts());
    EXPECT_EQ(combo.FindStringExact(-1, "D"), model.FindExact(-1, "D"));
    EXPECT_EQ(combo.FindStringExact(3, "d"), model.FindExact(3, "d"));
}

}  // namespace
