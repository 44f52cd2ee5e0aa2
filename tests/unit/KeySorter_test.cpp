// The sorter behind header clicks gives exactly the order of a stable sort
// by KeyLess, however the keys share their first bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sort/KeyOrder.h"

namespace {

std::vector<int> StableOrder(const std::vector<std::string>& keys) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return KeyLess(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    });
    return order;
}

bool Ascending(const std::vector<std::string>& keys) {
    return std::is_sorted(keys.begin(), keys.end(), KeyLess);
}

void ExpectStableSortOrder(const std::vector<std::string>& keys) {
    KeySorter sorter(keys.size());
    for (const std::string& key : keys) sorter.Add(key);
    EXPECT_EQ(sorter.IsAscending(), Ascending(keys));
    EXPECT_EQ(sorter.AscendingOrder(), StableOrder(keys));
}

struct SortCase {
    const char* name;
    std::vector<std::string> keys;
};

const std::string k16 = "Photographer 123";  // sixteen bytes

// A key's word is its eight bytes from a place, the first the highest,
// zeros past its end: for every length around one and two words, from the
// start and from the eighth byte, with bytes at both ends of their range.
TEST(KeyWordTest, IsTheKeysBytesAsABigEndianNumberZeroPadded) {
    const std::string bytes =
        "\x01\xFF"
        "abcdefghijklmnopq\x80\x7F";
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string key = bytes.substr(bytes.size() - length);
        for (const std::size_t from : {std::size_t{0}, std::size_t{8}}) {
            std::uint64_t expected = 0;
            for (std::size_t i = from; i < from + 8; ++i)
                expected =
                    (expected << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
            EXPECT_EQ(KeyWord(key, from), expected) << "length " << length << " from " << from;
        }
    }
}

class KeySorterTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(KeySorterTest, GivesTheStableSortOrder) { ExpectStableSortOrder(GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeySorterTest,
    ::testing::Values(SortCase{"Empty", {}}, SortCase{"One", {"x"}},
                      SortCase{"EmptyKeysAndTies", {"b", "", "a", "", "b", "a", ""}},
                      SortCase{"PrefixesOfOthers", {"abc", "ab", "abcd", "a", "", "abc", "ab"}},
                      SortCase{"SharedSixteenBytes",
                               {k16 + "456", k16 + "45", k16, k16 + "4", k16 + "\xFF", k16 + "456",
                                k16 + "0", k16 + "46", k16.substr(0, 15), k16 + "456"}},
                      SortCase{
                          "AroundTheEighthAndSixteenthByte",
                          {"abcdefgh", "abcdefg", "abcdefghi", "abcdefgh\x01", "abcdefghijklmnop",
                           "abcdefghijklmno", "abcdefghijklmnopq", "abcdefghijklmnoq", "abcdefgh"}},
                      SortCase{"HighBytesAreLarge",
                               {"\x80", "\x7F", "a\xFF", "a\x80", "\xC3\xA9t\xC3\xA9", "\xFF\xFF",
                                "\xFF", k16 + "\x80", k16 + "\x7F", k16 + "\xC3\xA9"}},
                      SortCase{"Ascending", {"", "a", "a", "ab", k16, k16 + "1", k16 + "2"}},
                      SortCase{"Descending", {k16 + "2", k16 + "1", k16, "ab", "a", "a", ""}},
                      SortCase{"AllEqual", {k16 + "x", k16 + "x", k16 + "x", k16 + "x"}}),
    [](const ::testing::TestParamInfo<SortCase>& param) { return param.param.name; });

// Many keys drawn from few bytes around the places where the sorter
// changes how it compares, so that every kind of pair meets many times.
TEST(KeySorterRandomTest, GivesTheStableSortOrderOnDrawnKeys) {
    const std::string bytes{'a', 'b', '\x7F', '\x80', '\xFF', ' ', '1'};
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> keys;
        const size_t count = 1 + random() % 300;
        for (size_t i = 0; i < count; ++i) {
            std::string key = k16.substr(0, random() % 17);
            const size_t tail = random() % 4;
            for (size_t t = 0; t < tail; ++t) key += bytes[random() % bytes.size()];
            if (random() % 3 == 0) key = key.substr(0, random() % (key.size() + 1));
            keys.push_back(key);
        }
        SCOPED_TRACE(round);
        ExpectStableSortOrder(keys);
        std::sort(keys.begin(), keys.end(), KeyLess);
        ExpectStableSortOrder(keys);
    }
}

// A list long enough to be read and sorted in two halves at once comes out
// as one stable sort would order it: ties across the halves included, and
// halves whose keys all go before, or all after, the other half's.
TEST(KeySorterRandomTest, LongListsGiveTheStableSortOrder) {
    std::mt19937 random(11);
    const auto listOf = [](int count, const std::function<std::string(int)>& keyOf) {
        std::vector<std::string> keys;
        keys.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) keys.push_back(keyOf(i));
        return keys;
    };
    const auto drawn = [&](int count) {
        return listOf(
            count, [&random](int) { return k16.substr(0, random() % 17) + "xyz"[random() % 3]; });
    };
    // In the first half "b" and a number, in the second "a" and one, or
    // the other way round; a few keys repeat across the halves.
    const auto halves = [&](int count, bool firstAfter) {
        return listOf(count, [count, firstAfter](int i) {
            const bool first = i < count / 2;
            return (first == firstAfter ? "b" : "a") + std::to_string(i % 1000);
        });
    };
    // Keys that share their first sixteen bytes and differ after them.
    const auto longKeys = [&](int count) {
        return listOf(count, [&random](int) { return k16 + std::to_string(random() % 50000); });
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> lists{
        {"drawn", drawn(150000)},
        {"sharing sixteen bytes", longKeys(70001)},
        {"drawn, odd count", drawn(70001)},
        {"first half after the second", halves(70001, true)},
        {"first half before the second", halves(70000, false)},
    };
    for (const auto& list : lists) {
        const std::vector<std::string>& keys = list.second;
        SCOPED_TRACE(list.first);
        const auto sorted = [&keys](const std::function<void(KeySorter&)>& add) {
            KeySorter sorter(keys.size());
            add(sorter);
            return sorter.AscendingOrder();
        };
        const std::vector<int> expected = StableOrder(keys);
        EXPECT_EQ(sorted([&keys](KeySorter& s) {
                      s.AddAll(keys.size(),
                               [&keys](std::size_t row) { return std::string_view(keys[row]); });
                  }),
                  expected);
        EXPECT_EQ(sorted([&keys](KeySorter& s) {
                      for (const std::string& key : keys) s.Add(key);
                  }),
                  expected);
    }
}

}  // namespace
