#include "EntryListView.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "AccessibleName.h"
#include "Text.h"

class EntryListModel : public wxDataViewVirtualListModel {
public:
    explicit EntryListModel(CListCtrl*& list) : wxDataViewVirtualListModel(0), m_list(list) {}

    unsigned int GetColumnCount() const override {
        return m_list != nullptr ? static_cast<unsigned>(m_list->GetColumnCount()) : 0;
    }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int col) const override {
        variant = m_list != nullptr ? FromCore(DisplayText(m_list->ItemText(static_cast<int>(row),
                                                                            static_cast<int>(col)),
                                                           kCellDisplayChars))
                                    : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    CListCtrl*& m_list;
};

namespace {

GtkTreeView* TreeViewOf(EntryListView* view) { return GTK_TREE_VIEW(view->GtkGetTreeView()); }

}  // namespace

EntryListView::EntryListView(wxWindow* parent)
    : wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE) {
    m_model = new EntryListModel(m_list);
    AssociateModel(m_model);
    m_model->DecRef();

    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { ForwardUserSelection(); });

    GtkWidget* tree = GtkGetTreeView();
    NameAccessibleWhenAsked(tree, "Entries");
    g_signal_connect(tree, "button-release-event", G_CALLBACK(&EntryListView::OnGtkButtonRelease),
                     this);
    g_signal_connect(tree, "size-allocate", G_CALLBACK(&EntryListView::OnGtkSizeAllocate), this);
    // GTK puts its cursor on the first row, and selects it, when the view
    // takes the focus without one: that is no choice of the user's.
    g_signal_connect(tree, "grab-focus", G_CALLBACK(&EntryListView::OnGtkGrabStart), this);
    g_signal_connect_after(tree, "grab-focus", G_CALLBACK(&EntryListView::OnGtkGrabEnd), this);
    g_signal_connect(tree, "focus-in-event", G_CALLBACK(&EntryListView::OnGtkFocusStart), this);
    g_signal_connect_after(tree, "focus-in-event", G_CALLBACK(&EntryListView::OnGtkFocusEnd), this);
}

EntryListView::~EntryListView() {
    Detach();
    g_signal_handlers_disconnect_by_data(GtkGetTreeView(), this);
}

void EntryListView::Attach(CListCtrl& list) {
    Detach();
    m_list = &list;
    m_list->SetObserver(this);
    m_columnsStale = true;
    ApplyColumns();
    ResetRows();
    ShowCoreSelection();
}

void EntryListView::Detach() {
    if (m_list == nullptr) return;
    m_list->SetObserver(nullptr);
    m_list = nullptr;
}

void EntryListView::ResetRows() {
    ++m_settingSelection;
    m_model->Reset(m_list != nullptr ? static_cast<unsigned>(m_list->GetItemCount()) : 0);
    --m_settingSelection;
    m_rowsStale = false;
}

// While the list is not redrawn, or once its rows are stale anyway, a
// change only marks the rows for one full reread when redrawing resumes.
bool EntryListView::ShowRowChangeNow() {
    if (m_list->IsRedrawOn() && !m_rowsStale) return true;
    m_rowsStale = true;
    return false;
}

void EntryListView::OnRowInserted(int row) {
    if (!ShowRowChangeNow()) return;
    GtkTreeView* tree = TreeViewOf(this);
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree));
    const bool atTop = scroll == nullptr || gtk_adjustment_get_value(scroll) <= 0.0;
    ++m_settingSelection;
    m_model->RowInserted(static_cast<unsigned>(row));
    --m_settingSelection;
    // A new top row comes into view when the view was at the top; a view
    // scrolled elsewhere stays where the user put it.
    // GTK keeps its old top row in place once it lays the rows out again,
    // so the view is told which row to show first instead.
    if (row == 0 && atTop) {
        GtkTreePath* top = gtk_tree_path_new_first();
        gtk_tree_view_scroll_to_cell(tree, top, nullptr, TRUE, 0.0F, 0.0F);
        gtk_tree_path_free(top);
    }
}

void EntryListView::OnRowDeleted(int row) {
    if (!ShowRowChangeNow()) return;
    ++m_settingSelection;
    m_model->RowDeleted(static_cast<unsigned>(row));
    --m_settingSelection;
}

void EntryListView::OnRowChanged(int row) {
    if (!ShowRowChangeNow()) return;
    m_model->RowChanged(static_cast<unsigned>(row));
}

// GTK moves its rows along, so nothing is read again but the rows on
// screen, and screen readers hear of a reorder rather than of a new table.
void EntryListView::OnRowsReordered(const std::vector<int>& order) {
    if (!ShowRowChangeNow()) return;
    if (order.size() != m_model->GetCount() || order.empty()) return;
    GtkTreeModel* model = gtk_tree_view_get_model(TreeViewOf(this));
    if (model == nullptr) return;
    ++m_settingSelection;
    GtkTreePath* root = gtk_tree_path_new();
    gtk_tree_model_rows_reordered(model, root, nullptr, const_cast<int*>(order.data()));
    gtk_tree_path_free(root);
    --m_settingSelection;
    // The highlight stays on its position, as the core's selection does.
    ShowCoreSelection();
    Refresh();
}

// Another set of rows (a find typed or emptied): they are read again as
// they come on screen, and the highlight follows the core's selection.
void EntryListView::OnRowsReset() {
    if (m_list == nullptr || !ShowRowChangeNow()) return;
    ResetRows();
    ShowCoreSelection();
}

// Nothing moved: repainting what is on screen is enough, whatever the
// number of rows.
void EntryListView::OnInvalidated() {
    if (m_list->IsRedrawOn() && !m_rowsStale) Refresh();
}

