// The HTML report of the entries, from the user's templates: the page
// ("#DATA#", "#COUNT#", "#TOTAL#", "#PRICED#") and the row (the fields'
// placeholders and "#COUNT#"), with a footer row after the rows.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "entries/CostTotal.h"
#include "entries/EntryList.h"
#include "entries/PackedEntry.h"
#include "report/TemplateText.h"

// A report beyond this size is not built: no browser shows it, and the
// memory it would take could end the program.
inline constexpr std::size_t kReportLimit = std::size_t{1} << 30;

// The rows of a report in the table's order (the top row first): how many
// and each one's texts. valueBytesAtMost, when known, is at least the
// bytes of all their texts together, so that a page that surely fits
// needs no walk over the rows to know it.
struct ReportRows {
    int count = 0;
    std::function<FieldViews(int row)> fieldsAt;
    std::optional<std::size_t> valueBytesAtMost;
    // A text most values lie in, such as a data file's bytes: a value there
    // may be read up to its end, 32 bytes at a time.
    std::string_view readable;
};
ReportRows RowsOf(const EntryList& entries);
ReportRows RowsOf(std::span<const FieldViews> rows);

// Makes the rows from 0 to count - 1 in pieces of about rowsPerPiece rows
// and hands them to write in order: makeRows(from, to, out) appends the
// text of the rows from to to - 1. A caller may make them on more than one
// thread, since makeRows only reads.
using RowsMaker = std::function<void(int from, int to, std::string& out)>;
using RowsRunner = std::function<void(int count, int rowsPerPiece, const RowsMaker& makeRows,
                                      const std::function<void(std::string_view)>& write)>;

// How the page's lines end: as the templates have them (line feeds), or
// each line feed made CR LF as report.htm is written.
enum class ReportLineEnds { AsTemplates, CrLf };

// The gap of "#COUNT#" in a template as the page fills it.
inline constexpr int kReportCountSlot = 101;

// The row template as the page fills it: its line feeds made CR LF or not,
// and split at the fields' placeholders, each gap numbered by its column,
// and at "#COUNT#" (kReportCountSlot).
TemplateText ReportRowTemplate(std::string_view rowText, ReportLineEnds lineEnds);

// The page made and handed on in pieces as it is made, so that it is
// never held whole: a page of a million rows costs the memory of a piece.
class ReportPageWriter {
public:
    static constexpr std::size_t kPiece = std::size_t{1} << 18;

    ReportPageWriter(ReportRows rows, const CostTotal& total, std::string_view pageTemplate,
                     std::string_view rowTemplate);

    // Whether the page, with line feeds as the templates have them, takes
    // at most limit bytes. Found before anything is written, so that a
    // page too large is refused whole.
    bool FitsIn(std::size_t limit = kReportLimit) const;

    int RowCount() const { return m_rows.count; }
    // At least the bytes of the rows' values, or 0 when that is not known.
    std::size_t ValueBytesAtMost() const { return m_rows.valueBytesAtMost.value_or(0); }

    // Hands the page to write in pieces of about piece bytes (a value
    // longer than that comes in a piece of its own size), in order, each
    // byte once.
    // With runRows, the rows are made by it rather than one after the
    // other here, in pieces of about piece bytes as far as the values'
    // bytes tell; the page's bytes are the same.
    void WriteTo(const std::function<void(std::string_view)>& write,
                 ReportLineEnds lineEnds = ReportLineEnds::AsTemplates, std::size_t piece = kPiece,
                 const RowsRunner& runRows = {}) const;

private:
    // About how many rows fill a piece, from the values' bytes when known.
    int RowsPerPiece(std::size_t piece, std::size_t rowOwnText) const;

    ReportRows m_rows;
    std::string m_count;
    std::string m_sum;
    std::string m_priced;
    std::string m_pageTemplate;
    std::string m_rowTemplate;
};

// The page, with line feeds as the templates have them; none when it would
// be larger than kReportLimit or the memory for it cannot be had.
std::optional<std::string> BuildReportPage(const EntryList& entries, const CostTotal& total,
                                           std::string_view pageTemplate,
                                           std::string_view rowTemplate);

// The same page from rows given as views in the table's order (the top row
// first), for a report made without a list.
std::optional<std::string> BuildReportPage(std::span<const FieldViews> rows, const CostTotal& total,
                                           std::string_view pageTemplate,
                                           std::string_view rowTemplate);
