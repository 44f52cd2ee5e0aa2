/*
 * Keeps the modal dialogs that are running as a stack with the front one last, and routes shutdown
 * and close requests to them. The one host registers itself as s_instance when built, so that
 * toolkit callbacks can reach it.
 */
#include "DialogHost.h"

#include <wx/event.h>

#include "CloseRequests.h"
#include "HostedDialog.h"
#include "Services.h"

DialogHost* DialogHost::s_instance = nullptr;

DialogHost::DialogHost(MessageBoxService& boxes) : m_boxes(boxes) { s_instance = this; }

DialogHost::~DialogHost() {
    if (s_instance == this) s_instance = nullptr;
}

int DialogHost::RunModal(CDialog& dialog) {
    // The handler goes back in front before every run, because a yield since the last run may have
    // restored GTK's.
    KeepCloseRequestsUnderModals();
    HostedDialog window(ParentForModal(), dialog);
    // The dialog hears once that its window is up, from the main loop
    // (showing a modal dialog initialises it just before its loop starts).
    window.Bind(wxEVT_INIT_DIALOG, [&window](wxInitDialogEvent& event) {
        event.Skip();
        window.CallAfter([&window]() {
            window.DeliverWhenIdle([](CDialog& d) { d.SendMessage(WM_SHOWWINDOW, TRUE); });
        });
    });
    // The window stays on the stack only while Run's nested loop lasts, and a RunModal nested
    // inside it pushes above it.
    m_running.push_back(&window);
    const int result = window.Run();
    m_running.pop_back();
    return result;
}

void DialogHost::RequestShutdown() {
    m_shuttingDown = true;
    m_boxes.CloseForShutdown();
    if (m_chooser != nullptr) m_chooser->CloseForShutdown();
    if (!m_running.empty()) m_running.back()->RequestClose();
}

// Each running dialog whose GTK widget is that window is asked to close; a window that matches
// none is ignored.
void DialogHost::RequestClose(void* toolkitWindow) {
    for (HostedDialog* window : m_running)
        if (window->GetHandle() == toolkitWindow) window->RequestClose();
}

wxWindow* DialogHost::FrontWindow() {
    if (s_instance == nullptr || s_instance->m_running.empty()) return nullptr;
    return s_instance->m_running.back();
}

wxWindow* DialogHost::ParentForModal() {
    if (s_instance == nullptr || s_instance->m_running.empty()) return nullptr;
    HostedDialog* front = s_instance->m_running.back();
    front->SyncWidgets();
    return front;
}
