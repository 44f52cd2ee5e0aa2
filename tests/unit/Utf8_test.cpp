// UTF-8 as the reader, the case folding and the front end all take it. The
// reader's check skips ASCII eight bytes at a time: a fault must be found
// wherever it stands in the text.
#include "afx/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is a byte sequence and whether IsValidUtf8 accepts it; its name becomes the test's
// suffix, so it has no spaces.
struct Utf8Case {
    const char* name;
    std::string sequence;
    bool valid;
};

class Utf8PlacementTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8PlacementTest, FoundAtEveryOffset) {
    const Utf8Case& c = GetParam();
    // The sequence starts at every offset from 0 to 17, which covers each position within two
    // blocks of eight and the start of a third. The tail lengths 0, 1, 7, 8 and 9 put the text's
    // end just before, on and after a block's end. For example, 8 before, "\xC3" and 0 after gives
    // 9 bytes, with the cut lead alone after a full block.
    for (std::size_t before = 0; before <= 17; ++before) {
        for (std::size_t after : {0u, 1u, 7u, 8u, 9u}) {
            const std::string text =
                std::string(before, 'a') + c.sequence + std::string(after, 'z');
            // The padding is plain ASCII, so the expected answer is the same at every placement.
            EXPECT_EQ(IsValidUtf8(text), c.valid) << before << " before, " << after << " after";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8PlacementTest,
                         ::testing::Values(Utf8Case{"Ascii", "plain", true},
                                           Utf8Case{"TwoBytes", "\xC3\xA4", true},
                                           Utf8Case{"ThreeBytes", "\xE2\x82\xAC", true},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x8E\x82", true},
                                           Utf8Case{"LoneHighByte", "\xFF", false},
                                           Utf8Case{"Windows1252Euro", "\x80", false},
                                           Utf8Case{"CutSequence", "\xC3", false},
                                           Utf8Case{"Overlong", "\xE0\x80\xAF", false},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                                           Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", false}),
                         [](const ::testing::TestParamInfo<Utf8Case>& param) {
                             return param.param.name;
                         });

// Each case gives the character, the code point DecodeUtf8At should read and its length in bytes.
struct DecodeCase {
    const char* name;
    std::string bytes;  // the character, then whatever follows it
    char32_t codePoint;
    std::size_t length;  // 0: not valid UTF-8
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The character is read from where it stands, and every valid one is
// written back to the same bytes.
TEST_P(Utf8DecodeTest, ReadsTheCharacterAndWritesItBack) {
    const DecodeCase& c = GetParam();
    // The "ab" prefix makes decoding start at offset 2, so a read that ignores its starting offset
    // fails.
    const std::string text = "ab" + c.bytes;
    const Utf8Char read = DecodeUtf8At(text, 2);
    EXPECT_EQ(read.length, c.length);
    // For invalid bytes only the zero length is checked; the code point returned is left
    // unchecked.
    if (c.length == 0) return;
    EXPECT_EQ(read.codePoint, c.codePoint);
    std::string written;
    AppendUtf8(written, c.codePoint);
    // Only the character's own bytes are compared. For TwoBytesThenMore, "\xC3\x84\xC3" has length
    // 2, so AppendUtf8(0xC4) must give exactly "\xC3\x84", without the trailing lead.
    EXPECT_EQ(written, c.bytes.substr(0, c.length));
}

// The valid cases are the first and last code points of each length. The invalid ones are
// overlongs, surrogates, values past U+10FFFF and cut or broken sequences. "A\xC3" shows that an
// incomplete lead after a character does not change how that character is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "A\xC3", U'A', 1},
                      DecodeCase{"Control", std::string(1, '\0'), 0, 1},
                      DecodeCase{"FirstOfTwo", "\xC2\x80", 0x80, 2},
                      DecodeCase{"LastOfTwo", "\xDF\xBF", 0x7FF, 2},
                      DecodeCase{"TwoBytesThenMore", "\xC3\x84\xC3", 0xC4, 2},
                      DecodeCase{"FirstOfThree", "\xE0\xA0\x80", 0x800, 3},
                      DecodeCase{"Euro", "\xE2\x82\xAC", 0x20AC, 3},
                      DecodeCase{"LastOfThree", "\xEF\xBF\xBF", 0xFFFF, 3},
                      DecodeCase{"FirstOfFour", "\xF0\x90\x80\x80", 0x10000, 4},
                      DecodeCase{"LastOfUnicode", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                      DecodeCase{"StrayContinuation", "\x80\x80", 0, 0},
                      DecodeCase{"OverlongLeadC0", "\xC0\xAF", 0, 0},
                      DecodeCase{"OverlongLeadC1", "\xC1\xBF", 0, 0},
                      DecodeCase{"OverlongThree", "\xE0\x9F\xBF", 0, 0},
                      DecodeCase{"OverlongFour", "\xF0\x8F\xBF\xBF", 0, 0},
                      DecodeCase{"FirstSurrogate", "\xED\xA0\x80", 0, 0},
                      DecodeCase{"LastSurrogate", "\xED\xBF\xBF", 0, 0},
                      DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", 0, 0},
                      DecodeCase{"LeadBeyondUnicode", "\xF5\x80\x80\x80", 0, 0},
                      DecodeCase{"ContinuationMissing", "\xC3\x28", 0, 0},
                      DecodeCase{"ThirdByteMissing", "\xE2\x82\x41", 0, 0},
                      DecodeCase{"CutAtTheEnd", "\xF0\x9F\x8E", 0, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) { return param.param.name; });

}  // namespace
