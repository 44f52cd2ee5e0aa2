// The report reserves its page from HtmlEscapedSize before it escapes the
// values into it: the two must agree on every character.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "report/TemplateText.h"

namespace {

struct EscapeCase {
    std::string_view text;
    std::string_view escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HtmlEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlEscapeTest, SizeIsWhatTheEscapeAppends) {
    std::string out = "kept ";
    AppendHtmlEscaped(out, GetParam().text);
    EXPECT_EQ(out, "kept " + std::string(GetParam().escaped));
    EXPECT_EQ(HtmlEscapedSize(GetParam().text), GetParam().escaped.size());
}

INSTANTIATE_TEST_SUITE_P(EachSpecialCharacter, HtmlEscapeTest,
                         ::testing::Values(EscapeCase{"", ""},
                                           EscapeCase{"plain café", "plain café"},
                                           EscapeCase{"&", "&amp;"}, EscapeCase{"<b>", "&lt;b&gt;"},
                                           EscapeCase{"\"x\"", "&quot;x&quot;"},
                                           EscapeCase{"it's", "it&#39;s"},
                                           EscapeCase{"a&<>\"'z", "a&amp;&lt;&gt;&quot;&#39;z"}));

}  // namespace
