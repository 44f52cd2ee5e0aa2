// Report-view list: rows read from their owner at positions, column
// titles and widths, one selected row and the selection mark.
#pragma once

#include <string_view>
#include <vector>

#include "afx/Wnd.h"

inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
inline constexpr UINT LVIS_SELECTED = 0x2;

// Column widths are kept within what a header can show.
inline constexpr int kMaxColumnWidth = 32767;

// Where a list's rows come from. The list holds no texts of its own, as a
// list of owner data does: it reads each cell from its owner when asked,
// and the owner tells it of every change (CListCtrl::ItemInserted, ...).
class IListItems {
public:
    virtual ~IListItems() = default;
    virtual int ItemCount() const = 0;
    // The text of a cell that exists.
    virtual std::string_view ItemText(int nItem, int nSubItem) const = 0;
    // The width of the column's widest text, measured as a cell; -1 when
    // there is none.
    virtual int WidestText(int nSubItem) const = 0;
};

// A viewer of the list (the desktop front end) hears of every change.
class IListObserver {
public:
    virtual ~IListObserver() = default;
    virtual void OnRowInserted(int row) = 0;
    virtual void OnRowDeleted(int row) = 0;
    virtual void OnRowChanged(int row) = 0;
    // Whole rows moved between positions: row i now holds what row
    // order[i] held.
    virtual void OnRowsReordered(const std::vector<int>& order) = 0;
    // Every row may be another: read them all again.
    virtual void OnRowsReset() = 0;
    virtual void OnInvalidated() = 0;     // repaint what is shown; no row changed
    virtual void OnColumnsChanged() = 0;  // titles, widths or sort arrow
    virtual void OnRedrawChanged(bool redraw) = 0;
};

class CListCtrl;

// The list's header: one item per column.
class CHeaderCtrl {
public:
    explicit CHeaderCtrl(const CListCtrl& list) : m_list(list) {}
    int GetItemCount() const;

private:
    const CListCtrl& m_list;
};

enum class SortArrow { None, Ascending, Descending };

class CListCtrl : public CWnd {
public:
    CListCtrl() : m_header(*this) {}

    // Columns.
    int InsertColumn(int nCol, const CString& title, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnTitle(int nCol) const;
    // cx is a width in pixels, LVSCW_AUTOSIZE (fit the widest cell) or
    // LVSCW_AUTOSIZE_USEHEADER (fit the title; the last column also fills
    // the rest of the list's width).
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnWidth(int nCol) const;
    CHeaderCtrl* GetHeaderCtrl();  // none before the list is created

    // Rows, read from the owner's items; none while it has given none.
    void SetItems(const IListItems* items);
    int GetItemCount() const { return m_items != nullptr ? m_items->ItemCount() : 0; }
    CString GetItemText(int nItem, int nSubItem) const;
    // The cell's text without a copy; an empty text for a cell that does
    // not exist.
    std::string_view ItemText(int nItem, int nSubItem) const;

    // The owner's news of its rows, each told once it has happened. A row
    // that came, changed or went takes the sort arrow away; the selection
    // and its mark stay with their rows, and go with a row that went.
    void ItemInserted(int nItem);
    void ItemChanged(int nItem);
    void ItemDeleted(int nItem);
    // Row i took what row order[i] held. The selection and its mark stay on
    // their positions.
    void ItemsMoved(const std::vector<int>& order);
    // Every row may be another; the selection and its mark are now nSelected
    // and nMark (-1: none).
    void ItemsReplaced(int nSelected, int nMark);

    // Selection. The user selects at most one row; the mark is the row the
    // user last selected and stays when the highlight goes.
    int GetSelectionMark() const { return m_nSelectionMark; }
    int GetSelectedRow() const { return m_nSelected; }
    void SelectByUser(int nItem);  // a click or a keyboard move onto a row
    void DeselectByUser();         // the highlight goes, the mark stays
    // The program's own moves: the mark, and the one selected row (LVIS_SELECTED
    // in the mask and state selects nItem; in the mask only, deselects it).
    int SetSelectionMark(int nItem);  // the mark it replaces
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);

    // The header's sort arrow: a sort sets it; a row inserted, changed or
    // deleted takes it away.
    void SetSortArrow(int nCol, SortArrow arrow);
    int GetSortArrowColumn() const { return m_nSortColumn; }
    SortArrow GetSortArrow() const { return m_sortArrow; }

    // Painting.
    void SetRedraw(BOOL redraw);
    bool IsRedrawOn() const { return m_bRedraw; }
    void Invalidate(BOOL erase = TRUE);

    void SetObserver(IListObserver* observer) { m_observer = observer; }

private:
    struct Column {
        CString title;
        int format = LVCFMT_LEFT;
        int width = 0;
    };

    bool IsRow(int nItem) const { return nItem >= 0 && nItem < GetItemCount(); }
    int WidestCell(int nCol) const;
    void RowsChanged();

    std::vector<Column> m_columns;
    const IListItems* m_items = nullptr;
    CHeaderCtrl m_header;
    int m_nSelected = -1;
    int m_nSelectionMark = -1;
    int m_nSortColumn = -1;
    SortArrow m_sortArrow = SortArrow::None;
    bool m_bRedraw = true;
    IListObserver* m_observer = nullptr;
};
