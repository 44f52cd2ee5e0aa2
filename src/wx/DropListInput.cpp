// What the user does to an open drop list: the keys the field forwards,
// typing, clicks on its lines, and the wheel and the scroll bar that move
// its page over the whole list.
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "DropListBox.h"
#include "Text.h"

namespace {

bool IsToggleKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_F4 && modifiers == wxMOD_NONE) return true;
    return modifiers == wxMOD_ALT &&
           (key == WXK_DOWN || key == WXK_UP || key == WXK_NUMPAD_DOWN || key == WXK_NUMPAD_UP);
}

}  // namespace

void DropListBox::MoveHighlight(int by) {
    if (m_lineCount == 0) return;
    const int from = m_highlight < 0 ? (by > 0 ? -1 : m_lineCount) : m_highlight;
    Highlight(std::clamp(from + by, 0, m_lineCount - 1));
}

void DropListBox::PickHighlighted() {
    const int line = m_highlight;
    HideList();
    if (line < 0) return;
    if (onPick) onPick(line);
    m_entry->SetInsertionPointEnd();
}

void DropListBox::OnEntryKey(wxKeyEvent& event) {
    if (IsToggleKey(event)) {
        if (IsListShown())
            HideList();
        else
            ShowList();
        return;
    }
    if (!IsListShown() || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    if (MoveByKey(event.GetKeyCode())) return;
    if (event.GetKeyCode() == WXK_TAB) HideList();
    event.Skip();
}

// The keys an open list takes from the field; false for the others. A page
// key moves the highlight by the lines shown, less one.
bool DropListBox::MoveByKey(int key) {
    const int page = std::max(1, m_page.Capacity() - 1);
    switch (key) {
        case WXK_ESCAPE: HideList(); return true;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: PickHighlighted(); return true;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: MoveHighlight(1); return true;
        case WXK_UP:
        case WXK_NUMPAD_UP: MoveHighlight(-1); return true;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: MoveHighlight(page); return true;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: MoveHighlight(-page); return true;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: Highlight(0); return true;
        case WXK_END:
        case WXK_NUMPAD_END: Highlight(m_lineCount - 1); return true;
        default: return false;
    }
}

// Typing while the list is open highlights the first line that begins with
// the field's text.
void DropListBox::OnEntryText(wxCommandEvent& event) {
    event.Skip();
    if (IsListShown()) HighlightTyped();
}

// The first line that begins with the field's text; none for an empty
// field. The core finds it without reading the list through.
void DropListBox::HighlightTyped() {
    const wxString typed = m_entry->GetValue();
    Highlight(typed.empty() ? -1 : m_combo->FindString(-1, ToCore(typed)));
}

int DropListBox::LineAt(void* event) const {
    auto* button = static_cast<GdkEventButton*>(event);
    GtkTreeView* tree = GTK_TREE_VIEW(m_view->GtkGetTreeView());
    if (button->button != 1 || button->window != gtk_tree_view_get_bin_window(tree)) return -1;
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tree, static_cast<gint>(button->x),
                                       static_cast<gint>(button->y), &path, nullptr, nullptr,
                                       nullptr))
        return -1;
    const int viewLine =
        gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    return ListLineOf(viewLine);
}

// A press highlights the line under it; GTK's own handling would move its
// cursor there and scroll the tree view under the page.
int DropListBox::OnGtkListPress(void* widget, void* event, void* self) {
    (void)widget;
    auto* box = static_cast<DropListBox*>(self);
    const int line = box->LineAt(event);
    if (line < 0) return FALSE;
    box->Highlight(line);
    return TRUE;
}

int DropListBox::OnGtkListRelease(void* widget, void* event, void* self) {
    (void)widget;
    auto* box = static_cast<DropListBox*>(self);
    const int line = box->LineAt(event);
    if (line < 0) return FALSE;
    box->Highlight(line);
    box->CallAfter([box]() { box->PickHighlighted(); });
    return TRUE;
}

// A notch of the wheel moves the page by as many pixels as GTK would have
// scrolled a tree view of the page's height, in whole lines.
int DropListBox::OnGtkScroll(void* widget, void* event, void* self) {
    (void)widget;
    auto* box = static_cast<DropListBox*>(self);
    auto* scroll = static_cast<GdkEventScroll*>(event);
    double notches = 0;
    if (scroll->direction == GDK_SCROLL_UP) notches = -1;
    if (scroll->direction == GDK_SCROLL_DOWN) notches = 1;
    if (scroll->direction == GDK_SCROLL_SMOOTH) notches = scroll->delta_y;
    if (notches == 0) return FALSE;  // sideways: the tree view's own scrolling
    const double row = box->RowHeight();
    const double linesPerNotch = std::pow(box->m_page.Capacity() * row, 2.0 / 3.0) / row;
    box->m_wheelLines += notches * std::max(1.0, linesPerNotch);
    const double lines = std::trunc(box->m_wheelLines);
    box->m_wheelLines -= lines;
    box->ScrollPageTo(box->m_page.First() + static_cast<int>(lines));
    return TRUE;
}

void DropListBox::OnPageScrolled(void* adjustment, void* self) {
    const double value = gtk_adjustment_get_value(static_cast<GtkAdjustment*>(adjustment));
    static_cast<DropListBox*>(self)->ScrollPageTo(static_cast<int>(std::lround(value)));
}

// GTK may scroll its tree view to show a line wholly: the tree view goes
// back to the top, and the page moves by those lines instead.
void DropListBox::OnTreeScrolled(void* adjustment, void* self) {
    auto* box = static_cast<DropListBox*>(self);
    auto* scrolled = static_cast<GtkAdjustment*>(adjustment);
    const double by = gtk_adjustment_get_value(scrolled);
    if (by <= 0) return;
    gtk_adjustment_set_value(scrolled, 0);
    const int lines = static_cast<int>(std::ceil(by / box->RowHeight()));
    box->ScrollPageTo(box->m_page.First() + lines);
}
