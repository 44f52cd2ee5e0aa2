// The windows a data file is checked through: their CR and LF masks mark
// exactly the text's CR and LF bytes, and the text is found valid UTF-8
// exactly when the character-by-character check finds it so, with either
// kind of vector and wherever a character falls against the windows of
// 64 bytes, the vectors of 32 and the chunks of 4096.
#include "storage/TextWindows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "afx/Utf8.h"

namespace {

struct Seen {
    bool valid = true;
    std::vector<std::size_t> crs;
    std::vector<std::size_t> lfs;
};

Seen Look(std::string_view text, std::size_t from, TextWindows::Vectors vectors) {
    Seen seen;
    TextWindows windows(text, from, vectors);
    TextWindows::ChunkMasks chunk;
    while (const std::size_t count = windows.NextChunk(chunk)) {
        for (std::size_t w = 0; w < count; ++w) {
            const std::size_t at = windows.ChunkStart() + w * TextWindows::kWindow;
            for (std::size_t i = 0; i < TextWindows::kWindow; ++i) {
                if ((chunk[w].cr >> i & 1) != 0) seen.crs.push_back(at + i);
                if ((chunk[w].lf >> i & 1) != 0) seen.lfs.push_back(at + i);
            }
        }
    }
    seen.valid = windows.ValidSoFar();
    return seen;
}

void ExpectSeenRight(const std::string& text, std::size_t from = 0) {
    Seen expected;
    expected.valid = IsValidUtf8(std::string_view(text).substr(from));
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\r') expected.crs.push_back(i);
        if (text[i] == '\n') expected.lfs.push_back(i);
    }
    for (const auto vectors : {TextWindows::Vectors::Widest, TextWindows::Vectors::Narrow}) {
        const Seen seen = Look(text, from, vectors);
        ASSERT_EQ(seen.valid, expected.valid)
            << (vectors == TextWindows::Vectors::Widest ? "widest" : "narrow") << " vectors";
        ASSERT_EQ(seen.crs, expected.crs);
        ASSERT_EQ(seen.lfs, expected.lfs);
    }
}

// ASCII with line ends, the bytes put at `at`: long enough for a chunk's
// end where `at` is near it, and short otherwise.
std::string WithBytesAt(std::size_t at, std::string_view bytes) {
    std::string text(at < 129 ? 130 : TextWindows::kChunk + 70, 'a');
    const std::size_t size = text.size();
    for (std::size_t i = 7; i < size; i += 23) text[i] = '\r';
    for (std::size_t i = 8; i < size; i += 23) text[i] = '\n';
    text.replace(at, bytes.size(), bytes);
    return text;
}

// Where a sequence is put: at a text's start, across the vectors of 32
// bytes and the windows of 64, at the end of a short text, across a
// chunk's end and at the end of a long text.
constexpr std::array kPlaces{std::size_t{0},   std::size_t{31},   std::size_t{63},
                             std::size_t{128}, std::size_t{4095}, std::size_t{4164}};

// The bytes each place of a short sequence is tried with: the edges of
// every range the rules of UTF-8 draw.
constexpr std::array<unsigned char, 19> kEdges{0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                               0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                               0xED, 0xEF, 0xF0, 0xF4, 0xF5};

TEST(TextWindowsTest, EveryPairOfBytesIsJudgedAsTheCheckOfEachCharacterJudgesIt) {
    for (const std::size_t at : kPlaces) {
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const std::string pair{static_cast<char>(first), static_cast<char>(second)};
                ASSERT_NO_FATAL_FAILURE(ExpectSeenRight(WithBytesAt(at, pair)))
                    << std::hex << first << " " << second << " at " << std::dec << at;
            }
        }
    }
}

TEST(TextWindowsTest, LongerSequencesAreJudgedAsTheCheckOfEachCharacterJudgesThem) {
    std::vector<std::string> sequences;
    for (int lead = 0xC0; lead < 0x100; ++lead)
        for (const unsigned char b : kEdges)
            for (const unsigned char c : kEdges)
                sequences.push_back(
                    {static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)});
    for (const int lead : {0xF0, 0xF1, 0xF3, 0xF4, 0xF5})
        for (const unsigned char b : kEdges)
            for (const unsigned char c : kEdges)
                for (const unsigned char d : kEdges)
                    sequences.push_back({static_cast<char>(lead), static_cast<char>(b),
                                         static_cast<char>(c), static_cast<char>(d)});
    for (const std::size_t at :
         {std::size_t{29}, std::size_t{61}, std::size_t{127}, std::size_t{4093}}) {
        for (const std::string& sequence : sequences) {
            ASSERT_NO_FATAL_FAILURE(ExpectSeenRight(WithBytesAt(at, sequence))) << "at " << at;
        }
    }
}

TEST(TextWindowsTest, MixedTextsOfEveryLengthAreJudgedRight) {
    const std::vector<std::string> pieces{"a",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          "\xC3\xA9",
                                          "\xE2\x82\xAC",
                                          "\xF0\x9F\x8E\x89",
                                          "\xED\x9F\xBF",
                                          "\xEE\x80\x80",
                                          "\xF4\x8F\xBF\xBF",
                                          std::string(1, '\0'),
                                          "\t",
                                          "\x80",
                                          "\xC3",
                                          "\xE2\x82",
                                          "\xF0\x9F\x8E",
                                          "\xED\xA0\x80",
                                          "\xC0\xAF",
                                          "\xF4\x90\x80\x80",
                                          "\xFF"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t length = random() % 300;
        // Mostly valid pieces, so that a text is often valid whole and the
        // one fault in it is what is judged.
        const bool faulty = round % 2 == 0;
        while (text.size() < length) {
            const std::size_t validPieces = 10;
            const std::size_t piece =
                faulty && random() % 40 == 0 ? random() % pieces.size() : random() % validPieces;
            text += pieces[piece];
        }
        const std::size_t from = random() % 3 == 0 ? random() % (text.size() + 1) : 0;
        ASSERT_NO_FATAL_FAILURE(ExpectSeenRight(text, from)) << "round " << round;
    }
}

TEST(TextWindowsTest, AnEmptyTextHasNoWindowAndIsValid) {
    TextWindows windows("", 0);
    TextWindows::ChunkMasks chunk;
    EXPECT_EQ(windows.NextChunk(chunk), 0U);
    EXPECT_TRUE(windows.ValidSoFar());
}

}  // namespace
