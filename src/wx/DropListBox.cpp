#include "DropListBox.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "AccessibleName.h"
#include "Text.h"

class DropListModel : public wxDataViewVirtualListModel {
public:
    explicit DropListModel(CComboBox*& combo) : wxDataViewVirtualListModel(0), m_combo(combo) {}

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int) const override {
        variant = m_combo != nullptr
                      ? FromCore(DisplayText(m_combo->GetLBText(static_cast<int>(row)),
                                             kCellDisplayChars))
                      : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    CComboBox*& m_combo;
};

namespace {

constexpr int kShownLines = 10;
// A notice that every line may be another.
constexpr int kLinesReset = -1;

// The drop button is for the mouse: the keyboard opens the list from the
// field, so Tab never stops on the button.
class DropButton : public wxButton {
public:
    explicit DropButton(wxWindow* parent)
        : wxButton(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT) {
        GtkWidget* button = GetHandle();
        gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name(
                                                     "pan-down-symbolic", GTK_ICON_SIZE_BUTTON));
        gtk_widget_set_can_focus(button, FALSE);
        atk_object_set_name(gtk_widget_get_accessible(button), "Show list");
    }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

bool IsToggleKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_F4 && modifiers == wxMOD_NONE) return true;
    return modifiers == wxMOD_ALT &&
           (key == WXK_DOWN || key == WXK_UP || key == WXK_NUMPAD_DOWN || key == WXK_NUMPAD_UP);
}

}  // namespace

DropListBox::DropListBox(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER) {
    // The theme draws the background: no drawing context is made for it at
    // every repaint of the fields.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_entry = new wxTextCtrl(this, wxID_ANY);
    m_button = new DropButton(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_entry, 1, wxEXPAND);
    row->Add(m_button, 0, wxEXPAND);
    SetSizer(row);

    m_entry->Bind(wxEVT_CHAR_HOOK, &DropListBox::OnEntryKey, this);
    m_entry->Bind(wxEVT_TEXT, &DropListBox::OnEntryText, this);
    m_entry->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        HideList();
        event.Skip();
    });
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IsListShown()) {
            HideList();
            return;
        }
        m_entry->SetFocus();
        ShowList();
    });
}

// The list belongs to the dialog's window but goes with the box.
DropListBox::~DropListBox() {
    HideList();
    Detach();
    if (m_view != nullptr) g_signal_handlers_disconnect_by_data(m_view->GtkGetTreeView(), this);
    if (m_popup != nullptr) m_popup->Destroy();
}

void DropListBox::Attach(CComboBox& combo) {
    Detach();
    m_combo = &combo;
    m_combo->SetObserver(this);
    m_synced = false;
    m_notices.clear();
}

void DropListBox::Detach() {
    m_notices.clear();
    if (m_combo == nullptr) return;
    HideList();
    m_combo->SetObserver(nullptr);
    m_combo = nullptr;
    m_synced = false;
}

void DropListBox::SetAccessibleName(const wxString& name) {
    m_name = name;
    atk_object_set_name(gtk_widget_get_accessible(m_entry->GetHandle()), name.utf8_str());
    if (m_view != nullptr) NameAccessibleWhenAsked(m_view->GtkGetTreeView(), name.utf8_str());
}

