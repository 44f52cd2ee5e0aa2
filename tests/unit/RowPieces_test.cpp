// Rows made on two threads and handed on in pieces: the pieces put together
// are the rows made one after the other, whatever the count and the piece,
// and a failure on either thread comes out of the call without a hang.
#include "ui/RowPieces.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Rows of different lengths, so that a piece out of its place shows.
void MakeRowsOf(int from, int to, std::string& out) {
    for (int row = from; row < to; ++row)
        out +=
            "<" + std::to_string(row) + std::string(static_cast<std::size_t>(row % 5), '.') + ">";
}

std::string AllRows(int count) {
    std::string text;
    MakeRowsOf(0, count, text);
    return text;
}

TEST(RowPiecesTest, ThePiecesInTheirOrderAreTheRowsMadeOneAfterTheOther) {
    for (const bool twoThreads : {false, true}) {
        for (const int count : {0, 1, 2, 3, 4, 5, 17, 1000}) {
            for (const int rowsPerPiece : {1, 2, 3, 7, 1000, 5000}) {
                SCOPED_TRACE(std::to_string(count) + " rows, " + std::to_string(rowsPerPiece) +
                             " a piece" + (twoThreads ? ", two threads" : ""));
                std::string joined;
                std::vector<std::size_t> sizes;
                WriteRowsInPieces(
                    count, rowsPerPiece, MakeRowsOf,
                    [&](std::string_view piece) {
                        joined += piece;
                        sizes.push_back(piece.size());
                    },
                    twoThreads);
                EXPECT_EQ(joined, AllRows(count));
                EXPECT_EQ(sizes.size(),
                          static_cast<std::size_t>((count + rowsPerPiece - 1) / rowsPerPiece));
            }
        }
    }
}

TEST(RowPiecesTest, AFailureOnEitherThreadComesOutOfTheCall) {
    // Rows 5 to 9 are the second thread's piece, rows 10 to 14 this one's.
    for (const int failingRow : {7, 12}) {
        SCOPED_TRACE("row " + std::to_string(failingRow));
        const MakeRows failing = [failingRow](int from, int to, std::string& out) {
            if (from <= failingRow && failingRow < to) throw std::runtime_error("no room");
            MakeRowsOf(from, to, out);
        };
        std::string joined;
        EXPECT_THROW(WriteRowsInPieces(
                         100, 5, failing, [&](std::string_view piece) { joined += piece; }, true),
                     std::runtime_error);
        // What came before the failing piece was handed on in order.
        EXPECT_EQ(joined, AllRows(failingRow / 5 * 5));
    }
    const WritePiece failingWrite = [](std::string_view) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(WriteRowsInPieces(100, 5, MakeRowsOf, failingWrite, true), std::runtime_error);
}

TEST(RowPiecesTest, RowsPerPieceFillsAPieceWithAtLeastOneRow) {
    EXPECT_EQ(RowsPerPiece(1000, 10), 100);
    EXPECT_EQ(RowsPerPiece(1000, 0), 1000);
    EXPECT_EQ(RowsPerPiece(1000, 5000), 1);
    EXPECT_EQ(RowsPerPiece(std::size_t{1} << 40, 1), std::numeric_limits<int>::max());
}

}  // namespace
