// Rows made of a data file exactly as WriteEntries writes it, in the same
// pass that checks that it is (WrittenFormWalk.h): each value is read once,
// while the check has it in the cache, and no list of the blocks is kept.
//
// Each half of a large file is made on a thread of its own, a piece of a
// quarter megabyte at a time from its last piece to its first; a piece's
// rows are made in the file's order and then put in the table's order,
// the file's last block first. The rows are held whole until the whole
// file is known to be in that form: a file in any other form is the line
// reader's, and nothing made of it is used.
//
// What a row is, is the RowMaker's, a copy of which makes each half:
//   RoomFor(bytes)     the most bytes the rows of that many bytes of the
//                      file take, with 32 to spare after the last;
//   Start(out), Out()  where the next row goes, and where the last ended;
//   (column, value, bytes)
//                      a value the walk found (see WalkWrittenBlocks);
//   EndRow(text, block)
//                      all the block's values are found.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "afx/LargeBuffer.h"
#include "storage/WrittenFormWalk.h"

namespace data_file_detail {
// Where the pieces of text[from, to) start, and where the last one ends:
// each at a block's start about a quarter megabyte after the one before.
std::vector<std::size_t> PieceBounds(std::string_view text, std::size_t from, std::size_t to);
}  // namespace data_file_detail

template <class RowMaker>
class WrittenFormRows {
public:
    // Makes the rows of text, each half with a copy of maker; false, with
    // none kept, when text is in any other form.
    bool Make(std::string_view text, const RowMaker& maker);
    int Rows() const { return m_parts[0].rows + m_parts[1].rows; }
    // The makers that made the rows, as they were left.
    std::array<const RowMaker*, 2> Makers() const { return {&m_parts[0].maker, &m_parts[1].maker}; }

    // The rows, in the table's order, to write(text).
    template <class Write>
    void WriteTo(Write&& write) const {
        for (const Part& part : m_parts)
            if (part.used > 0) write(std::string_view(part.room.data(), part.used));
    }

private:
    struct Part {
        RowMaker maker;
        LargeBuffer room;
        std::size_t used = 0;
        int rows = 0;
    };
    // The rows of the whole blocks of text[from, to) in the table's order
    // into the part's own room; false when that part of text is anything
    // else.
    static bool MakePart(std::string_view text, std::size_t from, std::size_t to, Part& part);

    // The second half of a large file, whose rows come first, then the first.
    std::array<Part, 2> m_parts;
};

template <class RowMaker>
bool WrittenFormRows<RowMaker>::MakePart(std::string_view text, std::size_t from, std::size_t to,
                                         Part& part) {
    const std::vector<std::size_t> bounds = data_file_detail::PieceBounds(text, from, to);
    std::size_t largest = 0;
    for (std::size_t piece = 0; piece + 1 < bounds.size(); ++piece)
        largest = std::max(largest, bounds[piece + 1] - bounds[piece]);
    // A piece's rows are made in the file's order in memory of their own,
    // used again for each piece, and then put in the table's order. It is
    // taken in small pages and never cleared, so that only what the rows
    // of a piece take is touched, not what the most they could take is.
    part.room = LargeBuffer(part.maker.RoomFor(to - from));
    const auto madeRoom = std::make_unique_for_overwrite<char[]>(part.maker.RoomFor(largest));
    char* const made = madeRoom.get();
    std::vector<std::size_t> rowEnds;
    for (std::size_t piece = bounds.size() - 1; piece-- > 0;) {
        char* const out = part.room.data() + part.used;
        rowEnds.clear();
        part.maker.Start(made);
        const std::string_view pieceText = text.substr(0, bounds[piece + 1]);
        const bool whole = data_file_detail::WalkWrittenBlocks(
            pieceText, bounds[piece], part.maker,
            [&](const data_file_detail::WrittenBlock& block, std::size_t) {
                part.maker.EndRow(pieceText, block);
                rowEnds.push_back(static_cast<std::size_t>(part.maker.Out() - made));
            });
        if (!whole) return false;
        char* put = out;
        for (std::size_t row = rowEnds.size(); row-- > 0;) {
            const std::size_t start = row > 0 ? rowEnds[row - 1] : 0;
            std::memcpy(put, made + start, rowEnds[row] - start);
            put += rowEnds[row] - start;
        }
        part.used += static_cast<std::size_t>(put - out);
        part.rows += static_cast<int>(rowEnds.size());
    }
    return true;
}

template <class RowMaker>
bool WrittenFormRows<RowMaker>::Make(std::string_view text, const RowMaker& maker) {
    m_parts = {Part{maker, {}, 0, 0}, Part{maker, {}, 0, 0}};
    // The second half's rows come first in the table's order.
    const bool made = data_file_detail::WalkInHalves(
        text, data_file_detail::HalvesSplitNear(text),
        [&](int half, std::size_t from, std::size_t to) {
            return MakePart(text, from, to, m_parts[half == 0 ? 1 : 0]);
        });
    if (!made) m_parts = {Part{maker, {}, 0, 0}, Part{maker, {}, 0, 0}};
    return made;
}
