#include "report/ReportRowWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "afx/QuickBytes.h"
#include "report/TemplateText.h"

namespace {

// The most bytes one byte of a value takes escaped ("&quot;").
constexpr std::size_t kMostEscapedBytes = 6;

}  // namespace

ReportRowWriter::ReportRowWriter(std::string_view rowTemplate, ReportLineEnds lineEnds)
    : m_crLf(lineEnds == ReportLineEnds::CrLf) {
    std::array<std::size_t, kEntryColumnCount> gaps{};
    ReportRowTemplate(rowTemplate, lineEnds).ForEachPiece([&](std::string_view text, int slot) {
        if (slot == kReportCountSlot) {
            m_showsCount = true;
        } else if (slot >= 0) {
            m_pieces.push_back({std::string(), 0, slot});
            ++gaps[static_cast<std::size_t>(slot)];
        } else if (!text.empty()) {
            std::string padded(text);
            padded.resize(text.size() + QuickBytes::kSize);
            m_pieces.push_back({std::move(padded), text.size(), -1});
            m_ownBytes += text.size();
        }
    });
    m_mostGaps = *std::max_element(gaps.begin(), gaps.end());
}

std::size_t ReportRowWriter::MostBytes(std::size_t rows, std::size_t valueBytes) const {
    std::size_t own = 0;
    std::size_t escaped = 0;
    std::size_t most = 0;
    if (__builtin_mul_overflow(rows, m_ownBytes, &own) ||
        __builtin_mul_overflow(valueBytes, m_mostGaps * kMostEscapedBytes, &escaped) ||
        __builtin_add_overflow(own, escaped, &most) ||
        __builtin_add_overflow(most, QuickBytes::kSize, &most))
        return std::numeric_limits<std::size_t>::max();
    return most;
}

char* ReportRowWriter::Write(char* out, const FieldViews& values, std::string_view readable) const {
    for (const Piece& piece : m_pieces) {
        if (piece.column < 0) {
#if defined(__SSE2__)
            if (piece.length <= QuickBytes::kSize) {
                QuickBytes(piece.text.data()).CopyTo(out);
                out += piece.length;
                continue;
            }
#endif
            std::memcpy(out, piece.text.data(), piece.length);
            out += piece.length;
            continue;
        }
        const std::string_view value = values[static_cast<std::size_t>(piece.column)];
#if defined(__SSE2__)
        if (QuickBytes::Fits(value, readable)) {
            const QuickBytes bytes(value);
            if (!bytes.HoldsAny<'&', '<', '>', '"', '\'', '\n'>()) {
                bytes.CopyTo(out);
                out += value.size();
                continue;
            }
        }
#endif
        out = WriteHtmlEscaped(out, value, m_crLf);
    }
    return out;
}
