/*
 * Makes the report's rows while a data file in its written form is walked, then hands them to the
 * page writer. Each ReportRowMaker writes rows through the shared ReportRowWriter into the room
 * that RoomFor asks for, adding each cost to its own total. Total sums the makers' totals, and
 * MadeRows replays the rows already made.
 */
#include "ui/WrittenFormReport.h"

#include <functional>

#include "entries/EntryFields.h"

namespace report_detail {

std::size_t ReportRowMaker::RoomFor(std::size_t bytes) const {
    return m_writer->MostBytes(bytes / data_file_detail::kLeastBlockBytes + 1, bytes);
}

void ReportRowMaker::EndRow(std::string_view text, const data_file_detail::WrittenBlock& block) {
    // Rows taken in order were written value by value in operator(), so only their rest is added
    // here.
    if (m_writer->TakesValuesInOrder()) {
        m_out = m_writer->WriteRest(m_out);
        return;
    }
    const FieldViews values = data_file_detail::ViewsOf(text, block);
    m_total.Add(values[kCostColumn]);
    // Only in this branch is the cost added here; rows taken in order have their cost added as the
    // values are found.
    m_out = m_writer->Write(m_out, values, m_text);
}

}  // namespace report_detail

WrittenFormReport::WrittenFormReport(std::string_view rowTemplate)
    : m_writer(rowTemplate, ReportLineEnds::CrLf) {}

int WrittenFormReport::Make(std::string_view text) {
    // Rows that could take more than a page may are left to the page
    // writer, which finds whether they do.
    const std::size_t rowsAtMost = text.size() / data_file_detail::kLeastBlockBytes + 1;
    if (m_writer.ShowsCount() || m_writer.MostBytes(rowsAtMost, text.size()) > kReportLimit)
        return 0;
    return m_rows.Make(text, report_detail::ReportRowMaker(m_writer, text)) ? m_rows.Rows() : 0;
}

CostTotal WrittenFormReport::Total() const {
    CostTotal total;
    for (const report_detail::ReportRowMaker* maker : m_rows.Makers()) total.Add(maker->Total());
    return total;
}

RowsRunner WrittenFormReport::MadeRows() const {
    return [this](int, int, const RowsMaker&, const std::function<void(std::string_view)>& write) {
        m_rows.WriteTo(write);
    };
}
