#include "HostedDialog.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "AppIcon.h"
#include "DialogControls.h"
#include "DialogHost.h"
#include "DialogLayout.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "Text.h"
#include "afx/ComboBox.h"
#include "afx/ListCtrl.h"
#include "afx/MonthCalCtrl.h"

namespace {

// A dialog with a list can be made larger to show more of it, and smaller
// to fit a small screen; the others keep the size their layout needs.
bool IsResizable(const DialogTemplate& t) {
    return std::any_of(t.controls.begin(), t.controls.end(),
                       [](const ControlTemplate& c) { return c.kind == ControlKind::ListView; });
}

long DialogStyleOf(const DialogTemplate& t) {
    long style = IsResizable(t) ? wxRESIZE_BORDER : 0;
    if ((t.style & DialogStyle::kCaption) != 0) style |= wxCAPTION;
    if ((t.style & DialogStyle::kSysMenu) != 0) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if ((t.style & DialogStyle::kMinimizeBox) != 0) style |= wxMINIMIZE_BOX;
    if ((t.style & DialogStyle::kMaximizeBox) != 0) style |= wxMAXIMIZE_BOX;
    return style;
}

wxDateTime ToDate(const SYSTEMTIME& st) {
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1) return wxDefaultDateTime;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(st.wDay),
                      static_cast<wxDateTime::Month>(st.wMonth - 1), st.wYear);
}

SYSTEMTIME ToSystemTime(const wxDateTime& date) {
    SYSTEMTIME st;
    st.wYear = date.GetYear();
    st.wMonth = static_cast<int>(date.GetMonth()) + 1;
    st.wDay = date.GetDay();
    return st;
}

// Window managers add the boxes and functions the dialog asks for, and
// no minimise or maximise box unless the template has one; a dialog that
// can be resized can also be maximised by the window manager's usual means.
void OnGtkRealize(GtkWidget* widget, gpointer data) {
    const auto* t = static_cast<const DialogTemplate*>(data);
    const unsigned style = t->style;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr) return;
    int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (IsResizable(*t)) {
        functions |= GDK_FUNC_RESIZE | GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    if ((style & DialogStyle::kMinimizeBox) != 0) {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    if ((style & DialogStyle::kMaximizeBox) != 0) {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
}

// The text field of an edit box, or of a combo box's drop list box.
wxTextEntry* TextEntryOf(wxWindow* window) {
    if (auto* drop = dynamic_cast<DropListBox*>(window)) return drop->Entry();
    return dynamic_cast<wxTextEntry*>(window);
}

}  // namespace

HostedDialog::HostedDialog(wxWindow* parent, CDialog& dialog)
    : wxDialog(parent, wxID_ANY, FromCore(dialog.GetTemplate().caption), wxDefaultPosition,
               wxDefaultSize, DialogStyleOf(dialog.GetTemplate())),
      m_dialog(dialog) {}

HostedDialog::~HostedDialog() {
    if (m_list != nullptr) m_list->Detach();
}

void HostedDialog::Build() {
    const DialogTemplate& t = m_dialog.GetTemplate();
    // The theme draws the background: no drawing context is made for it at
    // every repaint.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    SetIcons(AppIconBundle());
    if (gtk_widget_get_realized(GetHandle()))
        OnGtkRealize(GetHandle(), const_cast<DialogTemplate*>(&t));
    else
        g_signal_connect(GetHandle(), "realize", G_CALLBACK(OnGtkRealize),
                         const_cast<DialogTemplate*>(&t));
    // Escape is the core's Cancel, never a click on some button.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    m_changeIds = m_dialog.HandledControlIds();
    m_controls = std::make_unique<DialogControls>(this, t);
    for (const DialogControl& c : m_controls->All()) {
        Binding binding;
        binding.id = c.tmpl->id;
        binding.kind = c.tmpl->kind;
        binding.window = c.window;
        m_bindings.push_back(binding);
    }
    for (Binding& binding : m_bindings) BindControl(binding);

    EvenHeights();
    SetSizerAndFit(m_controls->FirstOfKind(ControlKind::ListView) != nullptr
                       ? LayOutListDialog(*m_controls)
                       : LayOutDialog(*m_controls));
    // Once the window is up, its read-only boxes are measured in the font it
    // shows them in; then, at the size its layout needs, it may shrink.
    CallAfter([this, resizable = IsResizable(t)]() {
        m_shownOnce = true;
        for (Binding& binding : m_bindings)
            if (auto* box = dynamic_cast<wxTextCtrl*>(binding.window); box && !box->IsEditable())
                WidenToShowText(*box);
        if (resizable) AllowShrinking();
    });

    Bind(wxEVT_CHAR_HOOK, &HostedDialog::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &HostedDialog::OnContextMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
        Deliver([](CDialog& d) { d.SendCommand(IDCANCEL); });
    });
}

