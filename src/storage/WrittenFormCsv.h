// The CSV export of a data file exactly as WriteEntries writes it, made in
// the same pass that checks that it is: each value is read once, while the
// check has it in the cache, and no list of the blocks is kept. The rows
// are held whole until the whole file is known to be in that form, and are
// in the table's order, the file's last block first.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "afx/LargeBuffer.h"
#include "storage/CsvExport.h"

class WrittenFormCsv {
public:
    // Makes the rows of text; false, with none kept, when text is in any
    // other form, which is then the line reader's to read.
    bool Make(std::string_view text);
    int Rows() const { return m_rows; }

    // The head and the rows to sink, which has Write(text).
    template <class Sink>
    void WriteTo(Sink& sink) const {
        sink.Write(csv_detail::CsvHead());
        for (const Part& part : m_parts)
            if (part.used > 0) sink.Write(std::string_view(part.room.data(), part.used));
    }

private:
    struct Part {
        LargeBuffer room;
        std::size_t used = 0;
        int rows = 0;
    };
    // The rows of the whole blocks of text[from, to) in the table's order
    // into a room of part's own; false when that part of text is anything
    // else.
    static bool MakePart(std::string_view text, std::size_t from, std::size_t to, Part& part);

    // The second half of a large file, whose rows come first, then the first.
    std::array<Part, 2> m_parts;
    int m_rows = 0;
};
