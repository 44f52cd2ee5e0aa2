// The report's rows of a data file exactly as WriteEntries writes it, made
// as the file is checked (storage/WrittenFormRows.h), with the total of
// their costs: the command line's report of a large list then reads each
// value once, while the check has it in the cache.
#pragma once

#include <cstddef>
#include <string_view>

#include "entries/CostTotal.h"
#include "entries/EntryColumn.h"
#include "report/ReportPage.h"
#include "report/ReportRowWriter.h"
#include "storage/WrittenFormRows.h"

namespace report_detail {
// Writes each block the walk finds as the report's row, and adds its cost.
class ReportRowMaker {
public:
    ReportRowMaker() = default;
    ReportRowMaker(const ReportRowWriter& writer, std::string_view text)
        : m_writer(&writer), m_text(text) {}
    std::size_t RoomFor(std::size_t bytes) const;
    void Start(char* out) { m_out = out; }
    char* Out() const { return m_out; }
    // A row whose values stand in the columns' order is written as they
    // are found, while the walk has their bytes; any other row at its end.
    [[gnu::always_inline]] void operator()(std::size_t column, std::string_view value,
                                           const QuickBytes* bytes) {
        if (!m_writer->TakesValuesInOrder()) return;
        if (column == kCostColumn) m_total.Add(value);
        m_out = m_writer->WriteUpTo(m_out, column, value, bytes, m_text);
    }
    void EndRow(std::string_view text, const data_file_detail::WrittenBlock& block);
    const CostTotal& Total() const { return m_total; }

private:
    static constexpr auto kCostColumn = static_cast<std::size_t>(ColumnIndex(EntryColumn::Cost));

    const ReportRowWriter* m_writer = nullptr;
    std::string_view m_text;  // the whole file, which values may be read up to the end of
    char* m_out = nullptr;
    CostTotal m_total;
};
}  // namespace report_detail

class WrittenFormReport {
public:
    // For rows of rowTemplate, with line feeds made CR LF as report.htm has
    // them.
    explicit WrittenFormReport(std::string_view rowTemplate);

    // Makes the rows of text: how many, or 0, with none kept, when text is
    // in any other form, or its rows show their number or could take more
    // than a page may, which the page writer then makes from the rows read.
    int Make(std::string_view text);
    int Rows() const { return m_rows.Rows(); }
    CostTotal Total() const;
    // Hands the page writer the rows made, in place of making them.
    RowsRunner MadeRows() const;
    // Lets the rows made go.
    void Release() { m_rows = {}; }

private:
    ReportRowWriter m_writer;
    WrittenFormRows<report_detail::ReportRowMaker> m_rows;
};
