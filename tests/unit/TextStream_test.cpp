// Byte-order marks and UTF-16: the decoder gives the same text whether the
// file comes in one piece or byte by byte; lines of 8-bit text; and
// shortened display text keeps whole characters.
#include <gtest/gtest.h>

#include <string>

#include "afx/DisplayText.h"
#include "storage/TextDecoding.h"

namespace {

using namespace std::string_literals;

struct StreamCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool undecodable;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class TextStreamTest : public ::testing::TestWithParam<StreamCase> {};

std::string Decode(const std::string& bytes, std::size_t pieceSize, bool& undecodable) {
    TextStreamDecoder decoder;
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        text += decoder.Decode(std::string_view(bytes).substr(at, pieceSize));
    text += decoder.Finish();
    undecodable = decoder.HadUndecodable();
    return text;
}

TEST_P(TextStreamTest, SameTextInOnePieceAndByteByByte) {
    for (const std::size_t pieceSize :
         {GetParam().bytes.size() + 1, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(pieceSize);
        bool undecodable = false;
        EXPECT_EQ(Decode(GetParam().bytes, pieceSize, undecodable), GetParam().text);
        EXPECT_EQ(undecodable, GetParam().undecodable);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextStreamTest,
    ::testing::Values(
        StreamCase{"PlainBytesPassThrough", "ITEM=Caf\xE9\r\n", "ITEM=Caf\xE9\r\n", false},
        StreamCase{"Utf8MarkDropped", "\xEF\xBB\xBFITEM=a\n", "ITEM=a\n", false},
        StreamCase{"MarkAloneGivesNothing", "\xEF\xBB\xBF", "", false},
        StreamCase{"StartLikeAMarkIsKept", "\xEF\xBBx", "\xEF\xBBx", false},
        StreamCase{"Utf16LittleEndian", "\xFF\xFEI\0=\0\xE9\0\xAC\x20\r\0\n\0"s,
                   "I=\xC3\xA9\xE2\x82\xAC\r\n", false},
        StreamCase{"Utf16BigEndian", "\xFE\xFF\0I\0=\x20\xAC"s, "I=\xE2\x82\xAC", false},
        StreamCase{"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80", false},
        StreamCase{"Utf16LoneSurrogate", "\xFF\xFE\x3D\xD8x\0"s, "x", true},
        StreamCase{"Utf16HalfAUnitAtTheEnd", "\xFF\xFEx\0y"s, "x", true}),
    [](const ::testing::TestParamInfo<StreamCase>& c) { return std::string(c.param.name); });

// A line of an 8-bit program's text: each valid UTF-8 character stays as
// it is, and only the bytes that are not part of one are Windows-1252.
struct DecodeTextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeTextCase& c, std::ostream* os) { *os << c.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeTextCase> {};

TEST_P(DecodeTextTest, KeepsUtf8AndDecodesTheOtherBytes) {
    EXPECT_EQ(DecodeText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeTextTest,
    ::testing::Values(
        DecodeTextCase{"Utf8Only", "caf\xC3\xA9", "caf\xC3\xA9"},
        DecodeTextCase{"Windows1252Only", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        DecodeTextCase{"BothInOneLine", "caf\xC3\xA9 and caf\xE9", "caf\xC3\xA9 and caf\xC3\xA9"},
        DecodeTextCase{"Windows1252BeforeFourBytes", "\x93\xF0\x9F\x8E\x82\x94",
                       "\xE2\x80\x9C\xF0\x9F\x8E\x82\xE2\x80\x9D"},
        // A lead byte whose sequence is cut short is a character of its own,
        // and so is what follows it.
        DecodeTextCase{"CutSequenceThenUtf8", "\xE2\x82\xC3\xA9", "\xC3\xA2\xE2\x80\x9A\xC3\xA9"},
        DecodeTextCase{"CutSequenceAtTheEnd", "\xC3\xA9\xC3", "\xC3\xA9\xC3\x83"},
        DecodeTextCase{"OverlongForm", "\xC0\xAF\xC3\xA9", "\xC3\x80\xC2\xAF\xC3\xA9"},
        DecodeTextCase{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<DecodeTextCase>& c) { return std::string(c.param.name); });

TEST(DisplayTextTest, ShortensToWholeCharactersWithAnEllipsis) {
    EXPECT_EQ(DisplayText("abcde", 5), "abcde");
    EXPECT_EQ(DisplayText("abcdef", 5), "ab\xE2\x80\xA6");
    // A two-byte character is never cut in half.
    EXPECT_EQ(DisplayText("\xC3\xA9\xC3\xA9\xC3\xA9", 6), "\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(DisplayText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6), "\xC3\xA9\xE2\x80\xA6");
    EXPECT_EQ(DisplayText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 7), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
    // What it gives is shown as it is: shortening it again changes nothing.
    const std::string shown = DisplayText(std::string(10000, 'x'), kCellDisplayChars);
    EXPECT_LE(shown.size(), kCellDisplayChars);
    EXPECT_EQ(DisplayText(shown, kCellDisplayChars), shown);
}

TEST(DisplayTextTest, FieldShowsAValueItCannotHoldWithANote) {
    const std::string fits(kFieldDisplayChars, 'a');
    EXPECT_EQ(FieldText(fits), fits);
    const std::string tooLong(kFieldDisplayChars + 1, 'a');
    const std::string shown = FieldText(tooLong);
    EXPECT_EQ(shown.rfind(std::string(60000, 'a'), 0), 0u);
    EXPECT_NE(shown.find("kept whole"), std::string::npos);
    // What the field shows fits in it.
    std::size_t chars = 0;
    for (const char c : shown) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(chars, kFieldDisplayChars);
}

}  // namespace
