// Updating and removing the entry at the selection mark. Neither asks a
// question: the mark names the row, whatever entry stands there now.
#include <utility>

#include "ui/MainDlg.h"

void CMainDlg::OnButtonUpdate() {
    UpdateData(TRUE);
    UpdateEntry();
    UpdateData(FALSE);
}

void CMainDlg::UpdateEntry() {
    UpdateData(TRUE);
    const int row = m_list.GetSelectionMark();
    // Nothing is written without an Item text and a mark inside the list. The drop lists, column
    // widths and editor fields are still refreshed either way.
    if (!m_strItem.empty() && row >= 0 && row < m_list.GetItemCount()) {
        const SortState sortBefore = CurrentSort();
        RowTexts before = RowTextsOf(row);
        WriteEntryToRow(row);
        RowTexts after = RowTextsOf(row);
        // An update that leaves every text as it was records no step.
        if (after != before)
            m_history.Record({TableChange::Kind::Update,
                              row,
                              std::move(before),
                              std::move(after),
                              {},
                              sortBefore,
                              CurrentSort()});
        ShowCostTotal();
    }
    UpdateDropLists();
    AutoSizeColumns();
    ClearEditorFields();
}

void CMainDlg::OnButtonRemove() {
    UpdateData(TRUE);
    RemoveEntry();
    UpdateData(FALSE);
}

void CMainDlg::RemoveEntry() {
    const int row = m_list.GetSelectionMark();
    if (row >= 0 && row < m_list.GetItemCount()) {
        const SortState sortBefore = CurrentSort();
        // The row's texts are read before DeleteRow, while the row still exists, so the step holds
        // what was removed along with the sort before and after.
        RowTexts before = RowTextsOf(row);
        DeleteRow(row);
        m_history.Record(
            {TableChange::Kind::Remove, row, std::move(before), {}, {}, sortBefore, CurrentSort()});
    }
    AutoSizeColumns();
    UpdateItemCount();
}
