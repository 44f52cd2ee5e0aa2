// The one description of an entry's fields: per column, the table's title,
// its key in the data file and its placeholder in the report's row
// template. The table, the data file, the report and the tests' fixtures
// take the fields from here; the editor's side of each field (its label,
// control and member) is described beside the dialog, in ui/EditorFields.h.
#pragma once

#include <array>
#include <string_view>

#include "entries/EntryColumn.h"

struct EntryField {
    EntryColumn column;
    std::string_view title;        // the column's title in the table
    std::string_view fileKey;      // the key of its line in the data file
    std::string_view placeholder;  // in the report's row template; empty: none
};

inline constexpr std::array<EntryField, kEntryColumnCount> kEntryFields{{
    {EntryColumn::Item, "Item", "ITEM", "#ITEM#"},
    {EntryColumn::Status, "Status", "STATUS", "#STATUS#"},
    {EntryColumn::Cost, "Cost", "COST", "#COST#"},
    {EntryColumn::Date, "Date", "DATE", ""},
    {EntryColumn::Supplier, "Supplier", "SUPPLIER", "#SUPPLIER#"},
    {EntryColumn::SupplierContact, "Supplier Contact", "SUPPLIERCONTACT", "#CONTACT#"},
    {EntryColumn::SupplierDetail, "Supplier Detail", "SUPPLIERDETAIL", "#CONTACTDETAILS#"},
    {EntryColumn::Notes, "Notes", "NOTES", "#NOTES#"},
}};

constexpr const EntryField& FieldOf(EntryColumn column) {
    return kEntryFields[static_cast<std::size_t>(column)];
}

// Each field stands at its column's place, so that a column is also the
// field's index here.
constexpr bool FieldsStandInColumnOrder() {
    for (std::size_t i = 0; i < kEntryFields.size(); ++i)
        if (static_cast<std::size_t>(kEntryFields[i].column) != i) return false;
    return true;
}
static_assert(FieldsStandInColumnOrder());
