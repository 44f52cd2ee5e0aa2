#include "EntryListView.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "AccessibleName.h"
#include "Text.h"

class EntryListModel : public wxDataViewVirtualListModel {
public:
    EntryListModel(const EntryListView& view, CListCtrl*& list)
        : wxDataViewVirtualListModel(0), m_view(view), m_list(list) {}

    unsigned int GetColumnCount() const override {
        return m_list != nullptr ? static_cast<unsigned>(m_list->GetColumnCount()) : 0;
    }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int col) const override {
        const int listRow = m_view.ListRowOf(static_cast<int>(row));
        variant = m_list != nullptr && listRow >= 0
                      ? FromCore(DisplayText(m_list->ItemText(listRow, static_cast<int>(col)),
                                             kCellDisplayChars))
                      : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    const EntryListView& m_view;
    CListCtrl*& m_list;
};

EntryListView::EntryListView(wxWindow* parent)
    : wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE) {
    m_model = new EntryListModel(*this, m_list);
    AssociateModel(m_model);
    m_model->DecRef();

    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { ForwardUserSelection(); });

    GtkWidget* tree = GtkGetTreeView();
    NameAccessibleWhenAsked(tree, "Entries");
    g_signal_connect(tree, "button-press-event", G_CALLBACK(&EntryListView::OnGtkButtonPress),
                     this);
    g_signal_connect(tree, "button-release-event", G_CALLBACK(&EntryListView::OnGtkButtonRelease),
                     this);
    g_signal_connect(tree, "key-press-event", G_CALLBACK(&EntryListView::OnGtkKeyPress), this);
    g_signal_connect(tree, "scroll-event", G_CALLBACK(&EntryListView::OnGtkScroll), this);
    g_signal_connect(tree, "size-allocate", G_CALLBACK(&EntryListView::OnGtkSizeAllocate), this);
    // GTK puts its cursor on the first row, and selects it, when the view
    // takes the focus without one: that is no choice of the user's.
    g_signal_connect(tree, "grab-focus", G_CALLBACK(&EntryListView::OnGtkGrabStart), this);
    g_signal_connect_after(tree, "grab-focus", G_CALLBACK(&EntryListView::OnGtkGrabEnd), this);
    g_signal_connect(tree, "focus-in-event", G_CALLBACK(&EntryListView::OnGtkFocusStart), this);
    g_signal_connect_after(tree, "focus-in-event", G_CALLBACK(&EntryListView::OnGtkFocusEnd), this);
    g_signal_connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree)), "value-changed",
                     G_CALLBACK(&EntryListView::OnTreeScrolled), this);

    // The scrolled window's vertical scroll bar moves the page over the
    // whole list; the tree view itself holds no more than fits, and never
    // scrolls.
    if (GTK_IS_SCROLLED_WINDOW(GetHandle())) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(GetHandle());
        gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, GTK_POLICY_ALWAYS);
        m_pageAdjustment = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 1, 0)));
        gtk_range_set_adjustment(GTK_RANGE(gtk_scrolled_window_get_vscrollbar(scrolled)),
                                 m_pageAdjustment);
        g_signal_connect(m_pageAdjustment, "value-changed",
                         G_CALLBACK(&EntryListView::OnPageScrolled), this);
    }
}

EntryListView::~EntryListView() {
    Detach();
    g_signal_handlers_disconnect_by_data(GtkGetTreeView(), this);
    g_signal_handlers_disconnect_by_data(
        gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(GtkGetTreeView())), this);
    if (m_pageAdjustment != nullptr) {
        g_signal_handlers_disconnect_by_data(m_pageAdjustment, this);
        g_object_unref(m_pageAdjustment);
    }
}

void EntryListView::Attach(CListCtrl& list) {
    Detach();
    m_list = &list;
    m_list->SetObserver(this);
    m_columnsStale = true;
    ApplyColumns();
    m_notices.clear();
    m_redrawOn = list.IsRedrawOn();
    m_page.ScrollTo(0, CoreCount());
    m_shownSelection = -1;
    SyncPage();
    ShowCoreSelection();
}

void EntryListView::Detach() {
    m_notices.clear();
    if (m_list == nullptr) return;
    m_list->SetObserver(nullptr);
    m_list = nullptr;
}

void EntryListView::ShowCoreChanges() {
    if (m_list == nullptr) return;
    // A notice shown may not queue another, but the list is taken whole.
    std::vector<std::function<void()>> notices;
    notices.swap(m_notices);
    for (const auto& notice : notices) notice();
    ShowCoreSelection();
}

void EntryListView::Queue(std::function<void()> notice) { m_notices.push_back(std::move(notice)); }

