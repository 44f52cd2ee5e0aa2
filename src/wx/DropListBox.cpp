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
    DropListModel(const DropListBox& box, CComboBox*& combo)
        : wxDataViewVirtualListModel(0), m_box(box), m_combo(combo) {}

    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& variant, unsigned int row, unsigned int) const override {
        const int line = m_box.ListLineOf(static_cast<int>(row));
        variant = m_combo != nullptr && line >= 0
                      ? FromCore(DisplayText(m_combo->GetLBText(line), kCellDisplayChars))
                      : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    const DropListBox& m_box;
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
    if (m_view != nullptr) {
        GtkWidget* tree = m_view->GtkGetTreeView();
        g_signal_handlers_disconnect_by_data(tree, this);
        g_signal_handlers_disconnect_by_data(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree)),
                                             this);
    }
    if (m_pageAdjustment != nullptr) {
        g_signal_handlers_disconnect_by_data(m_pageAdjustment, this);
        g_object_unref(m_pageAdjustment);
    }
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
    m_model = new DropListModel(*this, m_combo);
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
    // all, instead of measuring each line of the page.
    gtk_tree_view_column_set_sizing(gtk_tree_view_get_column(GTK_TREE_VIEW(tree), 0),
                                    GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(tree), TRUE);
    if (!m_name.empty()) NameAccessibleWhenAsked(tree, m_name.utf8_str());
    g_signal_connect(tree, "button-press-event", G_CALLBACK(&DropListBox::OnGtkListPress), this);
    g_signal_connect(tree, "button-release-event", G_CALLBACK(&DropListBox::OnGtkListRelease),
                     this);
    g_signal_connect(tree, "scroll-event", G_CALLBACK(&DropListBox::OnGtkScroll), this);
    g_signal_connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree)), "value-changed",
                     G_CALLBACK(&DropListBox::OnTreeScrolled), this);
    TakeOverScrollBar();
}

// The scrolled window's vertical scroll bar moves the page over the whole
// list; the tree view itself holds no more than it shows, and never
// scrolls.
void DropListBox::TakeOverScrollBar() {
    if (!GTK_IS_SCROLLED_WINDOW(m_view->GetHandle())) return;
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(m_view->GetHandle());
    m_pageAdjustment = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 1, 0)));
    gtk_range_set_adjustment(GTK_RANGE(gtk_scrolled_window_get_vscrollbar(scrolled)),
                             m_pageAdjustment);
    g_signal_connect(m_pageAdjustment, "value-changed", G_CALLBACK(&DropListBox::OnPageScrolled),
                     this);
}

// The view shows every line the core has now, news not yet shown too,
// from the top and with none highlighted.
void DropListBox::SyncLines() {
    if (m_synced || m_model == nullptr) return;
    m_notices.clear();
    m_lineCount = m_combo != nullptr ? m_combo->GetCount() : 0;
    m_highlight = -1;
    m_page.ScrollTo(0, m_lineCount);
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
// the field and at most ten lines high. The page holds the lines shown.
void DropListBox::PlaceList() {
    wxWindow* dialog = m_popup->GetParent();
    const wxRect field(dialog->ScreenToClient(GetScreenPosition()), GetSize());
    const int client = dialog->GetClientSize().y;
    const int below = client - field.GetBottom() - 1;
    const int above = field.y;
    const int row = RowHeight();
    const int room = std::max(below, above) - 2;
    const int lines = std::clamp(std::min(m_lineCount, room / row), 1, kShownLines);
    m_page.SetCapacity(lines, m_lineCount);
    // The scroll bar shows when the list is longer than its page, as GTK
    // would show it for a tree view that held every line.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_view->GetHandle()), GTK_POLICY_NEVER,
                                   m_lineCount > lines ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
    const int height = std::max(lines * row + FrameHeight(), ScrolledMinHeight()) + 2;
    const int y = (below >= height || below >= above) ? field.GetBottom() + 1 : field.y - height;
    const int width = std::max(field.width, 120);
    m_popup->SetSize(field.x, y, width, height);
    gtk_tree_view_column_set_fixed_width(
        gtk_tree_view_get_column(GTK_TREE_VIEW(m_view->GtkGetTreeView()), 0), width);
    m_popup->Layout();
    SyncPage();
}

// A list is never shorter than its scrolled window can be (its scroll bar
// and frame): GTK would lay the bar out in less room than its parts need,
// and complain at every frame.
int DropListBox::ScrolledMinHeight() const {
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(m_view->GetHandle(), &minimum, &natural);
    return minimum;
}

// The scrolled window's frame above and below the lines: the page's last
// line is shown whole.
int DropListBox::FrameHeight() const {
    GtkStyleContext* style = gtk_widget_get_style_context(m_view->GetHandle());
    GtkBorder border{};
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
    return border.top + border.bottom;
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

int DropListBox::ListLineOf(int viewLine) const {
    if (m_model == nullptr || viewLine < 0 ||
        static_cast<unsigned>(viewLine) >= m_model->GetCount())
        return -1;
    const int line = m_page.ListRow(viewLine);
    return line < m_lineCount ? line : -1;
}

// The tree view's lines become the page's.
void DropListBox::SyncPage() {
    if (m_model == nullptr) return;
    HoldPageRows(*m_model, static_cast<unsigned>(m_page.Rows(m_lineCount)));
    UpdateScrollBar();
    ShowHighlight();
}

void DropListBox::ScrollPageTo(int first) {
    if (m_page.ScrollTo(first, m_lineCount)) SyncPage();
}

// The bar stands for the whole list: its value is the page's first line,
// its page the lines shown. Its value-changed lands on the page's own
// first line, which moves nothing.
void DropListBox::UpdateScrollBar() {
    if (m_pageAdjustment == nullptr) return;
    const double page = m_page.Capacity();
    gtk_adjustment_configure(m_pageAdjustment, m_page.First(), 0, std::max(m_lineCount, 0), 1,
                             std::max(1.0, page - 1), page);
}

// The tree view selects the highlighted line when the page holds it, and
// no line otherwise.
void DropListBox::ShowHighlight() {
    if (m_view == nullptr) return;
    const int pageRow = m_page.PageRow(m_highlight, m_lineCount);
    if (pageRow >= 0)
        m_view->Select(m_model->GetItem(static_cast<unsigned>(pageRow)));
    else
        m_view->UnselectAll();
}

// Highlights a line of the core's list, the page moving as little as it
// takes to show it; -1 highlights none.
void DropListBox::Highlight(int line) {
    if (m_view == nullptr) return;
    m_highlight = line >= 0 && line < m_lineCount ? line : -1;
    if (m_highlight >= 0 && m_page.ShowRow(m_highlight, m_lineCount))
        SyncPage();
    else
        ShowHighlight();
}

void DropListBox::OnLineInserted(int index) { m_notices.push_back(index); }

void DropListBox::OnLinesReset() { m_notices.push_back(kLinesReset); }

// A line that joins moves the lines after it down: the highlight stays on
// its line, and a page below the top keeps showing the lines it showed.
// An open list grows to show lines that join it, up to its ten.
void DropListBox::ShowCoreChanges() {
    std::vector<int> notices;
    notices.swap(m_notices);
    bool joined = false;
    for (const int notice : notices) {
        if (notice == kLinesReset) {
            HideList();
            m_synced = false;
        } else if (m_synced) {
            ++m_lineCount;
            if (m_highlight >= notice) ++m_highlight;
            m_page.RowInserted(notice, m_lineCount);
            joined = true;
        }
    }
    if (!joined) return;
    if (IsListShown())
        PlaceList();
    else
        SyncPage();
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
