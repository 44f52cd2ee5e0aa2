// The HTML report of the entries, from the user's templates: the page
// ("#DATA#", "#COUNT#", "#TOTAL#", "#PRICED#") and the row (the fields'
// placeholders and "#COUNT#"), with a footer row after the rows.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "entries/CostTotal.h"
#include "entries/EntryList.h"
#include "entries/PackedEntry.h"

// A report beyond this size is not built: no browser shows it, and the
// memory it would take could end the program.
inline constexpr std::size_t kReportLimit = std::size_t{1} << 30;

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
