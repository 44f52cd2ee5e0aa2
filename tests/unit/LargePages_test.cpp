// Large arrays in large pages: the room is whole and starts on a large
// page, a buffer moved keeps its room, and a vector growing from the heap
// into large pages keeps what it held.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "afx/LargeBuffer.h"

TEST(LargePagesTest, ABuffersRoomIsWholeAndMovesWithIt) {
    const std::size_t capacity = (std::size_t{3} << 20) + 1;
    LargeBuffer buffer(capacity);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (std::size_t{2} << 20), 0U);
    std::memset(buffer.data(), 'x', capacity);
    EXPECT_EQ(buffer.data()[capacity - 1], 'x');

    LargeBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.data(), nullptr);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_EQ(buffer.capacity(), 0U);
    ASSERT_EQ(moved.capacity(), capacity);
    EXPECT_EQ(moved.data()[0], 'x');

    LargeBuffer other(1);
    other = std::move(moved);
    EXPECT_EQ(other.capacity(), capacity);
    EXPECT_EQ(other.data()[capacity - 1], 'x');
    EXPECT_EQ(LargeBuffer().data(), nullptr);
}

TEST(LargePagesTest, AVectorGrowingIntoLargePagesKeepsWhatItHeld) {
    std::vector<std::uint64_t, LargePageAllocator<std::uint64_t>> values;
    const std::size_t count = 3 * large_pages::kFrom / sizeof(std::uint64_t);
    for (std::uint64_t i = 0; i < count; ++i) values.push_back(i * 7);
    for (std::uint64_t i = 0; i < count; ++i) ASSERT_EQ(values[i], i * 7);
    values.shrink_to_fit();
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values[9], 63U);
}
