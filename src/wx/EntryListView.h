// The Entry table: a GTK tree view over the core's list, read on demand, a
// page at a time.
//
// The tree view holds only the rows that fit on screen (a RowPage of the
// core's list); its scroll bar, the wheel and the keys move the page over
// the whole list. So no change to the list, however large (a find, a sort,
// a million entries loaded), costs the toolkit or a screen reader more than
// a screenful of rows. It shows the core's rows, columns, widths and sort
// arrow, and reports what the user does: a selection change, a left click
// in the body of the list and a click on a column's header.
#pragma once

#include <wx/dataview.h>

#include <functional>
#include <vector>

#include "RowPage.h"
#include "afx/ListCtrl.h"

class EntryListModel;
struct _GtkAdjustment;
struct _GtkTreeView;  // NOLINT(bugprone-reserved-identifier): GTK's own name

class EntryListView : public wxDataViewCtrl, private IListObserver {
public:
    explicit EntryListView(wxWindow* parent);
    ~EntryListView() override;

    // Starts and stops showing a core list.
    void Attach(CListCtrl& list);
    void Detach();

    // Shows what the core's list told of since the last call, in the order
    // it happened (a row, a reorder, the columns), then the core's selected
    // row: the dialog's sync step calls it once the list's revision moved.
    void ShowCoreChanges();

    // The user's actions. A selection change is reported before the click
    // that caused it.
    std::function<void(int row)> onUserSelect;  // -1: no row highlighted
    std::function<void()> onBodyClick;
    std::function<void(int column)> onHeaderClick;
    std::function<void(int cx, int cy)> onResized;

    // Tells the core of a highlight change the user made, if any.
    void ForwardUserSelection();

    // The core's row a row of the tree view shows, -1 for none.
    int ListRowOf(int viewRow) const;

private:
    void OnRowInserted(int row) override;
    void OnRowDeleted(int row) override;
    void OnRowChanged(int row) override;
    void OnRowsReordered(const std::vector<int>& order) override;
    void OnRowsReset() override;
    void OnInvalidated() override;
    void OnColumnsChanged() override;
    void OnRedrawChanged(bool redraw) override;

    _GtkTreeView* TreeView() const;
    // The core's news is queued as it comes and shown by ShowCoreChanges.
    void Queue(std::function<void()> notice);
    void ShowRowInserted(int row, int count);
    void ShowRowDeleted(int row, int count);
    void ShowRowChanged(int row, int count);
    void ShowRowsReordered();
    void ShowRowsReset();
    void ShowInvalidated();
    void ShowColumnsChanged();
    void ShowRedrawChanged(bool redraw);
    // Makes the core's selected row the highlighted one, bringing it into
    // view when the core selected another row since.
    void ShowCoreSelection();

    int CoreCount() const;
    bool ShowRowChangeNow();
    // Brings the tree view's rows in line with the page: as many, each
    // read again.
    void SyncPage();
    void ScrollPageTo(int first);
    void ShowHighlight();
    void UpdateScrollBar();
    void FitPageToHeight();
    int RowHeight() const;
    bool MoveByKey(unsigned key);
    void ApplyColumns();
    int HighlightedRow() const;
    // The core's row under a point of the rows' window, -1 for none.
    int ListRowAt(double x, double y) const;
    void HighlightClickedRow(int row);
    void ConnectColumn(int index);

    static void OnGtkHeaderClicked(void* column, void* self);
    static int OnGtkButtonPress(void* widget, void* event, void* self);
    static int OnGtkButtonRelease(void* widget, void* event, void* self);
    static int OnGtkKeyPress(void* widget, void* event, void* self);
    static int OnGtkScroll(void* widget, void* event, void* self);
    static void OnGtkSizeAllocate(void* widget, void* allocation, void* self);
    static void OnGtkGrabStart(void* widget, void* self);
    static void OnGtkGrabEnd(void* widget, void* self);
    static int OnGtkFocusStart(void* widget, void* event, void* self);
    static int OnGtkFocusEnd(void* widget, void* event, void* self);
    static void OnPageScrolled(void* adjustment, void* self);
    static void OnTreeScrolled(void* adjustment, void* self);

    CListCtrl* m_list = nullptr;
    EntryListModel* m_model = nullptr;
    RowPage m_page;
    // The scroll bar's position over the whole list, in rows.
    _GtkAdjustment* m_pageAdjustment = nullptr;
    double m_wheelRows = 0;                        // a smooth wheel's part of a row not yet moved
    int m_shownSelection = -1;                     // the core's selection as last brought into view
    std::vector<std::function<void()>> m_notices;  // told by the core, not yet shown
    bool m_redrawOn = true;  // the core list's redraw, as of the notices shown
    bool m_rowsStale = false;
    bool m_columnsStale = false;
    // Keeps GTK's and the view's own highlight and scroll moves from being taken for the user's.
    int m_settingSelection = 0;
    int m_pressedRow = -1;  // the row a left click without keys held began on
    int m_lastWidth = -1;
    int m_lastHeight = -1;
};
