/*
 * A list control that keeps its column definitions itself and reads its rows from an IListItems
 * source given to SetItems. It tracks the selected row, the selection mark and the sort column as
 * row indices. The owner reports row changes through the Item* methods. These shift the tracked
 * indices, and all but ItemsMoved and ItemsReplaced clear the sort arrow. Each change calls Touch
 * and, when an observer is set, forwards the event to it. Column widths are kept within
 * 0..kMaxColumnWidth, and automatic widths are measured through the platform's text measure.
 */
#include "afx/ListCtrl.h"

#include <algorithm>

#include "afx/Platform.h"

namespace {
const CString kNoText;

// Used with empty text to give a column with no measurable cells its width.
int MeasureCell(const CString& text) { return AfxPlatform().textMeasure().CellWidth(text); }
}  // namespace

int CHeaderCtrl::GetItemCount() const { return m_list.GetColumnCount(); }

int CListCtrl::InsertColumn(int nCol, const CString& title, int nFormat, int nWidth, int nSubItem) {
    (void)nSubItem;
    // An out-of-range position is clamped: with 3 columns, -5 inserts first and 99 appends at 3.
    nCol = std::clamp(nCol, 0, GetColumnCount());
    Column column;
    column.title = title;
    column.format = nFormat;
    // Negative widths become 0, and widths above kMaxColumnWidth are capped.
    column.width = nWidth < 0 ? 0 : std::min(nWidth, kMaxColumnWidth);
    m_columns.insert(m_columns.begin() + nCol, std::move(column));
    Touch();
    if (m_observer) m_observer->OnColumnsChanged();
    return nCol;
}

CString CListCtrl::GetColumnTitle(int nCol) const {
    return (nCol >= 0 && nCol < GetColumnCount()) ? m_columns[static_cast<size_t>(nCol)].title
                                                  : CString();
}

int CListCtrl::WidestCell(int nCol) const {
    // With no row source, or when WidestText reports -1, the width of empty text is used.
    const int widest = m_items != nullptr ? m_items->WidestText(nCol) : -1;
    return widest < 0 ? MeasureCell(kNoText) : widest;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    Column& column = m_columns[static_cast<size_t>(nCol)];
    int width = cx;
    // AUTOSIZE fits the widest cell. AUTOSIZE_USEHEADER fits the title, and for the last column it
    // also fills the rest of the client area: with a 500-wide client and other columns of 120 and
    // 180, the last column becomes at least 200.
    if (cx == LVSCW_AUTOSIZE) {
        width = WidestCell(nCol);
    } else if (cx == LVSCW_AUTOSIZE_USEHEADER) {
        width = AfxPlatform().textMeasure().HeaderWidth(column.title);
        if (nCol == GetColumnCount() - 1) {
            int others = 0;
            for (int i = 0; i < nCol; ++i) others += m_columns[static_cast<size_t>(i)].width;
            CRect client;
            GetClientRect(&client);
            width = std::max(width, client.Width() - others);
        }
    }
    width = std::clamp(width, 0, kMaxColumnWidth);
    // Nothing is redrawn or reported when the width does not change.
    if (width != column.width) {
        column.width = width;
        Touch();
        if (m_observer) m_observer->OnColumnsChanged();
    }
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return (nCol >= 0 && nCol < GetColumnCount()) ? m_columns[static_cast<size_t>(nCol)].width : 0;
}

// Null before the window exists.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() { return IsWindow() ? &m_header : nullptr; }

void CListCtrl::SetItems(const IListItems* items) {
    m_items = items;
    // A new row source makes the old indices meaningless, so the selection and the mark are
    // cleared.
    m_nSelected = -1;
    m_nSelectionMark = -1;
    Touch();
    if (m_observer) m_observer->OnRowsReset();
}

