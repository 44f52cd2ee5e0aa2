// Undo and redo of the changes to the entries (Add, Update, Remove and the
// header's sorts), from Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y wherever the focus
// is. A step brings the entries back exactly and refreshes what its command
// refreshed; the editor fields, the drop lists and the selection's
// positions stay as they are.
#include <string>

#include "ui/MainDlg.h"

void CMainDlg::OnEditUndo() { UndoTableChange(); }

void CMainDlg::OnEditRedo() { RedoTableChange(); }

void CMainDlg::UndoTableChange() {
    if (const TableChange* change = m_history.StepToUndo()) ApplyTableChange(*change, false);
}

void CMainDlg::RedoTableChange() {
    if (const TableChange* change = m_history.StepToRedo()) ApplyTableChange(*change, true);
}

void CMainDlg::ApplyTableChange(const TableChange& change, bool forward) {
    const int selected = m_list.GetSelectedRow();
    const int mark = m_list.GetSelectionMark();
    if (change.kind == TableChange::Kind::InsertMany)
        ChangeManyEntries([&] { ApplyChange(m_entries, change, forward); });
    else
        ApplyChange(m_entries, change, forward);
    const SortState sort = forward ? change.sortAfter : change.sortBefore;
    m_list.SetSortArrow(sort.column, sort.arrow);

    const int rows = m_list.GetItemCount();
    m_list.SetSelectionMark(mark < rows ? mark : -1);
    if (selected >= 0 && selected < rows)
        m_list.SetItemState(selected, LVIS_SELECTED, LVIS_SELECTED);
    else if (m_list.GetSelectedRow() >= 0)
        m_list.SetItemState(m_list.GetSelectedRow(), 0, LVIS_SELECTED);

    // Moved entries keep their widths; the other commands fitted the
    // columns and showed the count. The count box is set on its own: the
    // dialog's whole data exchange would rewrite the editor fields too.
    if (change.kind == TableChange::Kind::Move || change.kind == TableChange::Kind::Reverse) return;
    AutoSizeColumns();
    m_nItemCount = m_entries.Count();
    if (CWnd* count = GetDlgItem(IDC_EDIT_ITEM_COUNT))
        count->SetWindowText(std::to_string(m_nItemCount));
    ShowCostTotal();
    ShowFindCount();
}

SortState CMainDlg::CurrentSort() const {
    return {m_list.GetSortArrowColumn(), m_list.GetSortArrow()};
}
