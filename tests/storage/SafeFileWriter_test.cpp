// A replaced file holds every byte written, in order, however the writes
// fall across the writer's buffer and the pieces it sends on to the disk
// while it writes; an existing file stays as it was until Commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "storage/SafeFile.h"

namespace {

// Bytes that differ from one position to the next, so that a byte lost,
// repeated or moved shows.
std::string Numbered(std::size_t size, std::uint32_t seed) {
    std::string text(size, '\0');
    std::uint32_t x = seed;
    for (char& c : text) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return text;
}

TEST(SafeFileWriterTest, WritesAcrossBufferAndPieceEndsKeepEveryByte) {
    ScopedWorkDir workDir;
    WriteBytes("out.htm", "the old report");
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // Small writes that fill the buffer unevenly, writes just short of and
    // just past a megabyte, and long ones that span several pieces from an
    // uneven start.
    const std::vector<std::size_t> sizes = {
        3, kMiB - 1, 5, kMiB + 1, 7, kMiB, 2, 5 * kMiB / 2, 4096, kMiB / 4 * 3, 4 * kMiB + 17, 1};
    std::string expected;
    SafeFileWriter file("out.htm");
    ASSERT_TRUE(file.IsOpen());
    std::uint32_t seed = 1;
    for (const std::size_t size : sizes) {
        const std::string text = Numbered(size, seed++);
        file.Write(text);
        expected += text;
    }
    EXPECT_EQ(ReadBytes("out.htm"), "the old report");
    ASSERT_TRUE(file.Commit());
    const std::string written = ReadBytes("out.htm");
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the bytes written differ from those given";
}

}  // namespace
