// The entries as a CSV file for a spreadsheet: RFC 4180, UTF-8 with a
// byte-order mark, a header row of the table's column titles and one row
// per entry in the table's order (the top row first).
//
// A value a spreadsheet would run as a formula is written with a single
// quote before it, and so is a value that already starts with one, so
// that the import (storage/CsvImport.h) takes exactly that quote off again.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "entries/EntryList.h"
#include "entries/PackedEntry.h"

inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// True when the value would start a formula in a spreadsheet: it starts,
// after any spaces, with "=", "@", a tab or a carriage return, or with "+"
// or "-" without being a plain number ("-50", "+3", "-1,200.50"). A
// telephone number such as "+44 20 7946 0958" is no plain number: a
// spreadsheet reads it as a sum and shows an error, so it is guarded too.
bool StartsLikeFormula(std::string_view value);

// True when the value is written with the guarding quote before it.
bool NeedsFormulaGuard(std::string_view value);

// Appends the value as one field of a row: guarded when it needs it, and
// quoted when it holds a comma, a double quote, a line break, or blanks at
// either end, each double quote doubled.
void AppendCsvField(std::string& out, std::string_view value);

// Writes the file's bytes to sink, which has Write(text), a row at a time.
template <class Sink>
void WriteCsv(const EntryList& entries, Sink& sink);

// The bytes of the whole file.
std::string CsvText(const EntryList& entries);

namespace csv_detail {
// The byte-order mark and the header row.
const std::string& CsvHead();
// The entry's row, appended with its CR LF.
void AppendRow(std::string& out, const FieldViews& entry);

// Whether a value starting with the byte c may be written as it is, when
// it holds nothing to quote: a letter, a digit or a byte of a character
// beyond ASCII never starts a formula or a blank.
[[gnu::always_inline]] constexpr bool StartsPlainly(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c > 127;
}

// Appends rows as AppendRow does, for rows whose values mostly lie in one
// text, such as a data file's bytes: a value there that is written as it
// is (most are) is copied 32 bytes at a time, whatever its length, and
// looked at by the same vector compares. The bytes of out are the same.
class QuickRows {
public:
    // Values inside readable may be read up to its end; any other value is
    // read only within itself.
    QuickRows(std::string& out, std::string_view readable);
    ~QuickRows();  // out keeps the rows' bytes and no more
    QuickRows(const QuickRows&) = delete;
    QuickRows& operator=(const QuickRows&) = delete;

    void Append(const FieldViews& entry);

private:
    // Room for at least bytes more, out growing with zeros as it must.
    char* Room(std::size_t bytes);

    std::string& m_out;
    std::string_view m_readable;
    std::size_t m_used;
    std::string m_field;  // a value quoted or guarded, before it is put
};
}  // namespace csv_detail

namespace csv_detail {
// The head, then the rows fieldsOf(0) to fieldsOf(count - 1), to sink in
// pieces of about a quarter of a megabyte.
template <class FieldsOf, class Sink>
void WriteRows(int count, FieldsOf&& fieldsOf, Sink& sink) {
    sink.Write(CsvHead());
    std::string rows;
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    for (int index = 0; index < count; ++index) {
        AppendRow(rows, fieldsOf(index));
        if (rows.size() >= kPiece) {
            sink.Write(rows);
            rows.clear();
        }
    }
    sink.Write(rows);
}
}  // namespace csv_detail

template <class Sink>
void WriteCsv(const EntryList& entries, Sink& sink) {
    csv_detail::WriteRows(
        entries.Count(), [&entries](int index) { return entries.Fields(index); }, sink);
}

// The same bytes from rows given as views in the table's order (the top row
// first), for an export made without a list.
template <class Sink>
void WriteCsv(std::span<const FieldViews> rows, Sink& sink) {
    csv_detail::WriteRows(
        static_cast<int>(rows.size()),
        [rows](int index) -> const FieldViews& { return rows[static_cast<std::size_t>(index)]; },
        sink);
}

// The same from count rows, fieldsOf(index) giving the views of the row at
// index of the table's order.
template <class FieldsOf, class Sink>
void WriteCsv(int count, FieldsOf&& fieldsOf, Sink& sink) {
    csv_detail::WriteRows(count, std::forward<FieldsOf>(fieldsOf), sink);
}