void EntryListView::OnColumnsChanged() {
    m_columnsStale = true;
    if (m_list->IsRedrawOn()) ApplyColumns();
}

void EntryListView::OnRedrawChanged(bool redraw) {
    if (!redraw) return;
    if (m_columnsStale) ApplyColumns();
    if (m_rowsStale) {
        ResetRows();
        ShowCoreSelection();
    }
}

void EntryListView::ApplyColumns() {
    if (m_list == nullptr) return;
    m_columnsStale = false;
    const int count = m_list->GetColumnCount();
    if (static_cast<int>(GetColumnCount()) != count) {
        ClearColumns();
        for (int i = 0; i < count; ++i) {
            auto* renderer = new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT);
            AppendColumn(new wxDataViewColumn(FromCore(m_list->GetColumnTitle(i)), renderer,
                                              static_cast<unsigned>(i), 80, wxALIGN_LEFT,
                                              wxDATAVIEW_COL_RESIZABLE));
            ConnectColumn(i);
        }
    }
    GtkTreeView* tree = TreeViewOf(this);
    for (int i = 0; i < count; ++i) {
        wxDataViewColumn* column = GetColumn(static_cast<unsigned>(i));
        const wxString title = FromCore(m_list->GetColumnTitle(i));
        if (column->GetTitle() != title) column->SetTitle(title);
        const int width = std::max(1, m_list->GetColumnWidth(i));
        if (column->GetWidth() != width) column->SetWidth(width);
        GtkTreeViewColumn* gtkColumn = gtk_tree_view_get_column(tree, i);
        const bool sorted =
            m_list->GetSortArrowColumn() == i && m_list->GetSortArrow() != SortArrow::None;
        gtk_tree_view_column_set_sort_indicator(gtkColumn, sorted);
        // GTK points the arrow down for an ascending order and up for a
        // descending one.
        if (sorted)
            gtk_tree_view_column_set_sort_order(
                gtkColumn, m_list->GetSortArrow() == SortArrow::Ascending ? GTK_SORT_ASCENDING
                                                                          : GTK_SORT_DESCENDING);
    }
}

void EntryListView::ConnectColumn(int index) {
    GtkTreeViewColumn* column = gtk_tree_view_get_column(TreeViewOf(this), index);
    gtk_tree_view_column_set_clickable(column, TRUE);
    gtk_tree_view_column_set_reorderable(column, FALSE);
    g_object_set_data(G_OBJECT(column), "halvenor-column", GINT_TO_POINTER(index + 1));
    g_signal_connect(column, "clicked", G_CALLBACK(&EntryListView::OnGtkHeaderClicked), this);
}

int EntryListView::HighlightedRow() const {
    const wxDataViewItem item = GetSelection();
    if (!item.IsOk()) return -1;
    const unsigned row = m_model->GetRow(item);
    return row < m_model->GetCount() ? static_cast<int>(row) : -1;
}

void EntryListView::ShowCoreSelection() {
    if (m_list == nullptr || m_rowsStale) return;
    const int wanted = m_list->GetSelectedRow();
    if (HighlightedRow() == wanted) return;
    ++m_settingSelection;
    if (wanted >= 0 && static_cast<unsigned>(wanted) < m_model->GetCount()) {
        const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(wanted));
        Select(item);
        EnsureVisible(item);
    } else {
        UnselectAll();
    }
    --m_settingSelection;
}

void EntryListView::ForwardUserSelection() {
    if (m_settingSelection > 0 || m_list == nullptr || m_rowsStale) return;
    const int row = HighlightedRow();
    if (row == m_list->GetSelectedRow()) return;
    if (onUserSelect) onUserSelect(row);
}

void EntryListView::OnGtkHeaderClicked(void* column, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(column), "halvenor-column")) - 1;
    if (index >= 0 && view->onHeaderClick) view->onHeaderClick(index);
}

int EntryListView::OnGtkButtonRelease(void* widget, void* event, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    auto* button = static_cast<GdkEventButton*>(event);
    // Only a left click in the rows' area, not on the headers.
    if (button->button != 1 ||
        button->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget)))
        return FALSE;
    view->ForwardUserSelection();
    if (view->onBodyClick) view->onBodyClick();
    return FALSE;
}

void EntryListView::OnGtkGrabStart(void* widget, void* self) {
    (void)widget;
    ++static_cast<EntryListView*>(self)->m_settingSelection;
}

// The highlight goes back to the core's selected row, or to none.
void EntryListView::OnGtkGrabEnd(void* widget, void* self) {
    (void)widget;
    auto* view = static_cast<EntryListView*>(self);
    --view->m_settingSelection;
    view->ShowCoreSelection();
}

int EntryListView::OnGtkFocusStart(void* widget, void* event, void* self) {
    (void)event;
    OnGtkGrabStart(widget, self);
    return FALSE;
}

int EntryListView::OnGtkFocusEnd(void* widget, void* event, void* self) {
    (void)event;
    OnGtkGrabEnd(widget, self);
    return FALSE;
}

void EntryListView::OnGtkSizeAllocate(void* widget, void* allocation, void* self) {
    (void)widget;
    auto* view = static_cast<EntryListView*>(self);
    auto* rect = static_cast<GtkAllocation*>(allocation);
    if (rect->width == view->m_lastWidth && rect->height == view->m_lastHeight) return;
    view->m_lastWidth = rect->width;
    view->m_lastHeight = rect->height;
    if (view->onResized) view->onResized(rect->width, rect->height);
}