// Each notice keeps the row count the core had when it told of it: the
// page follows the list as it was at that step.
void EntryListView::OnRowInserted(int row) {
    Queue([this, row, count = CoreCount()] { ShowRowInserted(row, count); });
}

void EntryListView::OnRowDeleted(int row) {
    Queue([this, row, count = CoreCount()] { ShowRowDeleted(row, count); });
}

void EntryListView::OnRowChanged(int row) {
    Queue([this, row, count = CoreCount()] { ShowRowChanged(row, count); });
}

void EntryListView::OnRowsReordered(const std::vector<int>&) {
    Queue([this] { ShowRowsReordered(); });
}

void EntryListView::OnRowsReset() {
    Queue([this] { ShowRowsReset(); });
}

void EntryListView::OnInvalidated() {
    Queue([this] { ShowInvalidated(); });
}

void EntryListView::OnColumnsChanged() {
    Queue([this] { ShowColumnsChanged(); });
}

void EntryListView::OnRedrawChanged(bool redraw) {
    Queue([this, redraw] { ShowRedrawChanged(redraw); });
}

GtkTreeView* EntryListView::TreeView() const {
    return GTK_TREE_VIEW(const_cast<EntryListView*>(this)->GtkGetTreeView());
}

int EntryListView::CoreCount() const { return m_list != nullptr ? m_list->GetItemCount() : 0; }

int EntryListView::ListRowOf(int viewRow) const {
    if (viewRow < 0 || static_cast<unsigned>(viewRow) >= m_model->GetCount()) return -1;
    const int row = m_page.ListRow(viewRow);
    return row < CoreCount() ? row : -1;
}

// The tree view's rows become the page's: rows are added or taken at the
// end only, and every row kept is read again, so GTK hears of no more than
// a screenful of rows whatever changed in the list.
void EntryListView::SyncPage() {
    m_rowsStale = false;
    ++m_settingSelection;
    HoldPageRows(*m_model, static_cast<unsigned>(m_page.Rows(CoreCount())));
    --m_settingSelection;
    UpdateScrollBar();
    ShowHighlight();
}

void EntryListView::ScrollPageTo(int first) {
    if (m_page.ScrollTo(first, CoreCount())) SyncPage();
}

void EntryListView::UpdateScrollBar() {
    if (m_pageAdjustment == nullptr) return;
    ++m_settingSelection;
    const double page = m_page.Capacity();
    gtk_adjustment_configure(m_pageAdjustment, m_page.First(), 0, std::max<double>(CoreCount(), 0),
                             1, std::max(1.0, page - 1), page);
    --m_settingSelection;
}

// While the list is not redrawn, or once its rows are stale anyway, a
// change only marks the rows for one reread when redrawing resumes.
bool EntryListView::ShowRowChangeNow() {
    if (m_redrawOn && !m_rowsStale) return true;
    m_rowsStale = true;
    return false;
}

// A new top row comes into view when the page was at the top; a page
// scrolled elsewhere keeps showing the rows the user put there.
// The selection moves with its row, as the core's does: that is no reason
// to bring it into view.
void EntryListView::ShowRowInserted(int row, int count) {
    if (m_shownSelection >= row) ++m_shownSelection;
    m_page.RowInserted(row, count);
    if (ShowRowChangeNow()) SyncPage();
}

void EntryListView::ShowRowDeleted(int row, int count) {
    if (m_shownSelection == row)
        m_shownSelection = -1;
    else if (m_shownSelection > row)
        --m_shownSelection;
    m_page.RowDeleted(row, count);
    if (ShowRowChangeNow()) SyncPage();
}

void EntryListView::ShowRowChanged(int row, int count) {
    if (!ShowRowChangeNow()) return;
    const int pageRow = m_page.PageRow(row, count);
    if (pageRow >= 0) m_model->RowChanged(static_cast<unsigned>(pageRow));
}

// The page stays where it is and shows what its rows hold now; the
// highlight stays on its position, as the core's selection does.
void EntryListView::ShowRowsReordered() {
    if (!ShowRowChangeNow()) return;
    SyncPage();
    Refresh();
}

// Another set of rows (a find typed or emptied): the page goes back to the
// top, or to the selected row.
void EntryListView::ShowRowsReset() {
    m_page.ScrollTo(0, CoreCount());
    m_shownSelection = -1;
    if (!ShowRowChangeNow()) return;
    SyncPage();
    ShowCoreSelection();
}

// Nothing moved: repainting what is on screen is enough, whatever the
// number of rows.
void EntryListView::ShowInvalidated() {
    if (m_redrawOn && !m_rowsStale) Refresh();
}

