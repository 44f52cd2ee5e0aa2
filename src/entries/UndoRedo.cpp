// Undo and redo of the changes to the Entry table (Add, Update, Remove and
// the header's sorts), from Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y wherever the
// focus is. A step brings the rows back exactly and refreshes what its
// command refreshed; the editor fields, the drop lists and the selection's
// positions stay as they are.
#include <array>
#include <string>

#include "entries/EntryFields.h"
#include "ui/MainDlg.h"

namespace {

std::array<const CString*, kEntryColumnCount> CellsOf(const RowTexts& texts) {
    std::array<const CString*, kEntryColumnCount> cells{};
    for (size_t c = 0; c < texts.size(); ++c) cells[c] = &texts[c];
    return cells;
}

}  // namespace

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
    using Kind = TableChange::Kind;
    switch (change.kind) {
        case Kind::Insert:
            if (forward)
                InsertRowCells(change.row, CellsOf(change.after));
            else
                DeleteRow(change.row);
            break;
        case Kind::Remove:
            if (forward)
                DeleteRow(change.row);
            else
                InsertRowCells(change.row, CellsOf(change.before));
            break;
        case Kind::Update:
            WriteRowCells(change.row, CellsOf(forward ? change.after : change.before));
            break;
        case Kind::Move:
            m_list.MoveRows(forward ? change.order : InverseOrder(change.order));
            break;
    }
    const SortState sort = forward ? change.sortAfter : change.sortBefore;
    m_list.SetSortArrow(sort.column, sort.arrow);

    const int rows = m_list.GetItemCount();
    m_list.SetSelectionMark(mark < rows ? mark : -1);
    if (selected >= 0 && selected < rows)
        m_list.SetItemState(selected, LVIS_SELECTED, LVIS_SELECTED);
    else if (m_list.GetSelectedRow() >= 0)
        m_list.SetItemState(m_list.GetSelectedRow(), 0, LVIS_SELECTED);

    // Moved rows keep their widths; the other commands fitted the columns
    // and showed the count. The count box is set on its own: the dialog's
    // whole data exchange would rewrite the editor fields too.
    if (change.kind == Kind::Move) return;
    AutoSizeColumns();
    m_nItemCount = rows;
    if (CWnd* count = GetDlgItem(IDC_EDIT_ITEM_COUNT)) count->SetWindowText(std::to_string(rows));
    ShowCostTotal();
}

RowTexts CMainDlg::RowTextsOf(int nRow) const {
    RowTexts texts;
    for (const EntryField& field : kEntryFields)
        texts[static_cast<size_t>(field.column)] = m_list.ItemText(nRow, ColumnIndex(field.column));
    return texts;
}

SortState CMainDlg::CurrentSort() const {
    return {m_list.GetSortArrowColumn(), m_list.GetSortArrow()};
}

void CMainDlg::ShowCostTotal() {
    if (CWnd* box = GetDlgItem(IDC_EDIT_TOTAL))
        box->SetWindowText(m_costTotal.Text(m_list.GetItemCount()));
}
