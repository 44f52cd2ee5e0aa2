// Adding an entry, with its blank and duplicate tests; the drop lists and
// the emptying of the editor fields.
#include "afx/WinApp.h"
#include "entries/EntryColumn.h"
#include "ui/MainDlg.h"

void CMainDlg::OnButtonAdd() {
    UpdateData(TRUE);
    AddEntry();
    UpdateData(FALSE);
}

void CMainDlg::AddEntry() {
    UpdateData(TRUE);
    if (m_strItem.empty()) {
        MessageBox("Name Blank.\r\nNo entry added.", "Error", MB_OK);
        return;
    }
    // A duplicate has the same Item and Supplier texts as some row, and it is added only when the
    // user answers Yes.
    if (IsDuplicateEntry() == 1 &&
        AfxMessageBox("This entry is already in the list.\r\nDo you really want to add this item?",
                      MB_YESNO) != IDYES)
        return;
    UpdateDropLists();
    // The step records the sort both before and after the insert. It also records the new row's
    // texts as they stand at row 0, where InsertEntryAtTop placed them.
    const SortState sortBefore = CurrentSort();
    InsertEntryAtTop();
    m_history.Record(
        {TableChange::Kind::Insert, 0, {}, RowTextsOf(0), {}, sortBefore, CurrentSort()});
    AutoSizeColumns();
    ClearEditorFields();
    UpdateItemCount();
}

int CMainDlg::IsDuplicateEntry() {
    UpdateData(TRUE);
    m_nItemCount = m_list.GetItemCount();
    // An empty list holds no duplicate. m_nItemCount is refreshed here as well.
    if (m_nItemCount <= 0) return 0;
    for (int i = 0; i < m_nItemCount; ++i) {
        if (m_list.ItemText(i, ColumnIndex(EntryColumn::Item)) == m_strItem &&
            m_list.ItemText(i, ColumnIndex(EntryColumn::Supplier)) == m_strSupplier)
            return 1;
    }
    return 0;
}

void CMainDlg::UpdateDropLists() {
    UpdateData(TRUE);
    AddToDropLists();
    UpdateData(FALSE);
}

void CMainDlg::AddToDropLists() {
    // A result below 0 from FindStringExact means the text is absent, so each drop list gets a
    // given text only once.
    if (m_cbStatus.FindStringExact(0, m_strStatus) < 0) m_cbStatus.AddString(m_strStatus);
    if (m_cbItem.FindStringExact(0, m_strItem) < 0) m_cbItem.AddString(m_strItem);
}

void CMainDlg::ClearEditorFields() {
    UpdateData(TRUE);
    for (CString* field : EditorFields()) field->clear();
    UpdateData(FALSE);
}
