// Line breaks replaced under each of the three rules.
#include "afx/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input together with the result expected from each rule, each written with "_" as the
// replacement.
struct BreakCase {
    const char* name;
    std::string text;
    // The text with its breaks as "_" under AnyOne, EachByte, CrLfOnly.
    std::string anyOne;
    std::string eachByte;
    std::string crLfOnly;
};

class LineBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaksTest, EachRuleReplacesItsBreaks) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(ReplaceLineBreaks(c.text, LineBreaks::AnyOne, "_"), c.anyOne);
    EXPECT_EQ(ReplaceLineBreaks(c.text, LineBreaks::EachByte, "_"), c.eachByte);
    EXPECT_EQ(ReplaceLineBreaks(c.text, LineBreaks::CrLfOnly, "_"), c.crLfOnly);
    // EachByte replaces every CR and LF byte, so its result differs from the text exactly when the
    // text holds such a byte: "one line" stays equal and must give false.
    EXPECT_EQ(HasLineBreakByte(c.text), c.eachByte != c.text);
}

// AnyOne counts CR LF as one break but LF CR as two; CrLfOnly keeps lone CR and LF, so "\r\r\n"
// becomes "\r_"; EachByte turns CR LF into "__".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaksTest,
    ::testing::Values(BreakCase{"Empty", "", "", "", ""},
                      BreakCase{"NoBreak", "one line", "one line", "one line", "one line"},
                      BreakCase{"CrLf", "a\r\nb", "a_b", "a__b", "a_b"},
                      BreakCase{"LoneLf", "a\nb", "a_b", "a_b", "a\nb"},
                      BreakCase{"LoneCr", "a\rb", "a_b", "a_b", "a\rb"},
                      BreakCase{"LfCrIsTwoBreaks", "a\n\rb", "a__b", "a__b", "a\n\rb"},
                      BreakCase{"CrCrLf", "a\r\r\nb", "a__b", "a___b", "a\r_b"},
                      BreakCase{"AllKindsInARow", "1\r\n2\n3\r4", "1_2_3_4", "1__2_3_4",
                                "1_2\n3\r4"},
                      BreakCase{"BreaksAtBothEnds", "\r\nmid\r", "_mid_", "__mid_", "_mid\r"},
                      BreakCase{"OnlyBreaks", "\n\r\n\r", "___", "____", "\n_\r"}),
    [](const ::testing::TestParamInfo<BreakCase>& param) { return param.param.name; });

// The replacement may be longer than a break ("<br>" for each of two bytes gives two of them) or
// empty, which deletes the breaks: "a\r\nb\nc" becomes "abc".
TEST(LineBreakReplacementTest, MayBeLongerThanTheBreakOrEmpty) {
    EXPECT_EQ(ReplaceLineBreaks("a\r\nb\rc", LineBreaks::AnyOne, "\n"), "a\nb\nc");
    EXPECT_EQ(ReplaceLineBreaks("a\r\nb", LineBreaks::EachByte, "<br>"), "a<br><br>b");
    EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc", LineBreaks::AnyOne, ""), "abc");
}

}  // namespace
