// Key and menu routing: Escape, the template's accelerators, F1 and the
// system menu, offered as the dialog's context menu.
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "HostedDialog.h"
#include "Text.h"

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
