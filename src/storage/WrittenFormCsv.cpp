#include "storage/WrittenFormCsv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "afx/QuickBytes.h"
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
// take fewer bytes than the line end and key before it in the file. The
// last value's 32 bytes, copied whole, may reach 32 bytes past its row.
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

namespace {

// Writes each value the walk finds as its field of a row.
class RowWriter {
public:
    explicit RowWriter(char* out) : m_out(out) {}
    char* Out() const { return m_out; }

    [[gnu::always_inline]] void operator()(std::size_t column, std::string_view value,
                                           const QuickBytes* bytes) {
        const char separator = column + 1 < kEntryColumnCount ? ',' : '\r';
#if defined(__SSE2__)
        if (bytes != nullptr) [[likely]] {
            // As it is, when it is empty or starts with a letter or a digit
            // and holds no comma or double quote: it then needs neither
            // quotes nor the formula guard. The 32 bytes are written
            // whatever it is, as that costs less than a branch on it.
            bytes->CopyTo(m_out);
            const std::uint32_t own = (std::uint32_t{1} << value.size()) - 1;
            const auto first = static_cast<unsigned char>(value.data()[0]);
            const unsigned plainStart =
                unsigned{value.empty()} | unsigned{csv_detail::StartsPlainly(first)};
            const std::uint32_t quoted = bytes->Where<',', '"'>() & own;
            const bool plain = plainStart != 0 && quoted == 0;
            if (plain) [[likely]] {
                m_out += value.size();
                *m_out++ = separator;
                return;
            }
        }
#endif
        WriteField(value, separator);
    }
    void EndRow() { *m_out++ = '\n'; }

private:
    [[gnu::noinline]] void WriteField(std::string_view value, char separator) {
        m_field.clear();
        AppendCsvField(m_field, value);
        std::memcpy(m_out, m_field.data(), m_field.size());
        m_out += m_field.size();
        *m_out++ = separator;
    }

    char* m_out;
    std::string m_field;  // a value quoted or guarded, before it is put
};

}  // namespace

bool WrittenFormCsv::MakePart(std::string_view text, std::size_t from, std::size_t to, Part& part) {
    const std::vector<std::size_t> bounds = PieceBounds(text, from, to);
    std::size_t largest = 0;
    for (std::size_t piece = 0; piece + 1 < bounds.size(); ++piece)
        largest = std::max(largest, bounds[piece + 1] - bounds[piece]);
    // A piece's rows are made in the file's order just past where they
    // will stand, and copied back in the table's order: in memory that the
    // part's rows take next, so no other memory is touched for them.
    part.room = LargeBuffer(RoomFor(to - from) + RoomFor(largest));
    std::vector<std::size_t> rowEnds;
    for (std::size_t piece = bounds.size() - 1; piece-- > 0;) {
        char* const out = part.room.data() + part.used;
        char* const made = out + RoomFor(bounds[piece + 1] - bounds[piece]);
        rowEnds.clear();
        RowWriter writer(made);
        const bool whole = data_file_detail::WalkWrittenBlocks(
            text.substr(0, bounds[piece + 1]), bounds[piece], writer,
            [&](const WrittenBlock&, std::size_t) {
                writer.EndRow();
                rowEnds.push_back(static_cast<std::size_t>(writer.Out() - made));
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

bool WrittenFormCsv::Make(std::string_view text) {
    m_parts = {};
    m_rows = 0;
    // The second half's rows come first in the table's order.
    const bool made = data_file_detail::WalkInHalves(
        text, data_file_detail::HalvesSplitNear(text),
        [&](int half, std::size_t from, std::size_t to) {
            return MakePart(text, from, to, m_parts[half == 0 ? 1 : 0]);
        });
    if (!made) {
        m_parts = {};
        return false;
    }
    m_rows = m_parts[0].rows + m_parts[1].rows;
    return true;
}
