/*
 * Splits the row template once into pieces, either the template's own text or a column's gap, and
 * keeps for each column the text piece that leads its value, so a row can be written whole by
 * Write or a value at a time by WriteUpTo and WriteRest. Each text piece is padded with
 * QuickBytes::kSize bytes, so a short one is copied in a single 32-byte store. MostBytes bounds
 * the room a run of rows needs before anything is written. A value is copied in one store when it
 * has no byte to escape, and goes through WriteHtmlEscaped otherwise.
 */
#include "report/ReportRowWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "report/TemplateText.h"

ReportRowWriter::ReportRowWriter(std::string_view rowTemplate, ReportLineEnds lineEnds)
    : m_crLf(lineEnds == ReportLineEnds::CrLf) {
    std::array<std::size_t, kEntryColumnCount> gaps{};
    ReportRowTemplate(rowTemplate, lineEnds).ForEachPiece([&](std::string_view text, int slot) {
        if (slot == kReportCountSlot) {
            m_showsCount = true;
        } else if (slot >= 0) {
            // A gap keeps no text; the count of gaps per column feeds m_mostGaps.
            m_pieces.push_back({std::string(), 0, slot});
            ++gaps[static_cast<std::size_t>(slot)];
        } else if (!text.empty()) {
            // The padding lets WriteText read a full 32 bytes from a piece of up to 32 bytes
            // without leaving the string.
            std::string padded(text);
            padded.resize(text.size() + QuickBytes::kSize);
            m_pieces.push_back({std::move(padded), text.size(), -1});
            m_ownBytes += text.size();
        }
    });
    // Every byte of a value may be escaped once in each of its column's gaps: a column shown twice
    // with a 10-byte value can take 10 * 2 * 6 = 120 bytes.
    m_mostGaps = *std::max_element(gaps.begin(), gaps.end());
    m_leadOf.fill(kNotShown);
    int text = kNoText;
    int lastColumn = -1;
    // For pieces text, column 0, text, column 2, text, this gives m_leadOf[0] = 0, m_leadOf[2] = 2
    // and m_rest = 4.
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].column < 0) {
            text = static_cast<int>(i);
            continue;
        }
        // A column seen again, or after a later one, cannot be written as its value is found.
        if (m_pieces[i].column <= lastColumn) m_inOrder = false;
        lastColumn = m_pieces[i].column;
        m_leadOf[static_cast<std::size_t>(lastColumn)] = text;
        text = kNoText;
    }
    m_rest = text;
    // A count's gap left out of the pieces would leave two texts side by
    // side, of which only the second would lead the next value.
    if (m_showsCount) m_inOrder = false;
}

std::size_t ReportRowWriter::MostBytes(std::size_t rows, std::size_t valueBytes) const {
    std::size_t own = 0;
    std::size_t escaped = 0;
    std::size_t most = 0;
    // Any overflow returns the largest size_t.
    if (__builtin_mul_overflow(rows, m_ownBytes, &own) ||
        __builtin_mul_overflow(valueBytes, m_mostGaps * kMostHtmlEscapedBytes, &escaped) ||
        __builtin_add_overflow(own, escaped, &most) ||
        __builtin_add_overflow(most, QuickBytes::kSize, &most))
        return std::numeric_limits<std::size_t>::max();
    return most;
}

char* ReportRowWriter::Write(char* out, const FieldViews& values, std::string_view readable) const {
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const int column = m_pieces[i].column;
        out = column < 0 ? WriteText(out, static_cast<int>(i))
                         : WriteValue(out, values[static_cast<std::size_t>(column)], readable);
    }
    return out;
}

char* ReportRowWriter::WriteValue(char* out, std::string_view value,
                                  std::string_view readable) const {
#if defined(__SSE2__)
    // A line feed is looked for even without CR LF: such a value takes the byte-by-byte path,
    // which writes the same bytes.
    if (QuickBytes::Fits(value, readable)) {
        const QuickBytes bytes(value);
        if (!bytes.HoldsAny<'&', '<', '>', '"', '\'', '\n'>()) {
            bytes.CopyTo(out);
            return out + value.size();
        }
    }
#endif
    return WriteHtmlEscaped(out, value, m_crLf);
}
