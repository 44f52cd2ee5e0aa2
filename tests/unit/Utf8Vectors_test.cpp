// The vector check of UTF-8 judges every text as the check of each
// character (IsValidUtf8) does, wherever a character falls against its
// vectors of 32 bytes, its windows of 64 and the zero-filled last window.
#include "storage/Utf8Vectors.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "afx/Utf8.h"

namespace {

void ExpectJudgedRight(std::string_view text) {
    ASSERT_EQ(IsValidUtf8ByVectors(text), IsValidUtf8(text));
}

// ASCII with line ends, the bytes put at `at`: the sequence's last bytes
// reach into the last window where `at` is near the end, and not otherwise.
std::string WithBytesAt(std::size_t at, std::string_view bytes) {
    std::string text(at < 129 ? 130 : 4166, 'a');
    const std::size_t size = text.size();
    for (std::size_t i = 7; i < size; i += 23) text[i] = '\r';
    for (std::size_t i = 8; i < size; i += 23) text[i] = '\n';
    text.replace(at, bytes.size(), bytes);
    return text;
}

// Where a sequence is put: at a text's start, across the vectors of 32
// bytes and the windows of 64, at the end of a short text, in the middle of
// a long one and in its last window.
constexpr std::array kPlaces{std::size_t{0},   std::size_t{31},   std::size_t{63},
                             std::size_t{128}, std::size_t{4095}, std::size_t{4159},
                             std::size_t{4164}};

// The bytes each place of a short sequence is tried with: the edges of
// every range the rules of UTF-8 draw.
constexpr std::array<unsigned char, 19> kEdges{0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                               0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                               0xED, 0xEF, 0xF0, 0xF4, 0xF5};

TEST(Utf8VectorsTest, EveryPairOfBytesIsJudgedAsTheCheckOfEachCharacterJudgesIt) {
    for (const std::size_t at : kPlaces) {
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const std::string pair{static_cast<char>(first), static_cast<char>(second)};
                ASSERT_NO_FATAL_FAILURE(ExpectJudgedRight(WithBytesAt(at, pair)))
                    << std::hex << first << " " << second << " at " << std::dec << at;
            }
        }
    }
}

TEST(Utf8VectorsTest, LongerSequencesAreJudgedAsTheCheckOfEachCharacterJudgesThem) {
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
    for (const std::size_t at : {std::size_t{29}, std::size_t{61}, std::size_t{127},
                                 std::size_t{4093}, std::size_t{4158}}) {
        for (const std::string& sequence : sequences) {
            ASSERT_NO_FATAL_FAILURE(ExpectJudgedRight(WithBytesAt(at, sequence))) << "at " << at;
        }
    }
}

TEST(Utf8VectorsTest, MixedTextsOfEveryLengthAreJudgedRight) {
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
        // From anywhere, a character's lead or its middle included.
        const std::size_t from = random() % 3 == 0 ? random() % (text.size() + 1) : 0;
        ASSERT_NO_FATAL_FAILURE(ExpectJudgedRight(std::string_view(text).substr(from)))
            << "round " << round;
    }
}

TEST(Utf8VectorsTest, ACharacterCutShortByTheTextsEndIsInvalidWhereverTheEndFalls) {
    const std::string party = "\xF0\x9F\x8E\x89";
    for (std::size_t size = 1; size <= 200; ++size) {
        for (std::size_t kept = 1; kept <= party.size() && kept <= size; ++kept) {
            const std::string text = std::string(size - kept, 'a') + party.substr(0, kept);
            EXPECT_EQ(IsValidUtf8ByVectors(text), kept == party.size())
                << size << " bytes, " << kept << " of the character";
        }
    }
}

TEST(Utf8VectorsTest, AnEmptyTextIsValid) { EXPECT_TRUE(IsValidUtf8ByVectors("")); }

}  // namespace
