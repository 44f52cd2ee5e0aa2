// Byte-order marks and UTF-16: the decoder gives the same text whether the
// file comes in one piece or byte by byte, and shortened display text keeps
// whole characters.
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