// Fields and buttons are as tall as GTK needs for their text at the font
// in use, and all of one height, so that a row of them lines up.
void HostedDialog::EvenHeights() {
    std::vector<wxWindow*> lines;
    for (Binding& binding : m_bindings) {
        wxWindow* window = binding.window;
        if (auto* drop = dynamic_cast<DropListBox*>(window)) window = drop->Entry();
        if (binding.kind == ControlKind::Edit || binding.kind == ControlKind::ComboBox ||
            binding.kind == ControlKind::Button || binding.kind == ControlKind::DefaultButton)
            lines.push_back(window);
    }
    int height = 0;
    for (wxWindow* window : lines) {
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(window->GetHandle(), &minimum, &natural);
        height = std::max({height, natural, window->GetBestSize().y});
    }
    for (wxWindow* window : lines) window->SetMinSize(wxSize(window->GetMinSize().x, height));
}

// The dialog opens at the size its layout asks for, or the screen's if that
// is smaller; it can then shrink as far as its fields and buttons allow,
// while the list gives up all but a few rows.
void HostedDialog::AllowShrinking() {
    const wxSize opening = GetSize();
    for (Binding& binding : m_bindings) {
        if (binding.kind == ControlKind::ListView)
            binding.window->SetMinSize(FromDIP(wxSize(240, 90)));
        // Fields give up width down to a few characters; a box that shows
        // the program's text (a count, a total) keeps the width its layout
        // or its text gave it, so that a figure is never cut short.
        if (m_widened.count(binding.window) != 0) continue;
        if (auto* box = dynamic_cast<wxTextCtrl*>(binding.window); box && !box->IsEditable())
            continue;
        if (binding.kind == ControlKind::Edit || binding.kind == ControlKind::ComboBox) {
            wxWindow* field = binding.window;
            if (auto* drop = dynamic_cast<DropListBox*>(field)) field = drop->Entry();
            field->SetMinSize(wxSize(field->GetCharWidth() * 6, field->GetMinSize().y));
        }
    }
    SetMinSize(wxDefaultSize);
    SetMinClientSize(GetSizer()->GetMinSize());
    const wxRect screen = wxDisplay(this).GetClientArea();
    SetSize(std::min(opening.x, screen.width), std::min(opening.y, screen.height));
}

void HostedDialog::BindControl(Binding& binding) {
    const int id = binding.id;
    switch (binding.kind) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            binding.window->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
                Deliver([id](CDialog& d) { d.SendCommand(id); });
            });
            break;
        case ControlKind::Edit:
            binding.window->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnUserText(id); });
            break;
        case ControlKind::ComboBox:
            if (auto* drop = dynamic_cast<DropListBox*>(binding.window)) {
                drop->Entry()->Bind(wxEVT_TEXT, [this, id](wxCommandEvent& event) {
                    event.Skip();
                    OnUserText(id);
                });
                drop->onPick = [this, id](int line) { OnUserPick(id, line); };
            }
            break;
        case ControlKind::ListView:
            // The template's first list view is the one shown and attached.
            if (m_list == nullptr) {
                m_list = dynamic_cast<EntryListView*>(binding.window);
                m_listId = id;
            }
            break;
        case ControlKind::MonthCalendar:
            m_calendar = dynamic_cast<wxCalendarCtrlBase*>(binding.window);
            m_calendarId = id;
            if (m_calendar != nullptr)
                m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                                 [this](wxCalendarEvent&) { PushCalendarChange(); });
            break;
        default: break;
    }
}

void HostedDialog::AttachDropLists(bool attach) {
    for (Binding& binding : m_bindings) {
        auto* drop = dynamic_cast<DropListBox*>(binding.window);
        auto* core = dynamic_cast<CComboBox*>(m_dialog.GetDlgItem(binding.id));
        if (drop == nullptr) continue;
        if (attach && core != nullptr)
            drop->Attach(*core);
        else
            drop->Detach();
    }
}

