// A report's row written straight into memory, for rows made while a data
// file is checked: the row template split at its placeholders once, each
// piece of its own text and each value that needs no escape copied 32
// bytes at a time. Its bytes are those ReportPageWriter writes for the
// same row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "afx/QuickBytes.h"
#include "entries/PackedEntry.h"
#include "report/ReportPage.h"

class ReportRowWriter {
public:
    ReportRowWriter(std::string_view rowTemplate, ReportLineEnds lineEnds);

    // Whether a row shows the number of rows ("#COUNT#"), which is known
    // only once every row is made: such rows are not written here.
    bool ShowsCount() const { return m_showsCount; }
    // The most bytes `rows` rows take whose values take valueBytes in all,
    // with 32 to spare after the last; the largest size_t when that
    // overflows.
    std::size_t MostBytes(std::size_t rows, std::size_t valueBytes) const;
    // Writes the row of values at out and returns where it ends. A value
    // that lies inside readable may be read up to 32 bytes on, and as many
    // bytes past the row's end may be written over.
    char* Write(char* out, const FieldViews& values, std::string_view readable) const;

    // Whether each column's value stands in the row at most once, in the
    // columns' order: the row may then be written a value at a time, as
    // the values are found, with WriteUpTo and WriteRest.
    bool TakesValuesInOrder() const { return m_inOrder; }
    // The row from where the last value ended up to the end of the value
    // of column, when the row shows it; bytes, when not null, are the 32
    // bytes read at the value's start.
    [[gnu::always_inline]] char* WriteUpTo(char* out, std::size_t column, std::string_view value,
                                           const QuickBytes* bytes,
                                           std::string_view readable) const {
        if (m_leadOf[column] == kNotShown) return out;
        out = WriteText(out, m_leadOf[column]);
#if defined(__SSE2__)
        if (bytes != nullptr) {
            const std::uint32_t own = (std::uint32_t{1} << value.size()) - 1;
            if ((bytes->Where<'&', '<', '>', '"', '\'', '\n'>() & own) == 0) {
                bytes->CopyTo(out);
                return out + value.size();
            }
        }
#endif
        return WriteValue(out, value, readable);
    }
    // The row after its last value.
    char* WriteRest(char* out) const { return WriteText(out, m_rest); }

private:
    struct Piece {
        std::string text;  // the template's own text, then 32 bytes to read past it
        std::size_t length = 0;
        int column = -1;  // a value's gap, where it is 0 or more
    };
    // The piece at index, a text of the template, when there is one.
    [[gnu::always_inline]] char* WriteText(char* out, int index) const {
        if (index < 0) return out;
        const Piece& piece = m_pieces[static_cast<std::size_t>(index)];
#if defined(__SSE2__)
        if (piece.length <= QuickBytes::kSize) {
            QuickBytes(piece.text.data()).CopyTo(out);
            return out + piece.length;
        }
#endif
        std::memcpy(out, piece.text.data(), piece.length);
        return out + piece.length;
    }
    char* WriteValue(char* out, std::string_view value, std::string_view readable) const;

    static constexpr int kNoText = -1;
    static constexpr int kNotShown = -2;

    std::vector<Piece> m_pieces;
    // Values in the columns' order: the text piece before each column's
    // value (kNoText when none, kNotShown when the row does not show it),
    // and the one after the last value.
    bool m_inOrder = true;
    std::array<int, kEntryColumnCount> m_leadOf{};
    int m_rest = kNoText;
    std::size_t m_ownBytes = 0;
    std::size_t m_mostGaps = 0;  // of any one column
    bool m_showsCount = false;
    bool m_crLf;
};
