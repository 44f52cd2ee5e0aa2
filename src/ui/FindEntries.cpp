// The find box above the Entry table: as the user types, the table shows
// the entries that hold the text in any field, and the count beside the box
// says how many of all. The Items box, the total, the report and the data
// file go on holding every entry.
#include <functional>
#include <string>

#include "ui/MainDlg.h"

namespace {

// 100000 as "100,000".
std::string GroupedNumber(int number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

void CMainDlg::OnEditFind() { GotoDlgCtrl(GetDlgItem(IDC_EDIT_FIND)); }

void CMainDlg::OnChangeFind() { FindEntries(); }

void CMainDlg::FindEntries() {
    const CWnd* box = GetDlgItem(IDC_EDIT_FIND);
    m_shown.SetFind(box != nullptr ? box->GetWindowText() : CString());
    ShowFindCount();
}

// The rows a find shows follow the entries one change at a time; a change
// of many entries at once (an import, its undo, the list emptied for
// another folder's) shows every entry instead, and the table is redrawn
// once, at the end.
void CMainDlg::ChangeManyEntries(const std::function<void()>& change) {
    const ChangeJournal::Batch journalBatch = m_dataFile.JournalBatch();
    if (m_shown.IsFinding()) {
        if (CWnd* box = GetDlgItem(IDC_EDIT_FIND)) box->SetWindowText(CString());
        FindEntries();
    }
    m_list.SetRedraw(FALSE);
    change();
    m_list.SetRedraw(TRUE);
}

// "12 of 100,000" while a find is active; nothing otherwise.
void CMainDlg::ShowFindCount() {
    CWnd* count = GetDlgItem(IDC_STATIC_FOUND);
    if (count == nullptr) return;
    count->SetWindowText(m_shown.IsFinding() ? GroupedNumber(m_list.GetItemCount()) + " of " +
                                                   GroupedNumber(m_entries.Count())
                                             : CString());
}

// Escape in a find box that holds text empties it and shows every entry;
// anywhere else, or in an empty find box, it goes on to end the dialog.
BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_ESCAPE || pMsg->idFrom != IDC_EDIT_FIND)
        return FALSE;
    CWnd* box = GetDlgItem(IDC_EDIT_FIND);
    if (box == nullptr || box->GetWindowText().empty()) return FALSE;
    box->SetWindowText(CString());
    FindEntries();
    return TRUE;
}
