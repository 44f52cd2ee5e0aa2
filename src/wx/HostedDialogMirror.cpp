// The control mirror: the core's controls shown in their widgets after each
// message, and what the user types or picks handed back to the core.
#include <wx/calctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "DialogControls.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "HostedDialog.h"
#include "Text.h"
#include "TextField.h"
#include "afx/ComboBox.h"
#include "afx/MonthCalCtrl.h"

namespace {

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

}  // namespace

// The one way the core's state reaches the widgets: after each message,
// every control whose revision moved is shown again, rows, lines, the
// selection and the calendar's day included.
void HostedDialog::SyncWidgets(bool all) {
    if (all || m_dialog.Revision() != m_dialogRevision) {
        m_dialogRevision = m_dialog.Revision();
        const wxString title = FromCore(m_dialog.GetWindowText());
        if (GetTitle() != title) SetTitle(title);
    }
    for (Binding& binding : m_bindings) {
        CWnd* control = m_dialog.GetDlgItem(binding.Id());
        if (control == nullptr) continue;
        if (!all && control->Revision() == binding.revision) continue;
        binding.revision = control->Revision();
        ShowControl(binding, *control);
    }
    ShowCoreFocus();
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
            if (at == binding.Window()) return binding.Id();
    }
    return 0;
}

// The widgets' own setters (ChangeValue, SetDate) raise no event of the
// user's: showing a control never comes back as a change to the core.
void HostedDialog::ShowControl(Binding& binding, CWnd& control) {
    const wxString text = FromCore(control.GetWindowText());
    switch (binding.Kind()) {
        case ControlKind::Label:
            if (auto* label = dynamic_cast<wxStaticText*>(binding.Window());
                label != nullptr && label->GetLabelText() != text)
                label->SetLabelText(text);
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            if (binding.Window()->GetLabel() != text) binding.Window()->SetLabel(text);
            break;
        case ControlKind::Edit:
            if (auto* edit = dynamic_cast<wxTextCtrl*>(binding.Window());
                edit != nullptr && edit->GetValue() != text) {
                edit->ChangeValue(text);
                if (!edit->IsEditable()) WidenToShowText(*edit);
            }
            break;
        case ControlKind::ComboBox:
            if (auto* drop = dynamic_cast<DropListBox*>(binding.Window())) {
                drop->ShowCoreChanges();
                if (drop->Entry()->GetValue() != text) drop->Entry()->ChangeValue(text);
            }
            break;
        case ControlKind::ListView:
            if (binding.Window() == m_list.widget) m_list.widget->ShowCoreChanges();
            break;
        case ControlKind::MonthCalendar:
            if (auto* core = dynamic_cast<CMonthCalCtrl*>(&control)) ShowCoreCalendar(*core);
            break;
        default: break;
    }
}

void HostedDialog::OnUserText(int id) {
    if (m_dialog.HasEnded()) return;
    CWnd* control = m_dialog.GetDlgItem(id);
    auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                           [id](const Binding& b) { return b.Id() == id; });
    if (control == nullptr || it == m_bindings.end()) return;
    wxTextEntry* entry = TextEntryOf(it->Window());
    if (entry == nullptr) return;
    const wxString shown = entry->GetValue();
    control->SetWindowText(ToCore(shown));
    const wxString kept = FromCore(control->GetWindowText());
    if (kept != shown) {
        const long position = entry->GetInsertionPoint();
        entry->ChangeValue(kept);
        entry->SetInsertionPoint(std::min(position, static_cast<long>(kept.length())));
    }
    it->revision = control->Revision();
    if (std::find(m_changeIds.begin(), m_changeIds.end(), id) != m_changeIds.end())
        Deliver([id](CDialog& d) { d.SendCommand(id, EN_CHANGE); });
}

// A line picked from a drop list becomes the combo box's selection, whose
// text the box then shows.
void HostedDialog::OnUserPick(int id, int line) {
    if (m_dialog.HasEnded()) return;
    auto* combo = dynamic_cast<CComboBox*>(m_dialog.GetDlgItem(id));
    if (combo == nullptr || line < 0 || line >= combo->GetCount()) return;
    combo->SetCurSel(line);
    SyncWidgets();
}

// The range first: the day is read before GTK may move its own into it.
void HostedDialog::ShowCoreCalendar(const CMonthCalCtrl& core) {
    if (m_calendar.widget == nullptr) return;
    SYSTEMTIME day;
    const bool selected = core.GetCurSel(day) != FALSE;
    m_calendar.widget->SetDateRange(ToDate(core.GetRangeMin()), ToDate(core.GetRangeMax()));
    if (!selected) return;
    const wxDateTime date = ToDate(day);
    if (date.IsValid() && !date.IsSameDate(m_calendar.widget->GetDate()))
        m_calendar.widget->SetDate(date);
}

// A day the user picks reaches the core at once; the day the core has
// already is not set again.
void HostedDialog::OnUserDay() {
    auto* core = dynamic_cast<CMonthCalCtrl*>(m_dialog.GetDlgItem(m_calendar.id));
    if (m_calendar.widget == nullptr || core == nullptr || m_dialog.HasEnded()) return;
    const wxDateTime date = m_calendar.widget->GetDate();
    if (!date.IsValid()) return;
    const SYSTEMTIME shown = ToSystemTime(date);
    SYSTEMTIME current;
    if (core->GetCurSel(current) && current.wYear == shown.wYear &&
        current.wMonth == shown.wMonth && current.wDay == shown.wDay)
        return;
    core->SetCurSel(shown);
    SyncWidgets();
}