void EntryListView::ShowColumnsChanged() {
    m_columnsStale = true;
    if (m_redrawOn) ApplyColumns();
}

void EntryListView::ShowRedrawChanged(bool redraw) {
    m_redrawOn = redraw;
    if (!redraw) return;
    if (m_columnsStale) ApplyColumns();
    if (m_rowsStale) {
        m_page.ScrollTo(m_page.First(), CoreCount());
        SyncPage();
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
    GtkTreeView* tree = TreeView();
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
    GtkTreeViewColumn* column = gtk_tree_view_get_column(TreeView(), index);
    gtk_tree_view_column_set_clickable(column, TRUE);
    gtk_tree_view_column_set_reorderable(column, FALSE);
    g_object_set_data(G_OBJECT(column), "halvenor-column", GINT_TO_POINTER(index + 1));
    g_signal_connect(column, "clicked", G_CALLBACK(&EntryListView::OnGtkHeaderClicked), this);
}

int EntryListView::HighlightedRow() const {
    const wxDataViewItem item = GetSelection();
    if (!item.IsOk()) return -1;
    return ListRowOf(static_cast<int>(m_model->GetRow(item)));
}

// The highlight is on the core's selected row when the page holds it, and
// on no row otherwise.
void EntryListView::ShowHighlight() {
    if (m_list == nullptr || m_rowsStale) return;
    const int wanted = m_list->GetSelectedRow();
    const int pageRow = m_page.PageRow(wanted, CoreCount());
    if (HighlightedRow() == (pageRow >= 0 ? wanted : -1)) return;
    ++m_settingSelection;
    if (pageRow >= 0)
        Select(m_model->GetItem(static_cast<unsigned>(pageRow)));
    else
        UnselectAll();
    --m_settingSelection;
}

int EntryListView::ListRowAt(double x, double y) const {
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(TreeView(), static_cast<int>(x), static_cast<int>(y), &path,
                                       nullptr, nullptr, nullptr))
        return -1;
    const int viewRow = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return ListRowOf(viewRow);
}

// GTK leaves the selection as it is on the second click of a double click:
// a row the core let go of since the first click (a find hid it) would stay
// unchosen, and Update and Remove would act on no row.
void EntryListView::HighlightClickedRow(int row) {
    const int pageRow = m_page.PageRow(row, CoreCount());
    if (pageRow < 0 || HighlightedRow() == row) return;
    ++m_settingSelection;
    Select(m_model->GetItem(static_cast<unsigned>(pageRow)));
    --m_settingSelection;
}

void EntryListView::ShowCoreSelection() {
    if (m_list == nullptr || m_rowsStale) return;
    const int wanted = m_list->GetSelectedRow();
    if (wanted != m_shownSelection) {
        m_shownSelection = wanted;
        if (wanted >= 0 && m_page.ShowRow(wanted, CoreCount())) SyncPage();
    }
    ShowHighlight();
}

void EntryListView::ForwardUserSelection() {
    if (m_settingSelection > 0 || m_list == nullptr || m_rowsStale) return;
    const int row = HighlightedRow();
    if (row == m_list->GetSelectedRow()) return;
    m_shownSelection = row;
    if (onUserSelect) onUserSelect(row);
}

int EntryListView::RowHeight() const {
    GtkTreeView* tree = TreeView();
    if (m_model->GetCount() > 0) {
        GdkRectangle cell{};
        GtkTreePath* first = gtk_tree_path_new_first();
        gtk_tree_view_get_background_area(tree, first, nullptr, &cell);
        gtk_tree_path_free(first);
        if (cell.height > 0) return cell.height;
    }
    // No row to measure yet: a line of text and the cell's padding.
    return GetCharHeight() + 8;
}

// As many rows as fit wholly below the header.
void EntryListView::FitPageToHeight() {
    GdkRectangle visible{};
    gtk_tree_view_get_visible_rect(TreeView(), &visible);
    if (visible.height <= 0) return;
    const int capacity = std::max(1, visible.height / std::max(1, RowHeight()));
    if (capacity == m_page.Capacity()) return;
    m_page.SetCapacity(capacity, CoreCount());
    if (m_list != nullptr && !m_rowsStale) SyncPage();
}

void EntryListView::OnGtkSizeAllocate(void* widget, void* allocation, void* self) {
    (void)widget;
    auto* view = static_cast<EntryListView*>(self);
    auto* rect = static_cast<GtkAllocation*>(allocation);
    view->FitPageToHeight();
    if (rect->width == view->m_lastWidth && rect->height == view->m_lastHeight) return;
    view->m_lastWidth = rect->width;
    view->m_lastHeight = rect->height;
    if (view->onResized) view->onResized(rect->width, rect->height);
}
