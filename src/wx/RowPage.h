// Which rows of a long list the table holds at a time: as many as fit on
// screen, from the first one shown. The table's own model then never holds
// more than a screenful, so that no change to the list, however large,
// costs the toolkit more than a screenful of rows; the scroll bar moves
// the page over the whole list.
#pragma once

#include <algorithm>

class RowPage {
public:
    int First() const { return m_first; }
    int Capacity() const { return m_capacity; }
    // How many rows the page holds of a list of count rows.
    int Rows(int count) const { return std::clamp(count - m_first, 0, m_capacity); }
    // The page's row of a list row, -1 when the page does not hold it.
    int PageRow(int row, int count) const {
        return row >= m_first && row - m_first < Rows(count) ? row - m_first : -1;
    }
    int ListRow(int pageRow) const { return m_first + pageRow; }

    // The page is as full as the list allows: it never starts so far down
    // that rows above could fill an empty end.
    void SetCapacity(int capacity, int count) {
        m_capacity = std::max(1, capacity);
        ScrollTo(m_first, count);
    }
    // True when the first row changed.
    bool ScrollTo(int first, int count) {
        const int clamped = std::clamp(first, 0, std::max(0, count - m_capacity));
        const bool moved = clamped != m_first;
        m_first = clamped;
        return moved;
    }
    // Moves the page as little as it takes to hold the row.
    bool ShowRow(int row, int count) {
        if (row < m_first) return ScrollTo(row, count);
        if (row >= m_first + m_capacity) return ScrollTo(row - m_capacity + 1, count);
        return ScrollTo(m_first, count);
    }
    // A row came or went at row: the rows on the page stay on it, but for a
    // new top row of a page at the top, which comes into view.
    void RowInserted(int row, int count) {
        if (row < m_first) ++m_first;
        ScrollTo(m_first, count);
    }
    void RowDeleted(int row, int count) {
        if (row < m_first) --m_first;
        ScrollTo(m_first, count);
    }

private:
    int m_first = 0;
    int m_capacity = 1;
};

// Brings a toolkit model that holds a page to wanted rows: rows are added
// or taken at the end only, and every row kept is read again, so the
// toolkit hears of no more than a page of rows whatever the list holds.
template <class PageModel>
void HoldPageRows(PageModel& model, unsigned wanted) {
    unsigned held = model.GetCount();
    const unsigned kept = std::min(held, wanted);
    while (held > wanted) model.RowDeleted(--held);
    for (unsigned row = 0; row < kept; ++row) model.RowChanged(row);
    for (; held < wanted; ++held) model.RowAppended();
}
