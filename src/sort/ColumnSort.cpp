// Ordering the Entry table by a clicked column, or reversing it when it is
// already in that order.
#include <utility>
#include <vector>

#include "sort/KeyOrder.h"
#include "ui/MainDlg.h"

namespace {

std::vector<int> ReversedOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) order[static_cast<size_t>(row)] = n - 1 - row;
    return order;
}

}  // namespace

void CMainDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pNMListView = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    SortByColumn(pNMListView->iSubItem);
    *pResult = 0;
}

// A click sorts ascending; a table that already is ascending by the column
// (every key at most the next one) is reversed instead. The sort is stable,
// so rows with equal keys keep their relative order. Rows move as a whole
// between positions; the selection and its mark stay on their positions.
void CMainDlg::SortByColumn(int nCol) {
    UpdateData(TRUE);
    const int n = m_list.GetItemCount();
    m_nItemCount = n;

    KeySorter sorter(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) sorter.Add(m_list.ItemText(row, nCol));

    const bool knownColumn = nCol >= 0 && nCol < m_list.GetColumnCount();
    const SortState sortBefore = CurrentSort();
    std::vector<int> order;
    if (sorter.IsAscending()) {
        order = ReversedOrder(n);
        ReverseRows();
        if (knownColumn) m_list.SetSortArrow(nCol, SortArrow::Descending);
    } else {
        order = sorter.AscendingOrder();
        m_list.MoveRows(order);
        if (knownColumn) m_list.SetSortArrow(nCol, SortArrow::Ascending);
    }
    // A table of one row or none did not change.
    if (n > 1)
        m_history.Record(
            {TableChange::Kind::Move, -1, {}, {}, std::move(order), sortBefore, CurrentSort()});
    UpdateData(FALSE);
}

void CMainDlg::ReverseRows() {
    UpdateData(TRUE);
    const int n = m_list.GetItemCount();
    m_nItemCount = n;
    m_list.MoveRows(ReversedOrder(n));
    UpdateData(FALSE);
}
