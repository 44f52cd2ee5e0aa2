// The report reserves its page from HtmlEscapedSize before it escapes the
// values into it: the two must agree on every character.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// A value inside a text it may be read past is looked at 32 bytes at a
// time: wherever it lies against the text's end, and wherever a special
// character stands in it or just past it, it comes out as the byte-by-byte
// escape makes it, with line feeds left or made CR LF.
TEST(HtmlEscapeQuickTest, AValueInsideATextIsEscapedAsItIsByteByByte) {
    const std::vector<std::string> values{"",
                                          "Cake",
                                          "<b>",
                                          "Caf\xC3\xA9 & co",
                                          "it's",
                                          "Cake&",
                                          "line\n",
                                          "two\nlines",
                                          std::string(31, 'x') + "&",
                                          std::string(31, 'x') + "\n",
                                          std::string(32, 'x'),
                                          std::string(32, 'x') + "<",
                                          std::string(40, 'y')};
    for (const std::string_view after :
         {"", "&", "\n", "&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&"}) {
        for (const std::string& value : values) {
            const std::string text = "<" + value + std::string(after);
            const std::string_view inside = std::string_view(text).substr(1, value.size());
            for (const bool crLf : {false, true}) {
                std::string expected = "kept ";
                AppendHtmlEscaped(expected, value, crLf);
                std::string quick = "kept ";
                AppendHtmlEscaped(quick, inside, crLf, text);
                ASSERT_EQ(quick, expected) << "\"" << value << "\" then \"" << after << "\"";
                std::string outside = "kept ";
                AppendHtmlEscaped(outside, inside, crLf, "elsewhere");
                ASSERT_EQ(outside, expected);
            }
        }
    }
}

}  // namespace