void HostedDialog::AttachList() {
    if (m_list == nullptr) return;
    auto* core = dynamic_cast<CListCtrl*>(m_dialog.GetDlgItem(m_listId));
    if (core == nullptr) return;
    m_list->onUserSelect = [this](int row) {
        auto* list = dynamic_cast<CListCtrl*>(m_dialog.GetDlgItem(m_listId));
        if (list == nullptr || m_dialog.HasEnded()) return;
        if (row >= 0)
            list->SelectByUser(row);
        else
            list->DeselectByUser();
    };
    // The click is handed on once GTK has finished with it.
    m_list->onBodyClick = [this]() {
        CallAfter([this]() {
            Deliver([this](CDialog& d) {
                NMHDR header{m_listId, NM_CLICK};
                d.SendNotify(header);
            });
        });
    };
    m_list->onHeaderClick = [this](int column) {
        CallAfter([this, column]() {
            Deliver([this, column](CDialog& d) {
                NMLISTVIEW notify{{m_listId, LVN_COLUMNCLICK}, -1, column};
                d.SendNotify(notify.hdr);
            });
        });
    };
    // The core hears of the list's new size, and of the window's, which
    // fits the columns to it.
    m_list->onResized = [this](int cx, int cy) {
        if (m_dialog.HasEnded()) return;
        m_dialog.SetControlClientSize(m_listId, cx, cy);
        CallAfter([this]() { Deliver([](CDialog& d) { d.SendMessage(WM_SIZE); }); });
    };
    m_list->Attach(*core);
}

int HostedDialog::Run() {
    Build();
    if (m_list != nullptr) {
        const wxSize size = m_list->GetClientSize();
        m_dialog.SetControlClientSize(m_listId, size.x, size.y);
    }
    m_dialog.InitDialog();
    AttachList();
    AttachDropLists(true);
    MirrorCoreToWidgets(true);
    ShowCoreCalendar();

    DialogHost* host = DialogHost::Instance();
    if (host != nullptr && host->ShuttingDown()) m_dialog.SendCommand(IDCANCEL);
    if (!m_dialog.HasEnded()) {
        if (GetParent() != nullptr)
            CentreOnParent();
        else
            Centre();
        ShowModal();
    }
    // A dialog never outlives its window.
    if (!m_dialog.HasEnded()) m_dialog.SendCommand(IDCANCEL);
    PushCalendarChange();
    if (m_list != nullptr) m_list->Detach();
    AttachDropLists(false);
    m_dialog.DestroyDialog();
    return m_dialog.GetModalResult();
}

void HostedDialog::CancelIfIdle() {
    if (m_delivering > 0) return;
    // The menu's own loop ends first; the dialog is cancelled once it has.
    if (m_openMenu != nullptr) {
        m_cancelAfterMenu = true;
        gtk_menu_shell_cancel(GTK_MENU_SHELL(m_openMenu->m_menu));
        return;
    }
    Deliver([](CDialog& d) { d.SendCommand(IDCANCEL); });
}

wxWindow* HostedDialog::Widget(int id) const {
    return m_controls != nullptr ? m_controls->Window(id) : nullptr;
}

void HostedDialog::Deliver(const std::function<void(CDialog&)>& send) {
    // One message at a time; a dialog that has ended takes none.
    if (m_delivering > 0 || m_dialog.HasEnded() || !m_dialog.IsWindow()) return;
    PushCalendarChange();
    ++m_delivering;
    send(m_dialog);
    DialogHost* host = DialogHost::Instance();
    if (host != nullptr && host->ShuttingDown() && !m_dialog.HasEnded())
        m_dialog.SendCommand(IDCANCEL);
    --m_delivering;
    MirrorCoreToWidgets(false);
    if (m_dialog.HasEnded() && IsModal()) EndModal(m_dialog.GetModalResult());
}

void HostedDialog::MirrorCoreToWidgets(bool all) {
    ++m_mirroring;
    if (all || m_dialog.Revision() != m_dialogRevision) {
        m_dialogRevision = m_dialog.Revision();
        const wxString title = FromCore(m_dialog.GetWindowText());
        if (GetTitle() != title) SetTitle(title);
    }
    for (Binding& binding : m_bindings) {
        CWnd* control = m_dialog.GetDlgItem(binding.id);
        if (control == nullptr) continue;
        if (!all && control->Revision() == binding.revision) continue;
        binding.revision = control->Revision();
        MirrorControl(binding, *control);
    }
    if (m_list != nullptr) m_list->ShowCoreSelection();
    ShowCoreFocus();
    --m_mirroring;
}

