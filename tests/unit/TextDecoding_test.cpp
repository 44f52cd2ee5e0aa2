// The reader's check for UTF-8, which skips ASCII eight bytes at a time:
// a fault must be found wherever it stands in the text.
#include "storage/TextDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name becomes the test's suffix, and valid is what IsValidUtf8 must answer for any text
// holding the sequence.
struct Utf8Case {
    const char* name;
    std::string sequence;
    bool valid;
};

class Utf8PlacementTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8PlacementTest, FoundAtEveryOffset) {
    const Utf8Case& c = GetParam();
    // The sequence is started at every offset from 0 to 17, across the first two eight-byte blocks
    // and into the third.
    for (std::size_t before = 0; before <= 17; ++before) {
        // The tail puts the sequence flush at the end, or before part of a block, exactly one
        // block, or more than one.
        for (std::size_t after : {0u, 1u, 7u, 8u, 9u}) {
            const std::string text =
                std::string(before, 'a') + c.sequence + std::string(after, 'z');
            // The padding is ASCII, so only the sequence decides the answer.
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
                             // The name is used as the instance name, so it has to be a valid test
                             // identifier.
                             return param.param.name;
                         });

}  // namespace