void DropListBox::CreateList() {
    if (m_popup != nullptr) return;
    // The list lies over the dialog's other controls, inside its window:
    // the dialog is modal, and GTK takes clicks away from other windows.
    m_popup = new wxPanel(wxGetTopLevelParent(this), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_SIMPLE);
    m_popup->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_popup->Hide();
    m_view = new wxDataViewCtrl(m_popup, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxDV_SINGLE | wxDV_NO_HEADER);
    m_model = new DropListModel(m_combo);
    m_view->AssociateModel(m_model);
    m_model->DecRef();
    m_view->AppendColumn(new wxDataViewColumn(
        wxString(), new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT), 0, -1,
        wxALIGN_LEFT));
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(m_view, 1, wxEXPAND);
    m_popup->SetSizer(fill);

    GtkWidget* tree = m_view->GtkGetTreeView();
    // The field keeps the focus; the list only shows and takes clicks.
    gtk_widget_set_can_focus(tree, FALSE);
    gtk_tree_view_set_enable_search(GTK_TREE_VIEW(tree), FALSE);
    // Every line is one line of text: GTK then takes one line's height for
    // all, instead of measuring each of what may be 100,000 lines while the
    // program should be answering the user.
    gtk_tree_view_column_set_sizing(gtk_tree_view_get_column(GTK_TREE_VIEW(tree), 0),
                                    GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
    if (!m_name.empty()) NameAccessibleWhenAsked(tree, m_name.utf8_str());
    g_signal_connect(tree, "button-release-event", G_CALLBACK(&DropListBox::OnGtkListRelease),
                     this);
}

void DropListBox::SyncLines() {
    if (m_synced || m_model == nullptr) return;
    // The view takes every line the core has now, news not yet shown too.
    m_notices.clear();
    m_model->Reset(m_combo != nullptr ? static_cast<unsigned>(m_combo->GetCount()) : 0);
    m_synced = true;
}

bool DropListBox::IsListShown() const { return m_popup != nullptr && m_popup->IsShown(); }

void DropListBox::ShowList() {
    if (IsListShown() || m_combo == nullptr || m_combo->GetCount() == 0) return;
    CreateList();
    SyncLines();
    PlaceList();
    m_popup->Show();
    m_popup->Raise();
    HighlightTyped();
    if (!m_filtering) {
        wxEvtHandler::AddFilter(this);
        m_filtering = true;
    }
}

void DropListBox::HideList() {
    if (m_filtering) {
        wxEvtHandler::RemoveFilter(this);
        m_filtering = false;
    }
    if (IsListShown()) m_popup->Hide();
}

// Below the field, or above it where the dialog has more room; as wide as
// the field and at most ten lines high.
void DropListBox::PlaceList() {
    wxWindow* dialog = m_popup->GetParent();
    const wxRect field(dialog->ScreenToClient(GetScreenPosition()), GetSize());
    const int client = dialog->GetClientSize().y;
    const int below = client - field.GetBottom() - 1;
    const int above = field.y;
    const int row = RowHeight();
    const int room = std::max(below, above) - 2;
    const int lines = std::clamp(std::min(m_combo->GetCount(), room / row), 1, kShownLines);
    const int height = std::max(lines * row, ScrolledMinHeight()) + 2;
    const int y = (below >= height || below >= above) ? field.GetBottom() + 1 : field.y - height;
    const int width = std::max(field.width, 120);
    m_popup->SetSize(field.x, y, width, height);
    gtk_tree_view_column_set_fixed_width(
        gtk_tree_view_get_column(GTK_TREE_VIEW(m_view->GtkGetTreeView()), 0), width);
    m_popup->Layout();
}

// A list is never shorter than its scrolled window can be (its scroll bar
// and frame): GTK would lay the bar out in less room than its parts need,
// and complain at every frame.
int DropListBox::ScrolledMinHeight() const {
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(m_view->GetHandle(), &minimum, &natural);
    return minimum;
}

void DropListBox::Highlight(int line) {
    if (m_view == nullptr) return;
    if (line < 0 || line >= static_cast<int>(m_model->GetCount())) {
        m_view->UnselectAll();
        return;
    }
    const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(line));
    m_view->Select(item);
    m_view->EnsureVisible(item);
}

int DropListBox::HighlightedLine() const {
    if (m_view == nullptr) return -1;
    const wxDataViewItem item = m_view->GetSelection();
    if (!item.IsOk()) return -1;
    const unsigned row = m_model->GetRow(item);
    return row < m_model->GetCount() ? static_cast<int>(row) : -1;
}