void HostedDialog::ShowCoreFocus() {
    const CDialog::FocusRequest& request = m_dialog.GetFocusRequest();
    if (request.serial == m_focusSerial) return;
    m_focusSerial = request.serial;
    wxWindow* window = Widget(request.id);
    if (window == nullptr) return;
    window->SetFocus();
    if (wxTextEntry* entry = TextEntryOf(window)) entry->SelectAll();
}

int HostedDialog::FocusedControlId() const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (const Binding& binding : m_bindings) {
        for (const wxWindow* at = focus; at != nullptr && at != this; at = at->GetParent())
            if (at == binding.window) return binding.id;
    }
    return 0;
}

void HostedDialog::MirrorControl(Binding& binding, CWnd& control) {
    const wxString text = FromCore(control.GetWindowText());
    switch (binding.kind) {
        case ControlKind::Label:
            if (auto* label = dynamic_cast<wxStaticText*>(binding.window);
                label != nullptr && label->GetLabelText() != text)
                label->SetLabelText(text);
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            if (binding.window->GetLabel() != text) binding.window->SetLabel(text);
            break;
        case ControlKind::Edit:
            if (auto* edit = dynamic_cast<wxTextCtrl*>(binding.window);
                edit != nullptr && edit->GetValue() != text) {
                edit->ChangeValue(text);
                if (!edit->IsEditable()) WidenToShowText(*edit);
            }
            break;
        case ControlKind::ComboBox:
            if (auto* drop = dynamic_cast<DropListBox*>(binding.window);
                drop != nullptr && drop->Entry()->GetValue() != text)
                drop->Entry()->ChangeValue(text);
            break;
        default: break;
    }
}

// A read-only box (a count, a total) grows to show the whole of what the
// program puts in it: reading it should not take scrolling. It never
// shrinks back, so that the window does not shift as the text changes.
// Texts no longer than one already shown are not measured again: digits
// are equally wide in interface fonts, and a figure that changes at every
// command should not cost a measurement each time.
void HostedDialog::WidenToShowText(wxTextCtrl& box) {
    if (!m_shownOnce || GetSizer() == nullptr) return;
    const wxString text = box.GetValue();
    std::size_t& longest = m_longestShown[&box];
    if (text.length() <= longest) return;
    longest = text.length();
    const int needed = box.GetSizeFromTextSize(box.GetTextExtent(text).x).x;
    if (needed <= box.GetMinSize().x) return;
    box.SetMinSize(wxSize(needed, box.GetMinSize().y));
    m_widened.insert(&box);
    const wxSize fits = GetSizer()->GetMinSize();
    SetMinClientSize(fits);
    const wxSize now = GetClientSize();
    if (fits.x > now.x || fits.y > now.y)
        SetClientSize(wxSize(std::max(fits.x, now.x), std::max(fits.y, now.y)));
    Layout();
}

void HostedDialog::OnUserText(int id) {
    if (m_mirroring > 0 || m_dialog.HasEnded()) return;
    CWnd* control = m_dialog.GetDlgItem(id);
    auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                           [id](const Binding& b) { return b.id == id; });
    if (control == nullptr || it == m_bindings.end()) return;
    wxTextEntry* entry = TextEntryOf(it->window);
    if (entry == nullptr) return;
    const wxString shown = entry->GetValue();
    control->SetWindowText(ToCore(shown));
    const wxString kept = FromCore(control->GetWindowText());
    if (kept != shown) {
        ++m_mirroring;
        const long position = entry->GetInsertionPoint();
        entry->ChangeValue(kept);
        entry->SetInsertionPoint(std::min(position, static_cast<long>(kept.length())));
        --m_mirroring;
    }
    it->revision = control->Revision();
    if (std::find(m_changeIds.begin(), m_changeIds.end(), id) != m_changeIds.end())
        Deliver([id](CDialog& d) { d.SendCommand(id, EN_CHANGE); });
}

// A line picked from a drop list becomes the combo box's selection, whose
// text the box then shows.
void HostedDialog::OnUserPick(int id, int line) {
    if (m_mirroring > 0 || m_dialog.HasEnded()) return;
    auto* combo = dynamic_cast<CComboBox*>(m_dialog.GetDlgItem(id));
    if (combo == nullptr || line < 0 || line >= combo->GetCount()) return;
    combo->SetCurSel(line);
    MirrorCoreToWidgets(false);
}

