// The hosted dialog's life: built from the template, run modally, and each
// user action delivered to the core as one message.
#include "HostedDialog.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <utility>

#include "AppIcon.h"
#include "DialogChrome.h"
#include "DialogControls.h"
#include "DialogHost.h"
#include "DialogLayout.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "Text.h"
#include "afx/ComboBox.h"
#include "afx/ListCtrl.h"

HostedDialog::HostedDialog(wxWindow* parent, CDialog& dialog)
    : wxDialog(parent, wxID_ANY, FromCore(dialog.GetTemplate().caption), wxDefaultPosition,
               wxDefaultSize, DialogStyleOf(dialog.GetTemplate())),
      m_dialog(dialog) {}

HostedDialog::~HostedDialog() {
    if (m_list.widget != nullptr) m_list.widget->Detach();
}

int HostedDialog::Binding::Id() const { return control->tmpl->id; }
ControlKind HostedDialog::Binding::Kind() const { return control->tmpl->kind; }
wxWindow* HostedDialog::Binding::Window() const { return control->window; }

void HostedDialog::Build() {
    const DialogTemplate& t = m_dialog.GetTemplate();
    // The theme draws the background: no drawing context is made for it at
    // every repaint.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    SetIcons(AppIconBundle());
    DecorateWhenRealized(GetHandle(), t);
    // Escape is the core's Cancel, never a click on some button.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    m_changeIds = m_dialog.HandledControlIds();
    m_controls = std::make_unique<DialogControls>(this, t);
    for (const DialogControl& c : m_controls->All()) {
        m_bindings.push_back(Binding{&c});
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
            if (auto* box = dynamic_cast<wxTextCtrl*>(binding.Window()); box && !box->IsEditable())
                WidenToShowText(*box);
        if (resizable) AllowShrinking();
    });

    Bind(wxEVT_CHAR_HOOK, &HostedDialog::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &HostedDialog::OnContextMenu, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOutNoSmallerThanItNeeds(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
        RequestClose();
    });
}

void HostedDialog::BindControl(Binding& binding) {
    const int id = binding.Id();
    switch (binding.Kind()) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            binding.Window()->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
                Deliver([id](CDialog& d) { d.SendCommand(id); });
            });
            break;
        case ControlKind::Edit:
            binding.Window()->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnUserText(id); });
            break;
        case ControlKind::ComboBox:
            if (auto* drop = dynamic_cast<DropListBox*>(binding.Window())) {
                drop->Entry()->Bind(wxEVT_TEXT, [this, id](wxCommandEvent& event) {
                    event.Skip();
                    OnUserText(id);
                });
                drop->onPick = [this, id](int line) { OnUserPick(id, line); };
            }
            break;
        case ControlKind::ListView:
            // The template's first list view is the one shown and attached.
            if (m_list.widget == nullptr)
                m_list = {dynamic_cast<EntryListView*>(binding.Window()), id};
            break;
        case ControlKind::MonthCalendar:
            m_calendar = {dynamic_cast<wxCalendarCtrlBase*>(binding.Window()), id};
            // GTK moves the day as it turns the month, too.
            if (m_calendar.widget != nullptr) {
                m_calendar.widget->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                                        [this](wxCalendarEvent&) { OnUserDay(); });
                m_calendar.widget->Bind(wxEVT_CALENDAR_PAGE_CHANGED,
                                        [this](wxCalendarEvent&) { OnUserDay(); });
            }
            break;
        default: break;
    }
}

void HostedDialog::AttachDropLists(bool attach) {
    for (Binding& binding : m_bindings) {
        auto* drop = dynamic_cast<DropListBox*>(binding.Window());
        auto* core = dynamic_cast<CComboBox*>(m_dialog.GetDlgItem(binding.Id()));
        if (drop == nullptr) continue;
        if (attach && core != nullptr)
            drop->Attach(*core);
        else
            drop->Detach();
    }
}

void HostedDialog::AttachList() {
    if (m_list.widget == nullptr) return;
    auto* core = dynamic_cast<CListCtrl*>(m_dialog.GetDlgItem(m_list.id));
    if (core == nullptr) return;
    m_list.widget->onUserSelect = [this](int row) {
        auto* list = dynamic_cast<CListCtrl*>(m_dialog.GetDlgItem(m_list.id));
        if (list == nullptr || m_dialog.HasEnded()) return;
        if (row >= 0)
            list->SelectByUser(row);
        else
            list->DeselectByUser();
    };
    // The click is handed on once GTK has finished with it, and before the
    // frame that shows it is painted.
    m_list.widget->onBodyClick = [this]() {
        m_beforePaint.Post([this]() {
            Deliver([this](CDialog& d) {
                NMHDR header{m_list.id, NM_CLICK};
                d.SendNotify(header);
            });
        });
    };
    m_list.widget->onHeaderClick = [this](int column) {
        m_beforePaint.Post([this, column]() {
            Deliver([this, column](CDialog& d) {
                NMLISTVIEW notify{{m_list.id, LVN_COLUMNCLICK}, -1, column};
                d.SendNotify(notify.hdr);
            });
        });
    };
    // The core hears of the list's new size, and of the window's, which
    // fits the columns to it.
    m_list.widget->onResized = [this](int cx, int cy) {
        if (m_dialog.HasEnded()) return;
        m_dialog.SetControlClientSize(m_list.id, cx, cy);
        CallAfter([this]() { Deliver([](CDialog& d) { d.SendMessage(WM_SIZE); }); });
    };
    m_list.widget->Attach(*core);
}

int HostedDialog::Run() {
    Build();
    if (m_list.widget != nullptr) {
        const wxSize size = m_list.widget->GetClientSize();
        m_dialog.SetControlClientSize(m_list.id, size.x, size.y);
    }
    m_dialog.InitDialog();
    AttachList();
    AttachDropLists(true);
    SyncWidgets(true);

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
    if (m_list.widget != nullptr) m_list.widget->Detach();
    AttachDropLists(false);
    m_dialog.DestroyDialog();
    return m_dialog.GetModalResult();
}

void HostedDialog::RequestClose() {
    if (m_delivering > 0) {
        m_closePending = true;
        return;
    }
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
    ++m_delivering;
    send(m_dialog);
    DialogHost* host = DialogHost::Instance();
    if (host != nullptr && host->ShuttingDown() && !m_dialog.HasEnded())
        m_dialog.SendCommand(IDCANCEL);
    --m_delivering;
    SyncWidgets();
    if (m_dialog.HasEnded()) {
        if (IsModal()) EndModal(m_dialog.GetModalResult());
    } else {
        // Once GTK has finished with what the message left behind.
        if (!m_deferred.empty()) CallAfter([this]() { DeliverDeferred(); });
        if (std::exchange(m_closePending, false)) CallAfter([this]() { RequestClose(); });
    }
}

void HostedDialog::DeliverWhenIdle(std::function<void(CDialog&)> send) {
    if (m_delivering > 0) {
        m_deferred.push_back(std::move(send));
        return;
    }
    Deliver(send);
}

void HostedDialog::DeliverDeferred() {
    for (std::function<void(CDialog&)>& send : std::exchange(m_deferred, {}))
        DeliverWhenIdle(std::move(send));
}
