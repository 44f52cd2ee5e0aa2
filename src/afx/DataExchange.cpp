/*
 * Moves values between a dialog's members and its controls in one direction: with
 * m_bSaveAndValidate false each value is written into its control, with it true the control's text
 * is read back into the member. Each DDX function first calls PrepareCtrl. It returns null once
 * the exchange has failed, or when the dialog has no control of that id, and in that second case
 * it notes the id on the dialog. A null control leaves the member untouched. A failed integer
 * parse calls Fail, so the later DDX calls of the same DoDataExchange skip their controls.
 */
#include "afx/DataExchange.h"

#include <charconv>

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/DisplayText.h"
#include "afx/MonthCalCtrl.h"
#include "afx/WinApp.h"

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

CWnd* CDataExchange::PrepareCtrl(int id) {
    // After Fail, every later call returns here without looking up or noting its id.
    if (m_bFailed) return nullptr;
    CWnd* control = m_pDlgWnd->GetDlgItem(id);
    if (control == nullptr) m_pDlgWnd->NoteUnboundControl(id);
    return control;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (!pDX->HasFailed()) pDX->m_pDlgWnd->AttachControl(id, control);
}

// A value longer than its field can hold is shown shortened, with a note;
// it stays whole for as long as the field shows just that.
void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    CWnd* control = pDX->PrepareCtrl(id);
    if (control == nullptr) return;
    // On save, a too-long value is replaced only when the field no longer shows exactly
    // FieldText(value), that is, when the user edited the shortened text. A short value is always
    // read back.
    const bool tooLong = value.size() > kFieldDisplayChars;
    if (!pDX->m_bSaveAndValidate)
        control->SetWindowText(tooLong ? FieldText(value) : value);
    else if (!tooLong || control->GetWindowText() != FieldText(value))
        value = control->GetWindowText();
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    CWnd* control = pDX->PrepareCtrl(id);
    if (control == nullptr) return;
    if (!pDX->m_bSaveAndValidate) {
        control->SetWindowText(std::to_string(value));
        return;
    }
    const CString& text = control->GetWindowText();
    // Blanks and tabs around the number are ignored, so " 42 " parses to 42.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    int parsed = 0;
    const char* begin = first == CString::npos ? text.data() : text.data() + first;
    const char* end = last == CString::npos ? text.data() : text.data() + last + 1;
    const auto [ptr, error] = std::from_chars(begin, end, parsed);
    // This rejects all-blank text (begin == end), trailing garbage such as "12x" (ptr stops before
    // end) and numbers outside int's range (from_chars reports an error).
    if (error != std::errc() || ptr != end || begin == end) {
        AfxMessageBox("Please enter an integer.");
        // UpdateData then returns FALSE, and the member keeps its old value.
        pDX->Fail();
        return;
    }
    value = parsed;
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
    // The cast gives null both for a missing id and for a control that is not a combo box; only
    // the first case is noted as unbound.
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr) return;
    const bool tooLong = value.size() > kFieldDisplayChars;
    if (pDX->m_bSaveAndValidate) {
        // The same rule as the text field applies: a shortened value survives unless the user
        // changed what was shown.
        if (!tooLong || combo->GetWindowText() != FieldText(value)) value = combo->GetWindowText();
    } else if (tooLong) {
        // A too-long value is shown shortened without looking it up in the list. Otherwise
        // SelectString searches from the start (-1), and only when no item matches (CB_ERR) is the
        // text set directly.
        combo->SetWindowText(FieldText(value));
    } else if (value.empty() || combo->SelectString(-1, value) == CB_ERR) {
        // An empty value is never looked up: as a prefix it would select the first item.
        combo->SetWindowText(value);
    }
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int id, CTime& value) {
    auto* calendar = dynamic_cast<CMonthCalCtrl*>(pDX->PrepareCtrl(id));
    if (calendar == nullptr) return;
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME day;
        // When the calendar reports no selection, the member keeps its old value.
        if (calendar->GetCurSel(day)) value = CTime(day);
    } else if (value.HasDate()) {
        // A value without a date leaves the calendar's current selection as it is.
        calendar->SetCurSel(value.GetAsSystemTime());
    }
}