void HostedDialog::ShowCoreCalendar() {
    auto* core = dynamic_cast<CMonthCalCtrl*>(m_dialog.GetDlgItem(m_calendarId));
    if (m_calendar == nullptr || core == nullptr) return;
    ++m_mirroring;
    m_calendar->SetDateRange(ToDate(core->GetRangeMin()), ToDate(core->GetRangeMax()));
    SYSTEMTIME day;
    if (core->GetCurSel(day)) {
        const wxDateTime date = ToDate(day);
        if (date.IsValid()) m_calendar->SetDate(date);
    }
    --m_mirroring;
}

void HostedDialog::PushCalendarChange() {
    auto* core = dynamic_cast<CMonthCalCtrl*>(m_dialog.GetDlgItem(m_calendarId));
    if (m_calendar == nullptr || core == nullptr || m_mirroring > 0) return;
    const wxDateTime date = m_calendar->GetDate();
    if (!date.IsValid()) return;
    const SYSTEMTIME shown = ToSystemTime(date);
    SYSTEMTIME current;
    if (core->GetCurSel(current) && current.wYear == shown.wYear &&
        current.wMonth == shown.wMonth && current.wDay == shown.wDay)
        return;
    core->SetCurSel(shown);
}

int HostedDialog::AcceleratorCommand(const wxKeyEvent& event) const {
    unsigned modifiers = 0;
    const int held = event.GetModifiers();
    if ((held & ~(wxMOD_CONTROL | wxMOD_SHIFT)) != 0) return 0;
    if ((held & wxMOD_CONTROL) != 0) modifiers |= AcceleratorModifier::kControl;
    if ((held & wxMOD_SHIFT) != 0) modifiers |= AcceleratorModifier::kShift;
    for (const AcceleratorKey& accelerator : m_dialog.GetTemplate().accelerators)
        if (event.GetKeyCode() == accelerator.key && modifiers == accelerator.modifiers)
            return accelerator.command;
    return 0;
}

void HostedDialog::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Escape goes to the focused control first, as a key the dialog may
    // take; otherwise it is the dialog's Cancel.
    if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        const int focused = FocusedControlId();
        Deliver([focused](CDialog& d) {
            MSG msg{focused, WM_KEYDOWN, VK_ESCAPE, 0};
            if (!d.PreTranslateMessage(&msg)) d.SendCommand(IDCANCEL);
        });
        return;
    }
    // The dialog's own keys come first, wherever the focus is: a text
    // field's own handling of them never hides them.
    if (const int command = AcceleratorCommand(event); command != 0) {
        Deliver([command](CDialog& d) { d.SendCommand(command); });
        return;
    }
    // F1 asks the dialog for help; what help is, is the dialog's business.
    if (key == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
        Deliver([](CDialog& d) { d.SendMessage(WM_HELP); });
        return;
    }
    const bool menuKey = key == WXK_MENU || (key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT);
    // Text fields keep their own context menu.
    if (menuKey && dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()) == nullptr) {
        ShowSystemMenu(wxDefaultPosition);
        return;
    }
    event.Skip();
}

void HostedDialog::OnContextMenu(wxContextMenuEvent& event) {
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    const bool background = source == this || dynamic_cast<wxStaticText*>(source) != nullptr ||
                            dynamic_cast<wxStaticBitmap*>(source) != nullptr;
    if (!background) {
        event.Skip();
        return;
    }
    const wxPoint at = event.GetPosition();
    ShowSystemMenu(at == wxDefaultPosition ? at : ScreenToClient(at));
}

// GTK leaves the window manager's menu alone, so the system menu is offered
// as the dialog's own context menu.
void HostedDialog::ShowSystemMenu(const wxPoint& position) {
    CMenu* menu = m_dialog.GetSystemMenu(FALSE);
    if (menu == nullptr || m_dialog.HasEnded()) return;
    wxMenu popup;
    std::vector<UINT> commands;
    for (const CMenu::Item& item : menu->Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.AppendSeparator();
            continue;
        }
        popup.Append(wxID_HIGHEST + 1 + static_cast<int>(commands.size()), FromCore(item.text));
        commands.push_back(item.id);
    }
    m_openMenu = &popup;
    const int picked = GetPopupMenuSelectionFromUser(popup, position);
    m_openMenu = nullptr;
    if (m_cancelAfterMenu) {
        m_cancelAfterMenu = false;
        Deliver([](CDialog& d) { d.SendCommand(IDCANCEL); });
        return;
    }
    const int chosen = picked - wxID_HIGHEST - 1;
    if (chosen < 0 || chosen >= static_cast<int>(commands.size())) return;
    const UINT command = commands[static_cast<std::size_t>(chosen)];
    Deliver([command](CDialog& d) { d.SendSysCommand(command); });
}