// The height GTK gives each line: the cell's and the gap between rows.
int DropListBox::RowHeight() const {
    GtkTreeView* tree = GTK_TREE_VIEW(m_view->GtkGetTreeView());
    GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0);
    int cell = m_view->GetCharHeight() + 4;
    if (column != nullptr) {
        GList* renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
        if (renderers != nullptr) {
            int minimum = 0;
            gtk_cell_renderer_get_preferred_height(GTK_CELL_RENDERER(renderers->data),
                                                   GTK_WIDGET(tree), &minimum, &cell);
        }
        g_list_free(renderers);
    }
    int separator = 0;
    gtk_widget_style_get(GTK_WIDGET(tree), "vertical-separator", &separator, nullptr);
    return std::max(1, cell + separator);
}

int DropListBox::VisibleLines() const {
    return std::max(1, m_view->GetClientSize().y / RowHeight());
}

void DropListBox::MoveHighlight(int by) {
    const int count = static_cast<int>(m_model->GetCount());
    if (count == 0) return;
    const int current = HighlightedLine();
    const int from = current < 0 ? (by > 0 ? -1 : count) : current;
    Highlight(std::clamp(from + by, 0, count - 1));
}

void DropListBox::PickHighlighted() {
    const int line = HighlightedLine();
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
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE: HideList(); return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: PickHighlighted(); return;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: MoveHighlight(1); return;
        case WXK_UP:
        case WXK_NUMPAD_UP: MoveHighlight(-1); return;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: MoveHighlight(VisibleLines() - 1); return;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: MoveHighlight(1 - VisibleLines()); return;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: Highlight(0); return;
        case WXK_END:
        case WXK_NUMPAD_END: Highlight(static_cast<int>(m_model->GetCount()) - 1); return;
        case WXK_TAB: HideList(); break;
        default: break;
    }
    event.Skip();
}

// Typing while the list is open highlights the first line that begins with
// the field's text.
void DropListBox::OnEntryText(wxCommandEvent& event) {
    event.Skip();
    if (IsListShown()) HighlightTyped();
}

// The first line that begins with the field's text; none for an empty field.
void DropListBox::HighlightTyped() {
    const wxString typed = m_entry->GetValue();
    Highlight(typed.empty() ? -1 : m_combo->FindString(-1, ToCore(typed)));
}

void DropListBox::OnLineInserted(int index) { m_notices.push_back(index); }

void DropListBox::OnLinesReset() { m_notices.push_back(kLinesReset); }

void DropListBox::ShowCoreChanges() {
    std::vector<int> notices;
    notices.swap(m_notices);
    for (const int notice : notices) {
        if (notice == kLinesReset) {
            HideList();
            m_synced = false;
        } else if (m_synced) {
            m_model->RowInserted(static_cast<unsigned>(notice));
        }
    }
}

bool DropListBox::Owns(const wxObject* object) const {
    for (auto* window = dynamic_cast<const wxWindow*>(object); window != nullptr;
         window = window->GetParent())
        if (window == this || window == m_popup) return true;
    return false;
}

// While the list is open, a click anywhere else or a change to the window
// that holds the field closes it.
int DropListBox::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
        if (!Owns(event.GetEventObject())) HideList();
    } else if (type == wxEVT_MOVE || type == wxEVT_SIZE || type == wxEVT_ICONIZE ||
               (type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive())) {
        if (event.GetEventObject() == wxGetTopLevelParent(this)) HideList();
    }
    return Event_Skip;
}

int DropListBox::OnGtkListRelease(void* widget, void* event, void* self) {
    auto* box = static_cast<DropListBox*>(self);
    auto* button = static_cast<GdkEventButton*>(event);
    GtkTreeView* tree = GTK_TREE_VIEW(widget);
    if (button->button != 1 || button->window != gtk_tree_view_get_bin_window(tree)) return FALSE;
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(tree, static_cast<gint>(button->x),
                                       static_cast<gint>(button->y), &path, nullptr, nullptr,
                                       nullptr))
        return FALSE;
    const int line = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    if (line < 0) return FALSE;
    box->Highlight(line);
    box->CallAfter([box]() { box->PickHighlighted(); });
    return TRUE;
}
