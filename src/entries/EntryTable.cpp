// The Entry table: its columns, their fitting, and the moves of one entry
// between a row and the editor fields.
#include <algorithm>
#include <array>

#include "entries/EntryFields.h"
#include "ui/MainDlg.h"

void CMainDlg::InitListColumns() {
    for (const EntryField& field : kEntryFields)
        m_list.InsertColumn(ColumnIndex(field.column), CString(field.title), LVCFMT_LEFT, -1, -1);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    AutoSizeColumns();
}

// Sets each column to the larger of its cells' fit and its title's fit, so that neither a long
// cell nor a long title is cut. Redraw is held off while the widths jump about, and the list is
// repainted at the end.
void CMainDlg::AutoSizeColumns() {
    CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
    if (pHeader == nullptr) return;
    m_list.SetRedraw(FALSE);
    const int nColumns = pHeader->GetItemCount();
    for (int i = 0; i < nColumns; ++i) {
        m_list.SetColumnWidth(i, LVSCW_AUTOSIZE);
        const int nCellFit = m_list.GetColumnWidth(i);
        m_list.SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);
        const int nTitleFit = m_list.GetColumnWidth(i);
        m_list.SetColumnWidth(i, std::max(nCellFit, nTitleFit));
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
}

std::array<CString*, kEntryColumnCount> CMainDlg::EditorFields() {
    std::array<CString*, kEntryColumnCount> fields{};
    for (const EntryField& field : kEntryFields)
        fields[static_cast<size_t>(field.column)] = &(this->*field.editor);
    return fields;
}

void CMainDlg::LoadEntryFromRow(int nRow) {
    // The controls are read into the members first, so that the final UpdateData(FALSE) puts back
    // what the other controls hold rather than older member values.
    UpdateData(TRUE);
    for (const EntryField& field : kEntryFields)
        this->*field.editor = m_list.GetItemText(nRow, ColumnIndex(field.column));
    UpdateData(FALSE);
}

void CMainDlg::UpdateItemCount() {
    // UpdateData(FALSE) pushes the new count, along with every other member, to the controls.
    m_nItemCount = m_list.GetItemCount();
    UpdateData(FALSE);
    ShowCostTotal();
}

// A click below the rows before any row was selected names no row; the
// editor fields then keep what they hold.
void CMainDlg::OnClickList(NMHDR* pNMHDR, LRESULT* pResult) {
    (void)pNMHDR;
    const int nRow = m_list.GetSelectionMark();
    if (nRow >= 0 && nRow < m_list.GetItemCount()) LoadEntryFromRow(nRow);
    *pResult = 0;
}

// The editor fields are in column order.
void CMainDlg::InsertEntryAtTop() { InsertRowCells(0, EditorFields()); }

void CMainDlg::WriteEntryToRow(int nRow) { WriteRowCells(nRow, EditorFields()); }

void CMainDlg::InsertRowCells(int nRow, std::span<const CString* const> cells) {
    m_list.InsertRow(nRow, cells);
    // The new row's cost joins the running total. The cells are indexed by column, so Cost's slot
    // holds the cost.
    m_costTotal.Add(*cells[static_cast<size_t>(EntryColumn::Cost)]);
}

void CMainDlg::WriteRowCells(int nRow, std::span<const CString* const> cells) {
    if (nRow < 0 || nRow >= m_list.GetItemCount()) return;
    // The old cost is read before the cells are overwritten, so that the total can swap it for the
    // new one.
    const CString cost = m_list.ItemText(nRow, ColumnIndex(EntryColumn::Cost));
    for (int column = 0; column < static_cast<int>(cells.size()); ++column)
        m_list.SetItemText(nRow, column, *cells[static_cast<size_t>(column)]);
    m_costTotal.Replace(cost, *cells[static_cast<size_t>(EntryColumn::Cost)]);
}

void CMainDlg::DeleteRow(int nRow) {
    // The cost is read before the delete for the same reason; the total loses it only if the row
    // was really deleted.
    const CString cost = m_list.ItemText(nRow, ColumnIndex(EntryColumn::Cost));
    if (m_list.DeleteItem(nRow)) m_costTotal.Remove(cost);
}
