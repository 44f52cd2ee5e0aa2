#include "storage/CsvExport.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "afx/QuickBytes.h"
#include "entries/EntryFields.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, then digits, with single "," or "." between groups of
// digits: what a spreadsheet takes for a number, never for a formula.
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i])) continue;
        if ((text[i] != ',' && text[i] != '.') || !IsDigit(text[i + 1])) return false;
    }
    return true;
}

constexpr bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A comma, a double quote, a CR or an LF anywhere in text. Eight bytes at a
// time (sixteen with SSE2), the last eight overlapping the ones before, so
// that only a text of fewer than eight bytes is looked at byte by byte: a
// byte equal to one of the four is a zero byte of the word XORed with it,
// which the borrow of a subtraction finds.
bool HoldsQuotedByte(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    auto hasZeroByte = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
    auto holds = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        return hasZeroByte(word ^ (kOnes * ',')) || hasZeroByte(word ^ (kOnes * '"')) ||
               hasZeroByte(word ^ (kOnes * '\r')) || hasZeroByte(word ^ (kOnes * '\n'));
    };
    const std::size_t n = text.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor can, the last sixteen
    // overlapping as the words do.
    if (n >= 16) {
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        auto holds16 = [&](std::size_t at) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i found = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
            return _mm_movemask_epi8(found) != 0;
        };
        for (std::size_t i = 0; i + 16 < n; i += 16)
            if (holds16(i)) return true;
        return holds16(n - 16);
    }
#endif
    if (n < 8) {
        for (const char c : text)
            if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
        return false;
    }
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (holds(i)) return true;
    return holds(n - 8);
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// guarded: the guard's quote stands before the value, so its leading
// blanks are inner ones.
bool NeedsQuotes(std::string_view value, bool guarded) {
    if (value.empty()) return false;
    if ((!guarded && IsBlank(value.front())) || IsBlank(value.back())) return true;
    return HoldsQuotedByte(value);
}

}  // namespace

bool StartsLikeFormula(std::string_view value) {
    // A spreadsheet may trim leading spaces before it looks at the first
    // character.
    const std::size_t first = value.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view text = value.substr(first);
    switch (text.front()) {
        case '=':
        case '@':
        case '\t':
        case '\r': return true;
        case '+':
        case '-': return !IsPlainNumber(text);
        default: return false;
    }
}

bool NeedsFormulaGuard(std::string_view value) {
    return value.starts_with('\'') || StartsLikeFormula(value);
}

void AppendCsvField(std::string& out, std::string_view value) {
    // Most values start with a letter or a digit, which never starts a
    // formula, and need no quotes: they are written as they are.
    if (value.empty() || (IsLetterOrDigit(value.front()) && !NeedsQuotes(value, false))) {
        out.append(value);
        return;
    }
    const bool guard = NeedsFormulaGuard(value);
    const bool quote = NeedsQuotes(value, guard);
    if (quote) out += '"';
    if (guard) out += '\'';
    if (quote) {
        for (std::size_t from = 0;;) {
            const std::size_t at = value.find('"', from);
            out.append(value.substr(from, at - from));
            if (at == std::string_view::npos) break;
            out += "\"\"";
            from = at + 1;
        }
        out += '"';
    } else {
        out.append(value);
    }
}

namespace csv_detail {

const std::string& CsvHead() {
    static const std::string head = [] {
        std::string text(kCsvByteOrderMark);
        for (const EntryField& field : kEntryFields) {
            if (field.column != EntryColumn::Item) text += ',';
            AppendCsvField(text, field.title);
        }
        text.append(kRowEnd);
        return text;
    }();
    return head;
}

void AppendRow(std::string& out, const FieldViews& entry) {
    for (std::size_t column = 0; column < entry.size(); ++column) {
        if (column != 0) out += ',';
        AppendCsvField(out, entry[column]);
    }
    out.append(kRowEnd);
}

namespace {

// A quick copy writes 32 bytes, those past the value overwritten by what
// comes after it: there is always room for them in the rows' text, and for
// a row's separators.
constexpr std::size_t kSlack = QuickBytes::kSize + kEntryColumnCount + kRowEnd.size();

}  // namespace

QuickRows::QuickRows(std::string& out, std::string_view readable)
    : m_out(out), m_readable(readable), m_used(out.size()) {}

QuickRows::~QuickRows() { m_out.resize(m_used); }

char* QuickRows::Room(std::size_t bytes) {
    if (m_out.size() - m_used < bytes)
        m_out.resize(std::max({m_out.size() * 2, m_used + bytes, std::size_t{1} << 16}));
    return m_out.data() + m_used;
}

void QuickRows::Append(const FieldViews& entry) {
    // The most a row of plain values takes: its values, commas and CR LF.
    std::size_t most = kSlack;
    for (const std::string_view value : entry) most += value.size();
    char* at = Room(most);
    for (std::size_t column = 0; column < entry.size(); ++column) {
        const std::string_view value = entry[column];
        if (value.empty()) {
            *at++ = column + 1 < entry.size() ? ',' : '\r';
            continue;
        }
        // A value of up to 32 bytes that lies far enough inside the text is
        // written as it is when it holds no byte to quote, starts with a
        // letter or a digit, and ends in no blank: it then needs neither
        // quotes nor the formula guard.
        if (QuickBytes::Fits(value, m_readable) &&
            StartsPlainly(static_cast<unsigned char>(value.front())) && !IsBlank(value.back())) {
            const QuickBytes bytes(value);
            if (!bytes.HoldsAny<',', '"', '\r', '\n'>()) {
                bytes.CopyTo(at);
                at += value.size();
                *at++ = column + 1 < entry.size() ? ',' : '\r';
                continue;
            }
        }
        m_field.clear();
        AppendCsvField(m_field, value);
        m_used = static_cast<std::size_t>(at - m_out.data());
        // What is left of the row may still be plain: room for it as well.
        at = Room(m_field.size() + most);
        std::memcpy(at, m_field.data(), m_field.size());
        at += m_field.size();
        *at++ = column + 1 < entry.size() ? ',' : '\r';
    }
    *at++ = '\n';
    m_used = static_cast<std::size_t>(at - m_out.data());
}

}  // namespace csv_detail

std::string CsvText(const EntryList& entries) {
    struct Text {
        std::string bytes;
        void Write(std::string_view text) { bytes.append(text); }
    } text;
    WriteCsv(entries, text);
    return std::move(text.bytes);
}
