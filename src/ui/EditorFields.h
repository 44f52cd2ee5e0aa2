// The editor's side of each field of an entry: the label that names it,
// its control, the member the data exchange fills and, for Item and
// Status, the drop list. In column order, as entries/EntryFields.h.
#pragma once

#include <array>
#include <string_view>

#include "entries/EntryColumn.h"
#include "ui/MainDlg.h"
#include "ui/ResourceIds.h"

struct EditorField {
    EntryColumn column;
    std::string_view label;         // the editor field's label, which names it
    int controlId;                  // the editor control
    CString CMainDlg::*editor;      // the editor member the data exchange fills
    CComboBox CMainDlg::*dropList;  // the editor's drop list, when it has one
};

inline constexpr std::array<EditorField, kEntryColumnCount> kEditorFields{{
    {EntryColumn::Item, "Item:", IDC_COMBO_ITEM, &CMainDlg::m_strItem, &CMainDlg::m_cbItem},
    {EntryColumn::Status, "Status:", IDC_COMBO_STATUS, &CMainDlg::m_strStatus,
     &CMainDlg::m_cbStatus},
    {EntryColumn::Cost, "Cost:", IDC_EDIT_COST, &CMainDlg::m_strCost, nullptr},
    {EntryColumn::Date, "Date:", IDC_EDIT_DATE, &CMainDlg::m_strDate, nullptr},
    {EntryColumn::Supplier, "Supplier:", IDC_EDIT_SUPPLIER, &CMainDlg::m_strSupplier, nullptr},
    {EntryColumn::SupplierContact, "Supplier Contact:", IDC_EDIT_SUPPLIER_CONTACT,
     &CMainDlg::m_strSupplierContact, nullptr},
    {EntryColumn::SupplierDetail, "Supplier Contact Details:", IDC_EDIT_SUPPLIER_DETAIL,
     &CMainDlg::m_strSupplierDetail, nullptr},
    {EntryColumn::Notes, "Notes:", IDC_EDIT_NOTES, &CMainDlg::m_strNotes, nullptr},
}};

constexpr const EditorField& EditorFieldOf(EntryColumn column) {
    return kEditorFields[static_cast<std::size_t>(column)];
}

constexpr bool EditorFieldsStandInColumnOrder() {
    for (std::size_t i = 0; i < kEditorFields.size(); ++i)
        if (static_cast<std::size_t>(kEditorFields[i].column) != i) return false;
    return true;
}
static_assert(EditorFieldsStandInColumnOrder());
