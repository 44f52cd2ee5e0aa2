// The Entry table: its columns, their fitting, the counts beside it and the
// moves of one entry between the entries and the editor fields.
#include <algorithm>
#include <array>

#include "entries/EntryFields.h"
#include "ui/EditorFields.h"
#include "ui/MainDlg.h"

void CMainDlg::InitListColumns() {
    for (const EntryField& field : kEntryFields)
        m_list.InsertColumn(ColumnIndex(field.column), CString(field.title), LVCFMT_LEFT, -1, -1);
    AutoSizeColumns();
}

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
    for (const EditorField& field : kEditorFields)
        fields[static_cast<size_t>(field.column)] = &(this->*field.editor);
    return fields;
}

Entry CMainDlg::EditorEntry() {
    Entry entry;
    for (const EditorField& field : kEditorFields)
        FieldText(entry, field.column) = this->*field.editor;
    return entry;
}

// For a command that empties the fields once it has their entry: the texts
// move, so a value of hundreds of megabytes is not held twice.
Entry CMainDlg::TakeEditorEntry() {
    Entry entry;
    for (const EditorField& field : kEditorFields)
        FieldText(entry, field.column) = std::move(this->*field.editor);
    ClearEditorFields();
    return entry;
}

void CMainDlg::ShowEntryInFields(const Entry& entry) { ShowEntryInFields(ViewsOf(entry)); }

void CMainDlg::ShowEntryInFields(const FieldViews& entry) {
    for (const EditorField& field : kEditorFields)
        (this->*field.editor).assign(FieldText(entry, field.column));
}

// The fields take the row's texts from where the list keeps them: an entry
// of hundreds of megabytes is copied once, into the fields.
void CMainDlg::LoadEntryFromRow(int nRow) {
    const int index = m_shown.EntryAt(nRow);
    ShowEntryInFields(m_entries.IsIndex(index) ? m_entries.Fields(index) : FieldViews());
}

// The Items box counts every entry, whatever a find shows.
void CMainDlg::UpdateItemCount() {
    m_nItemCount = m_entries.Count();
    ShowCostTotal();
    ShowFindCount();
}

void CMainDlg::ShowCostTotal() {
    if (CWnd* box = GetDlgItem(IDC_EDIT_TOTAL))
        box->SetWindowText(m_costTotal.Text(m_entries.Count()));
}

// A click below the rows before any row was selected names no row; the
// editor fields then keep what they hold.
void CMainDlg::OnClickList(NMHDR* pNMHDR, LRESULT* pResult) {
    (void)pNMHDR;
    const int nRow = m_list.GetSelectionMark();
    if (nRow >= 0 && nRow < m_list.GetItemCount()) {
        LoadEntryFromRow(nRow);
        UpdateData(FALSE);
    }
    *pResult = 0;
}

void CMainDlg::InsertEntryAtTop() { m_entries.Insert(0, EditorEntry()); }

// The row names the entry it shows.
void CMainDlg::WriteEntryToRow(int nRow) {
    const int index = m_shown.EntryAt(nRow);
    if (index >= 0) m_entries.Change(index, EditorEntry());
}
