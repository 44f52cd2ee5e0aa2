// The desktop's own file and folder choosers (GTK's, through wx) over the
// dialog in front. Paths go to and from the core as the file system's own
// bytes.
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

}  // namespace

CString FileChooserService::Run(wxDialog& chooser, const std::function<wxString()>& path) {
    KeepCloseRequestsUnderModals();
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