std::string_view CListCtrl::ItemText(int nItem, int nSubItem) const {
    // Out-of-range rows or columns give an empty view rather than reaching the source.
    if (!IsRow(nItem) || nSubItem < 0 || nSubItem >= GetColumnCount()) return {};
    return m_items->ItemText(nItem, nSubItem);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return CString(ItemText(nItem, nSubItem));
}

void CListCtrl::RowsChanged() {
    // Any row change may break the shown order, so the sort column is forgotten. The observer is
    // told only when an arrow was actually shown.
    m_nSortColumn = -1;
    if (m_sortArrow != SortArrow::None) {
        m_sortArrow = SortArrow::None;
        if (m_observer) m_observer->OnColumnsChanged();
    }
    Touch();
}

void CListCtrl::ItemInserted(int nItem) {
    // A row inserted at or above the selection pushes it down: with row 4 selected, inserting at 2
    // or at 4 makes it 5.
    if (m_nSelected >= nItem) ++m_nSelected;
    if (m_nSelectionMark >= nItem) ++m_nSelectionMark;
    RowsChanged();
    if (m_observer) m_observer->OnRowInserted(nItem);
}

void CListCtrl::ItemChanged(int nItem) {
    RowsChanged();
    if (m_observer) m_observer->OnRowChanged(nItem);
}

void CListCtrl::ItemDeleted(int nItem) {
    // The deleted row's index becomes -1 and later ones move up: with row 5 selected, deleting row
    // 3 makes it 4.
    auto shift = [nItem](int& index) {
        if (index == nItem)
            index = -1;
        else if (index > nItem)
            --index;
    };
    shift(m_nSelected);
    shift(m_nSelectionMark);
    RowsChanged();
    if (m_observer) m_observer->OnRowDeleted(nItem);
}

// The selection, the mark and the sort arrow are left as they are, only the observer is told the
// new order.
void CListCtrl::ItemsMoved(const std::vector<int>& order) {
    Touch();
    if (m_observer) m_observer->OnRowsReordered(order);
}

void CListCtrl::ItemsReplaced(int nSelected, int nMark) {
    // Indices that are not rows of the current source become -1.
    m_nSelected = IsRow(nSelected) ? nSelected : -1;
    m_nSelectionMark = IsRow(nMark) ? nMark : -1;
    Touch();
    if (m_observer) m_observer->OnRowsReset();
}

void CListCtrl::SelectByUser(int nItem) {
    if (!IsRow(nItem)) return;
    m_nSelected = nItem;
    m_nSelectionMark = nItem;
    Touch();
}

int CListCtrl::SetSelectionMark(int nItem) {
    const int previous = m_nSelectionMark;
    // Unlike SelectByUser, no range check is made here, and the previous mark is returned.
    m_nSelectionMark = nItem;
    Touch();
    return previous;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    if (!IsRow(nItem)) return FALSE;
    // A mask without LVIS_SELECTED changes nothing and still reports success.
    if ((nMask & LVIS_SELECTED) == 0) return TRUE;
    if ((nState & LVIS_SELECTED) != 0)
        m_nSelected = nItem;
    else if (m_nSelected == nItem)
        m_nSelected = -1;
    Touch();
    return TRUE;
}

void CListCtrl::DeselectByUser() {
    m_nSelected = -1;
    Touch();
}

void CListCtrl::SetSortArrow(int nCol, SortArrow arrow) {
    // SortArrow::None, or a negative nCol, clears both the column and the arrow.
    m_nSortColumn = arrow == SortArrow::None ? -1 : nCol;
    m_sortArrow = m_nSortColumn < 0 ? SortArrow::None : arrow;
    Touch();
    if (m_observer) m_observer->OnColumnsChanged();
}

void CListCtrl::SetRedraw(BOOL redraw) {
    m_bRedraw = redraw != FALSE;
    Touch();
    if (m_observer) m_observer->OnRedrawChanged(m_bRedraw);
}

void CListCtrl::Invalidate(BOOL erase) {
    (void)erase;
    Touch();
    if (m_observer) m_observer->OnInvalidated();
}
