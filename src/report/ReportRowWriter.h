// A report's row written straight into memory, for rows made while a data
// file is checked: the row template split at its placeholders once, each
// piece of its own text and each value that needs no escape copied 32
// bytes at a time. Its bytes are those ReportPageWriter writes for the
// same row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

private:
    struct Piece {
        std::string text;  // the template's own text, then 32 bytes to read past it
        std::size_t length = 0;
        int column = -1;  // a value's gap, where it is 0 or more
    };
    std::vector<Piece> m_pieces;
    std::size_t m_ownBytes = 0;
    std::size_t m_mostGaps = 0;  // of any one column
    bool m_showsCount = false;
    bool m_crLf;
};
