// What the user does to the Entry table: the keys that move the highlight,
// the wheel and the scroll bar that move the page, clicks on the rows and on
// the headers, and GTK's own moves of the highlight as the view takes the
// focus, which are no choice of the user's.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "EntryListView.h"

namespace {

// Rows the wheel moves the page by for one notch.
constexpr double kRowsPerNotch = 3.0;

// Keys held that give a key or a click another meaning than its own.
constexpr unsigned kModifierKeys =
    GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;

}  // namespace

// The keys that move the highlight move it over the whole list, the page
// following: the tree view's own moves would stop at the page's edges.
bool EntryListView::MoveByKey(unsigned key) {
    const int count = CoreCount();
    if (m_list == nullptr || count == 0) return false;
    const int current = m_list->GetSelectedRow();
    const int step = std::max(1, m_page.Capacity() - 1);
    int target = 0;
    switch (key) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: target = current - 1; break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: target = current < 0 ? 0 : current + 1; break;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up: target = current - step; break;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down: target = current < 0 ? step : current + step; break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: target = 0; break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End: target = count - 1; break;
        default: return false;
    }
    target = std::clamp(target, 0, count - 1);
    if (m_page.ShowRow(target, count)) SyncPage();
    m_shownSelection = target;
    if (target != current && onUserSelect) onUserSelect(target);
    // The tree view's cursor, which screen readers follow, goes there too.
    const int pageRow = m_page.PageRow(target, count);
    if (pageRow >= 0) {
        ++m_settingSelection;
        GtkTreePath* path = gtk_tree_path_new_from_indices(pageRow, -1);
        gtk_tree_view_set_cursor(TreeView(), path, nullptr, FALSE);
        gtk_tree_path_free(path);
        --m_settingSelection;
    }
    ShowHighlight();
    return true;
}

void EntryListView::OnGtkHeaderClicked(void* column, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(column), "halvenor-column")) - 1;
    if (index >= 0 && view->onHeaderClick) view->onHeaderClick(index);
}

namespace {

// A left click in the rows' area, not on the headers.
bool IsLeftClickOnRows(GtkWidget* tree, const GdkEventButton& button) {
    return button.button == 1 && button.window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(tree));
}

}  // namespace

// A plain click chooses the row it was pressed and released on, whichever
// click of a double click it is.
int EntryListView::OnGtkButtonPress(void* widget, void* event, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    const auto* button = static_cast<GdkEventButton*>(event);
    if (button->type != GDK_BUTTON_PRESS) return FALSE;
    const bool plain = IsLeftClickOnRows(static_cast<GtkWidget*>(widget), *button) &&
                       (button->state & kModifierKeys) == 0;
    view->m_pressedRow = plain ? view->ListRowAt(button->x, button->y) : -1;
    return FALSE;
}

int EntryListView::OnGtkButtonRelease(void* widget, void* event, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    const auto* button = static_cast<GdkEventButton*>(event);
    if (!IsLeftClickOnRows(static_cast<GtkWidget*>(widget), *button)) return FALSE;
    const int pressed = std::exchange(view->m_pressedRow, -1);
    if (pressed >= 0 && pressed == view->ListRowAt(button->x, button->y))
        view->HighlightClickedRow(pressed);
    view->ForwardUserSelection();
    if (view->onBodyClick) view->onBodyClick();
    return FALSE;
}

int EntryListView::OnGtkKeyPress(void* widget, void* event, void* self) {
    (void)widget;
    auto* key = static_cast<GdkEventKey*>(event);
    if ((key->state & kModifierKeys) != 0) return FALSE;
    return static_cast<EntryListView*>(self)->MoveByKey(key->keyval) ? TRUE : FALSE;
}

int EntryListView::OnGtkScroll(void* widget, void* event, void* self) {
    (void)widget;
    auto* view = static_cast<EntryListView*>(self);
    auto* scroll = static_cast<GdkEventScroll*>(event);
    double rows = 0;
    if (scroll->direction == GDK_SCROLL_UP) rows = -kRowsPerNotch;
    if (scroll->direction == GDK_SCROLL_DOWN) rows = kRowsPerNotch;
    if (scroll->direction == GDK_SCROLL_SMOOTH) {
        view->m_wheelRows += scroll->delta_y * kRowsPerNotch;
        rows = std::trunc(view->m_wheelRows);
        view->m_wheelRows -= rows;
    }
    if (scroll->direction == GDK_SCROLL_LEFT || scroll->direction == GDK_SCROLL_RIGHT ||
        (scroll->direction == GDK_SCROLL_SMOOTH && scroll->delta_y == 0))
        return FALSE;  // sideways: the tree view's own scrolling
    view->ScrollPageTo(view->m_page.First() + static_cast<int>(rows));
    return TRUE;
}

void EntryListView::OnPageScrolled(void* adjustment, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    if (view->m_settingSelection > 0) return;
    const double value = gtk_adjustment_get_value(static_cast<GtkAdjustment*>(adjustment));
    view->ScrollPageTo(static_cast<int>(std::lround(value)));
}

// GTK scrolls its view to show a row wholly, say one clicked at the bottom
// edge: the page moves by those rows instead, and the view back to the top.
void EntryListView::OnTreeScrolled(void* adjustment, void* self) {
    auto* view = static_cast<EntryListView*>(self);
    auto* scrolled = static_cast<GtkAdjustment*>(adjustment);
    const double by = gtk_adjustment_get_value(scrolled);
    if (by <= 0 || view->m_settingSelection > 0) return;
    ++view->m_settingSelection;
    gtk_adjustment_set_value(scrolled, 0);
    --view->m_settingSelection;
    const int rows = static_cast<int>(std::ceil(by / std::max(1, view->RowHeight())));
    view->ScrollPageTo(view->m_page.First() + rows);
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
