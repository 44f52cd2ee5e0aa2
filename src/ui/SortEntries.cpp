// A click on a column's header: the entries in the column's order, or
// reversed when they already are in it. The selection and its mark stay on
// their positions.
#include <utility>

#include "sort/ColumnSort.h"
#include "ui/MainDlg.h"

void CMainDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pNMListView = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    SortByColumn(pNMListView->iSubItem);
    *pResult = 0;
}

void CMainDlg::SortByColumn(int nCol) {
    UpdateData(TRUE);
    const int n = m_entries.Count();
    m_nItemCount = n;
    const bool knownColumn = nCol >= 0 && nCol < m_list.GetColumnCount();
    const SortState sortBefore = CurrentSort();
    ColumnOrder sorted = OrderByColumn(m_entries, nCol, m_knownAscending);
    m_entries.Reorder(sorted.order);
    m_knownAscending =
        sorted.reversed ? KnownAscending{} : KnownAscending{nCol, m_entries.Revision()};
    if (knownColumn)
        m_list.SetSortArrow(nCol, sorted.reversed ? SortArrow::Descending : SortArrow::Ascending);
    // A list of one entry or none did not change.
    if (n > 1)
        m_history.Record({sorted.reversed ? TableChange::Kind::Reverse : TableChange::Kind::Move,
                          -1,
                          {},
                          {},
                          sorted.reversed ? std::vector<int>() : std::move(sorted.order),
                          sortBefore,
                          CurrentSort()});
    UpdateData(FALSE);
}

void CMainDlg::ReverseRows() { m_entries.Reorder(ReversedOrder(m_entries.Count())); }
