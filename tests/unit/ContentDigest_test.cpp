// The digest that tells a file rewritten in place from the one loaded: the
// same bytes give the same digest however they come in pieces, and a
// change of any one byte, or of the length, gives another.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "storage/FileKeeping.h"

namespace {

std::uint64_t DigestInPieces(const std::string& bytes, std::size_t pieceSize) {
    ContentDigest digest;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        digest.Add(std::string_view(bytes).substr(at, pieceSize));
    return digest.Value();
}

// Bytes of every value, in no simple order.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(ContentDigestTest, SameBytesGiveTheSameDigestInAnyPieces) {
    for (const std::size_t size : {0u, 1u, 31u, 32u, 33u, 309u, 1000u}) {
        SCOPED_TRACE(size);
        const std::string bytes = Bytes(size);
        const std::uint64_t whole = DigestInPieces(bytes, size + 1);
        for (const std::size_t piece : {1u, 3u, 7u, 8u, 31u, 32u, 33u, 100u})
            EXPECT_EQ(DigestInPieces(bytes, piece), whole) << "pieces of " << piece;
    }
}

// Every byte counts, each bit of it, in a stripe, in a word after the last
// stripe and in the last word, filled up with zeros; so does the length.
TEST(ContentDigestTest, ChangingAnyByteOrTheLengthChangesTheDigest) {
    for (const std::size_t size : {1u, 8u, 45u, 309u}) {
        const std::string bytes = Bytes(size);
        std::set<std::uint64_t> digests{DigestInPieces(bytes, size)};
        for (std::size_t at = 0; at < size; ++at)
            for (const int bit : {0, 7}) {
                std::string changed = bytes;
                changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
                EXPECT_TRUE(digests.insert(DigestInPieces(changed, size)).second)
                    << "byte " << at << ", bit " << bit << " of " << size;
            }
        EXPECT_TRUE(digests.insert(DigestInPieces(bytes + '\0', size + 1)).second)
            << "a zero byte added to " << size;
    }
    EXPECT_NE(DigestInPieces("", 1), DigestInPieces(std::string(1, '\0'), 1));
}

TEST(ContentDigestTest, SameWordsInAnotherOrderGiveAnotherDigest) {
    const std::string a(32, 'a');
    const std::string b(32, 'b');
    EXPECT_NE(DigestInPieces(a + b, 64), DigestInPieces(b + a, 64));
    EXPECT_NE(DigestInPieces("abcdefghABCDEFGH", 16), DigestInPieces("ABCDEFGHabcdefgh", 16));
}

TEST(ContentDigestTest, DigestOfAFileIsThatOfItsBytes) {
    ScopedWorkDir workDir;
    const std::string bytes = Bytes(1 << 20);
    WriteBytes("hv.dat", bytes);
    EXPECT_EQ(DigestOfFile("hv.dat"), DigestInPieces(bytes, 4096));
    EXPECT_EQ(DigestOfFile("missing.dat"), std::nullopt);
}

}  // namespace
