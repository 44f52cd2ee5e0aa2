/*
 * Runs each modal dialog through the real host while a queued script acts on it, and drives
 * widgets the way GTK delivers user input. ScriptedHost::RunModal records the dialog's template
 * and finds its script. It queues the script with CallAfter so the script runs inside the host's
 * modal loop, then closes any dialog the script left open. The action helpers go through native
 * paths: entry text changes, a button's "clicked" signal, key events and a scroll signal. Settle
 * drains GLib's main context and wxWidgets' pending events so those effects land before the checks
 * that read the widgets back.
 */
#include "GuiHarness.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "DialogHost.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "TextField.h"
#include "ui/ResourceIds.h"

int ScriptedHost::RunModal(CDialog& dialog) {
    m_runs.push_back(dialog.GetTemplateId());
    auto found = m_scripts.find(dialog.GetTemplateId());
    // A template with no registered script gets an empty Script: the failure is recorded, the
    // dialog still runs, and the queued call closes it.
    Script script = found != m_scripts.end() ? found->second : Script();
    if (!script) ADD_FAILURE() << "dialog " << dialog.GetTemplateId() << " opened without a script";
    // The script runs once the dialog's modal loop has started; a dialog
    // that ended before it showed never runs it.
    auto running = std::make_shared<bool>(true);
    // The flag is shared rather than copied so that clearing it after RunModal returns reaches a
    // call still queued. The dialog is captured by reference and may be gone by then, so the flag
    // is all the call may trust.
    wxTheApp->CallAfter([running, script, &dialog]() {
        if (!*running) return;
        // The script acts on whichever hosted window is in front when the queued call runs.
        auto* window = dynamic_cast<HostedDialog*>(DialogHost::FrontWindow());
        if (window == nullptr) {
            ADD_FAILURE() << "no dialog in front while dialog " << dialog.GetTemplateId()
                          << " runs";
            return;
        }
        if (script) script(*window, dialog);
        // A script that ended the dialog itself, for example by clicking IDOK, skips this.
        // Otherwise the modal loop below would never return and the run would hang.
        if (!dialog.HasEnded()) window->RequestClose();
    });
    // Blocks in the host's modal loop; the queued call runs from inside it.
    const int result = m_host.RunModal(dialog);
    *running = false;
    return result;
}

int WidgetTest::RunMainDialog(ScriptedHost::Script script) {
    // Registered before the dialog is built, so RunModal finds the script when the dialog is run.
    gui.host.OnDialog(IDD_MAIN_DIALOG, std::move(script));
    CMainDlg dialog;
    return dialog.DoModal();
}

namespace {

// Each flag is set from the mask, so a modifier missing from it is cleared, not left as the event
// had it.
void SetModifiers(wxKeyEvent& event, int modifiers) {
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
}

void SendKey(wxWindow& target, wxEventType type, int key, int modifiers) {
    wxKeyEvent event(type);
    event.m_keyCode = key;
    SetModifiers(event, modifiers);
    event.SetEventObject(&target);
    event.SetId(target.GetId());
    // Dispatched straight to the target's wx handlers, not through GTK's own key handling.
    target.HandleWindowEvent(event);
}

}  // namespace

// As GTK reports a change of an entry's text, which is how typing arrives.
void Type(const HostedDialog& window, int id, const wxString& text) {
    wxTextEntry* entry = TextEntryOf(window.Widget(id));
    ASSERT_NE(entry, nullptr) << "control " << id << " takes no text";
    entry->SetValue(text);
}

// As GTK reports a click, through the button's own "clicked" signal.
void Click(const HostedDialog& window, int id) {
    auto* button = WidgetOf<wxButton>(window, id);
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button->GetHandle()));
}

void PressKey(wxWindow& target, int key, int modifiers) {
    SendKey(target, wxEVT_CHAR_HOOK, key, modifiers);
}

void KeyDown(wxWindow& target, int key, int modifiers) {
    SendKey(target, wxEVT_KEY_DOWN, key, modifiers);
}

void Settle() {
    // Bounded: a widget that kept queueing work would fail the checks that
    // follow rather than hang the run. The main loop's own sources run too:
    // a click is handed on from one of them.
    for (int round = 0; round < 50; ++round) {
        // A round with nothing queued in either GLib or wx ends the loop early.
        const bool glibWork = g_main_context_pending(nullptr) != FALSE;
        if (!glibWork && !wxTheApp->HasPendingEvents()) break;
        // FALSE keeps the iteration from blocking if the pending source was dispatched between the
        // check and this call.
        if (glibWork) g_main_context_iteration(nullptr, FALSE);
        // wx events run after GLib's sources, since a GLib source can post them.
        wxTheApp->ProcessPendingEvents();
    }
}

int GtkRowCount(wxDataViewCtrl& view) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view.GtkGetTreeView()));
    // A null parent counts only top-level rows, which is every row of a flat list.
    return model != nullptr ? gtk_tree_model_iter_n_children(model, nullptr) : -1;
}

void WheelNotch(wxDataViewCtrl& view, bool down) {
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    GdkEvent* scroll = gdk_event_new(GDK_SCROLL);
    scroll->scroll.direction = down ? GDK_SCROLL_DOWN : GDK_SCROLL_UP;
    // gdk_event_free drops a reference on the event's window, so one is taken here to balance it.
    scroll->scroll.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(tree)));
    gboolean handled = FALSE;
    // Emitting the signal makes GTK's tree view scroll as for a real wheel notch; handled exists
    // only because the signal returns a value.
    g_signal_emit_by_name(tree, "scroll-event", scroll, &handled);
    gdk_event_free(scroll);
    // The scroll's follow-up work may be queued; Settle runs it before the caller checks.
    Settle();
}

int HighlightedRow(EntryListView& view) {
    const wxDataViewItem item = view.GetSelection();
    if (!item.IsOk()) return -1;
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(view.GetModel());
    // GetRow maps the selected item back to its index in the virtual list.
    return model != nullptr ? static_cast<int>(model->GetRow(item)) : -2;
}

wxString Shown(const HostedDialog& window, int id) {
    wxWindow* widget = window.Widget(id);
    if (widget == nullptr) {
        ADD_FAILURE() << "no widget for control " << id;
        return {};
    }
    // Text entries are checked first, since a field's label is not its text. A static text gives
    // its label without mnemonic markers, and any other widget, such as a button, gives its label.
    if (wxTextEntry* entry = TextEntryOf(widget)) return entry->GetValue();
    if (auto* label = dynamic_cast<wxStaticText*>(widget)) return label->GetLabelText();
    return widget->GetLabel();
}
