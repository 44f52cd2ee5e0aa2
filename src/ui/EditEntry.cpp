// Adding an entry, with its blank and duplicate tests; updating and
// removing the entry a row shows; the drop lists and the emptying of the
// editor fields. Update and Remove ask no question: the selection mark
// names the row, whatever entry it shows now. Each button's handler
// exchanges the fields once, before and after its routine; the routines
// work on the members.
#include <utility>

#include "afx/WinApp.h"
#include "ui/MainDlg.h"

void CMainDlg::OnButtonAdd() {
    UpdateData(TRUE);
    AddEntry();
    UpdateData(FALSE);
}

void CMainDlg::AddEntry() {
    if (m_strItem.empty()) {
        MessageBox("Name Blank.\r\nNo entry added.", "Error", MB_OK);
        return;
    }
    if (IsDuplicateEntry() == 1 &&
        AfxMessageBox("This entry is already in the list.\r\nDo you really want to add this item?",
                      MB_YESNO) != IDYES)
        return;
    UpdateDropLists();
    const SortState sortBefore = CurrentSort();
    InsertEntryAtTop();
    m_history.Record(
        {TableChange::Kind::Insert, 0, {}, m_entries.At(0), {}, sortBefore, CurrentSort()});
    AutoSizeColumns();
    ClearEditorFields();
    UpdateItemCount();
}

int CMainDlg::IsDuplicateEntry() {
    m_nItemCount = m_entries.Count();
    return m_itemSuppliers.Holds(m_entries, m_strItem, m_strSupplier) ? 1 : 0;
}

void CMainDlg::OnButtonClear() {
    UpdateData(TRUE);
    ClearEditorFields();
    UpdateData(FALSE);
}

void CMainDlg::ClearEditorFields() {
    for (CString* field : EditorFields()) field->clear();
}

void CMainDlg::OnButtonUpdate() {
    UpdateData(TRUE);
    UpdateEntry();
    UpdateData(FALSE);
}

void CMainDlg::UpdateEntry() {
    const int index = m_shown.EntryAt(m_list.GetSelectionMark());
    // The drop lists learn the fields' Item and Status whether or not the
    // entry changes; the fields are emptied at the end either way.
    UpdateDropLists();
    if (!m_strItem.empty() && index >= 0) {
        const SortState sortBefore = CurrentSort();
        Entry before = m_entries.At(index);
        Entry after = TakeEditorEntry();
        if (m_entries.Change(index, after))
            m_history.Record({TableChange::Kind::Update,
                              index,
                              std::move(before),
                              std::move(after),
                              {},
                              sortBefore,
                              CurrentSort()});
        ShowCostTotal();
    }
    AutoSizeColumns();
    ClearEditorFields();
}

void CMainDlg::OnButtonRemove() {
    UpdateData(TRUE);
    RemoveEntry();
    UpdateData(FALSE);
}

void CMainDlg::RemoveEntry() {
    const int index = m_shown.EntryAt(m_list.GetSelectionMark());
    if (index >= 0) {
        const SortState sortBefore = CurrentSort();
        Entry before = m_entries.At(index);
        m_entries.Remove(index);
        m_history.Record({TableChange::Kind::Remove,
                          index,
                          std::move(before),
                          {},
                          {},
                          sortBefore,
                          CurrentSort()});
    }
    AutoSizeColumns();
    UpdateItemCount();
}
