// The one description of an entry's fields: per column, the table's title,
// the editor field that holds it (member, control and label), its key in
// the data file and its placeholder in the report's row template. The
// table, the data exchange, the data file, the report and the tests'
// fixtures all take the fields from here.
#pragma once

#include <array>
#include <string_view>

#include "entries/EntryColumn.h"
#include "ui/MainDlg.h"
#include "ui/ResourceIds.h"

struct EntryField {
    EntryColumn column;
    std::string_view title;         // the column's title in the table
    std::string_view label;         // the editor field's label, which names it
    int controlId;                  // the editor control
    CString CMainDlg::*editor;      // the editor member the data exchange fills
    CComboBox CMainDlg::*dropList;  // the editor's drop list, when it has one
    std::string_view fileKey;       // the key of its line in the data file
    std::string_view placeholder;   // in the report's row template; empty: none
};

inline constexpr std::array<EntryField, kEntryColumnCount> kEntryFields{{
    {EntryColumn::Item, "Item", "Item:", IDC_COMBO_ITEM, &CMainDlg::m_strItem, &CMainDlg::m_cbItem,
     "ITEM", "#ITEM#"},
    {EntryColumn::Status, "Status", "Status:", IDC_COMBO_STATUS, &CMainDlg::m_strStatus,
     &CMainDlg::m_cbStatus, "STATUS", "#STATUS#"},
    {EntryColumn::Cost, "Cost", "Cost:", IDC_EDIT_COST, &CMainDlg::m_strCost, nullptr, "COST",
     "#COST#"},
    {EntryColumn::Date, "Date", "Date:", IDC_EDIT_DATE, &CMainDlg::m_strDate, nullptr, "DATE", ""},
    {EntryColumn::Supplier, "Supplier", "Supplier:", IDC_EDIT_SUPPLIER, &CMainDlg::m_strSupplier,
     nullptr, "SUPPLIER", "#SUPPLIER#"},
    {EntryColumn::SupplierContact, "Supplier Contact",
     "Supplier Contact:", IDC_EDIT_SUPPLIER_CONTACT, &CMainDlg::m_strSupplierContact, nullptr,
     "SUPPLIERCONTACT", "#CONTACT#"},
    {EntryColumn::SupplierDetail, "Supplier Detail",
     "Supplier Contact Details:", IDC_EDIT_SUPPLIER_DETAIL, &CMainDlg::m_strSupplierDetail, nullptr,
     "SUPPLIERDETAIL", "#CONTACTDETAILS#"},
    {EntryColumn::Notes, "Notes", "Notes:", IDC_EDIT_NOTES, &CMainDlg::m_strNotes, nullptr, "NOTES",
     "#NOTES#"},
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
