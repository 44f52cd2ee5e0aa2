// The CSV export of a data file exactly as WriteEntries writes it, made in
// the same pass that checks that it is (WrittenFormRows.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "afx/QuickBytes.h"
#include "entries/PackedEntry.h"
#include "storage/CsvExport.h"
#include "storage/WrittenFormRows.h"

namespace csv_detail {
// Writes each value the walk finds as its field of a row.
class CsvRowMaker {
public:
    // The most bytes the rows of a part of the file can take: a value at
    // most doubles (each byte a double quote), and its quotes, guard and
    // separator take fewer bytes than the line end and key before it in
    // the file. The last value's 32 bytes, copied whole, may reach 32
    // bytes past its row.
    static std::size_t RoomFor(std::size_t bytes) { return 2 * bytes + 64; }
    void Start(char* out) { m_out = out; }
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
            const unsigned plainStart = unsigned{value.empty()} | unsigned{StartsPlainly(first)};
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
    void EndRow(std::string_view, const data_file_detail::WrittenBlock&) { *m_out++ = '\n'; }

private:
    void WriteField(std::string_view value, char separator);

    char* m_out = nullptr;
    std::string m_field;  // a value quoted or guarded, before it is put
};
}  // namespace csv_detail

class WrittenFormCsv {
public:
    // Makes the rows of text; false, with none kept, when text is in any
    // other form, which is then the line reader's to read.
    bool Make(std::string_view text) { return m_rows.Make(text, csv_detail::CsvRowMaker()); }
    int Rows() const { return m_rows.Rows(); }
    // Lets the rows made go.
    void Release() { m_rows = {}; }

    // The head and the rows to sink, which has Write(text).
    template <class Sink>
    void WriteTo(Sink& sink) const {
        sink.Write(csv_detail::CsvHead());
        m_rows.WriteTo([&sink](std::string_view rows) { sink.Write(rows); });
    }

private:
    WrittenFormRows<csv_detail::CsvRowMaker> m_rows;
};
