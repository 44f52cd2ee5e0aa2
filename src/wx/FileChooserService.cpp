// The desktop's own file and folder choosers (GTK's, through wx) over the
// dialog in front. Paths go to and from the core as the file system's own
// bytes.
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "CloseRequests.h"
#include "DialogHost.h"
#include "Services.h"
#include "Text.h"

namespace {

wxString PathForToolkit(const CString& path) { return {path.c_str(), *wxConvFileName}; }

CString PathForCore(const wxString& path) {
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() != nullptr ? CString(bytes.data()) : CString();
}

// The release of a key, as the keyboard would send it to the button.
GdkEvent* KeyReleaseFor(GtkWidget* button) {
    GdkEvent* release = gdk_event_new(GDK_KEY_RELEASE);
    release->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(button)));
    release->key.send_event = TRUE;
    release->key.time = gtk_get_current_event_time();
    release->key.keyval = GDK_KEY_Return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(button));
    gdk_event_set_device(release, gdk_seat_get_keyboard(seat));
    return release;
}

// A GTK button activated from the keyboard shows itself pressed until the
// key's release reaches it, or for 250 ms, and only then is clicked. In a
// chooser the release of Enter goes to the name or location entry, never
// to the button, so each activation waited the whole 250 ms: once for
// Enter, and once more when the chooser, having checked the name (and
// asked before overwriting), activates the button again to give its
// answer. The button is handed its release as soon as it is activated, so
// it is clicked at once; the chooser checks, asks and answers as before.
void ClickWithoutWaiting(GtkWidget* button, gpointer /*unused*/) {
    const bool waitsForRelease = gtk_widget_get_realized(button) &&
                                 (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE) != 0;
    if (!waitsForRelease) return;
    GdkEvent* release = KeyReleaseFor(button);
    gtk_widget_event(button, release);
    gdk_event_free(release);
}

// The chooser's own button that takes the file or folder (Open, Save,
// Select) clicks as soon as Enter or its mnemonic activates it.
void AcceptWithoutWaiting(wxDialog& chooser) {
    auto* dialog = GTK_DIALOG(chooser.GetHandle());
    GtkWidget* accept = gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_ACCEPT);
    if (GTK_IS_BUTTON(accept))
        g_signal_connect(accept, "activate", G_CALLBACK(ClickWithoutWaiting), nullptr);
}

}  // namespace

CString FileChooserService::Run(wxDialog& chooser, const std::function<wxString()>& path) {
    KeepCloseRequestsUnderModals();
    AcceptWithoutWaiting(chooser);
    wxDialog* previous = m_current;
    m_current = &chooser;
    const int result = chooser.ShowModal();
    m_current = previous;
    if (result != wxID_OK || m_shuttingDown) return {};
    return PathForCore(path());
}

CString FileChooserService::ChooseFileToOpen(const CString& title, const CString& folder,
                                             const CString& filter) {
    if (m_shuttingDown) return {};
    wxFileDialog chooser(DialogHost::ParentForModal(), FromCore(title), PathForToolkit(folder),
                         wxEmptyString, FromCore(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return Run(chooser, [&chooser] { return chooser.GetPath(); });
}

CString FileChooserService::ChooseFileToSave(const CString& title, const CString& folder,
                                             const CString& suggested) {
    if (m_shuttingDown) return {};
    wxFileDialog chooser(DialogHost::ParentForModal(), FromCore(title), PathForToolkit(folder),
                         PathForToolkit(suggested), wxFileSelectorDefaultWildcardStr,
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return Run(chooser, [&chooser] { return chooser.GetPath(); });
}

CString FileChooserService::ChooseFolder(const CString& title, const CString& folder) {
    if (m_shuttingDown) return {};
    wxDirDialog chooser(DialogHost::ParentForModal(), FromCore(title), PathForToolkit(folder),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return Run(chooser, [&chooser] { return chooser.GetPath(); });
}

void FileChooserService::CloseForShutdown() {
    m_shuttingDown = true;
    if (m_current != nullptr) m_current->EndModal(wxID_CANCEL);
}
