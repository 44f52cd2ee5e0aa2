#include "storage/WrittenFormCsv.h"

#include <cstring>
#include <string>
#include <vector>

#include "storage/DataFile.h"
#include "storage/WrittenFormWalk.h"

namespace {

using data_file_detail::WrittenBlock;

// A part is made a piece at a time, each piece's rows in the file's order
// and then put in the table's order: pieces this small keep their rows in
// the cache until they are put.
constexpr std::size_t kCheckedPiece = std::size_t{1} << 18;

// The most bytes the rows of a part of the file can take: a value at most
// doubles (each byte a double quote), and its quotes, guard and separator
// take fewer bytes than the line end and key before it in the file.
constexpr std::size_t RoomFor(std::size_t partBytes) { return 2 * partBytes + 64; }

// Where the part's pieces start, and where the last one ends: each at a
// block's start, so that each piece is whole blocks.
std::vector<std::size_t> PieceBounds(std::string_view text, std::size_t from, std::size_t to) {
    std::vector<std::size_t> bounds{from};
    for (std::size_t near = from + kCheckedPiece; near < to; near = bounds.back() + kCheckedPiece) {
        const std::size_t start = data_file_detail::BlockStartNear(text.substr(0, to), near);
        if (start == std::string_view::npos) break;
        bounds.push_back(start);
    }
    bounds.push_back(to);
    return bounds;
}

}  // namespace

bool WrittenFormCsv::MakePart(std::string_view text, std::size_t from, std::size_t to, Part& part) {
    const std::vector<std::size_t> bounds = PieceBounds(text, from, to);
    std::string rows;
    csv_detail::QuickRows quick(rows, text);
    std::vector<std::size_t> rowEnds;
    for (std::size_t piece = bounds.size() - 1; piece-- > 0;) {
        quick.Restart();
        rowEnds.clear();
        const bool whole = data_file_detail::WalkWrittenBlocks(
            text.substr(0, bounds[piece + 1]), bounds[piece],
            [&](const WrittenBlock& block, std::size_t) {
                quick.Append(data_file_detail::ViewsOf(text, block));
                rowEnds.push_back(quick.Size());
            });
        if (!whole) return false;
        char* out = part.room.data() + part.used;
        for (std::size_t row = rowEnds.size(); row-- > 0;) {
            const std::size_t start = row > 0 ? rowEnds[row - 1] : 0;
            std::memcpy(out, rows.data() + start, rowEnds[row] - start);
            out += rowEnds[row] - start;
        }
        part.used = static_cast<std::size_t>(out - part.room.data());
        part.rows += static_cast<int>(rowEnds.size());
    }
    return true;
}

bool WrittenFormCsv::Make(std::string_view text) {
    m_parts = {};
    m_rows = 0;
    // The second half's rows come first in the table's order.
    const bool made =
        data_file_detail::WalkInHalves(text, data_file_detail::HalvesSplitNear(text),
                                       [&](int half, std::size_t from, std::size_t to) {
                                           Part& part = m_parts[half == 0 ? 1 : 0];
                                           part.room = LargeBuffer(RoomFor(to - from));
                                           return MakePart(text, from, to, part);
                                       });
    if (!made) {
        m_parts = {};
        return false;
    }
    m_rows = m_parts[0].rows + m_parts[1].rows;
    return true;
}
