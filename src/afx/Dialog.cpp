/*
 * A dialog whose controls come from the template found by its id; it is driven by the platform's
 * dialog host. DoModal hands the dialog to the host. The host calls InitDialog to create the
 * window and controls, delivers messages through SendMessage, watches HasEnded and GetModalResult,
 * then calls DestroyDialog. m_ownedControls keeps the template-made objects alive. m_controls
 * holds raw pointers in tab order, which DDX_Control may repoint to the dialog's own member
 * objects. Messages go first to the message map (OnWndMsg), then to DefWindowProc, and an
 * exception thrown by any handler is caught and reported rather than ending the program.
 */
#include "afx/Dialog.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "afx/ComboBox.h"
#include "afx/DataExchange.h"
#include "afx/ListCtrl.h"
#include "afx/MessageMap.h"
#include "afx/MonthCalCtrl.h"
#include "afx/Platform.h"
#include "afx/Resources.h"
#include "afx/WinApp.h"

namespace {

// With no template found, the dialog has no controls, an empty caption and style 0, so
// GetSystemMenu then returns null.
const DialogTemplate kNoTemplate;

std::unique_ptr<CWnd> MakeControl(ControlKind kind) {
    switch (kind) {
        case ControlKind::ComboBox: return std::make_unique<CComboBox>();
        case ControlKind::ListView: return std::make_unique<CListCtrl>();
        case ControlKind::MonthCalendar: return std::make_unique<CMonthCalCtrl>();
        // Labels, icons, buttons and edit fields have no class of their own here and get a plain
        // CWnd.
        default: return std::make_unique<CWnd>();
    }
}

// What a window's system menu holds before the dialog adds to it.
CMenu DefaultSystemMenu() {
    CMenu menu;
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

}  // namespace

CDialog::CDialog(int nIDTemplate, CWnd* pParent)
    : m_nIDTemplate(nIDTemplate), m_template(AfxFindDialogTemplate(nIDTemplate)),
      m_pParent(pParent) {
    // From here on m_template is never null.
    if (m_template == nullptr) m_template = &kNoTemplate;
}

CDialog::~CDialog() = default;

int CDialog::DoModal() { return AfxPlatform().dialogHost().RunModal(*this); }

BOOL CDialog::InitDialog() {
    // Reset so that a second modal run does not start already ended with the previous run's
    // result.
    m_bEnded = false;
    m_nModalResult = -1;
    CreateFromTemplate(ControlTemplate{m_nIDTemplate, ControlKind::Dialog, m_template->caption,
                                       m_template->size, 0});
    m_systemMenu = DefaultSystemMenu();
    // Clearing m_ownedControls destroys the previous run's controls; m_controls is cleared with it
    // so that none of its pointers is left dangling.
    m_ownedControls.clear();
    m_controls.clear();
    for (const ControlTemplate& t : m_template->controls) {
        auto control = MakeControl(t.kind);
        control->CreateFromTemplate(t);
        // Sizes the host reported before the controls existed are applied here. Id -1 never
        // matches, since several unnamed labels share it.
        for (const auto& [id, rect] : m_pendingSizes)
            if (id == t.id && id != -1) control->SetClientSize(rect.Width(), rect.Height());
        // The raw pointer is taken before the move; the object itself stays where it is.
        m_controls.push_back(control.get());
        m_ownedControls.push_back(std::move(control));
    }
    // Queued sizes are used once. Afterwards SetControlClientSize reaches the control directly,
    // and an id no control had is dropped here.
    m_pendingSizes.clear();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    // By default the members' values are pushed into the freshly made controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* pDX) { (void)pDX; }

CWnd* CDialog::GetDlgItem(int id) const {
    // -1 is shared by unnamed labels, so it never names a control.
    if (id == -1) return nullptr;
    for (CWnd* control : m_controls)
        if (control->GetDlgCtrlID() == id) return control;
    return nullptr;
}

void CDialog::AttachControl(int id, CWnd& control) {
    for (CWnd*& slot : m_controls) {
        // Id -1 is skipped for the same reason as in GetDlgItem.
        if (slot->GetDlgCtrlID() != id || id == -1) continue;
        if (slot != &control) {
            // The member replaces the template-made object in the tab order, so GetDlgItem and
            // GetControls return the member from then on. The replaced object stays alive in
            // m_ownedControls. Binding the same member again changes nothing.
            control.TakeOver(*slot);
            slot = &control;
        }
        return;
    }
    // No control has that id, so the request is recorded instead of failing.
    NoteUnboundControl(id);
}

void CDialog::NoteUnboundControl(int id) {
    // Duplicates are ignored, so an id asked for on every UpdateData is listed once.
    if (std::find(m_unboundIds.begin(), m_unboundIds.end(), id) == m_unboundIds.end())
        m_unboundIds.push_back(id);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // FALSE only when some DDX call failed, for example a non-integer in an int field.
    return dx.HasFailed() ? FALSE : TRUE;
}

namespace {

constexpr char kNoMemory[] = "there was not enough memory for it";
constexpr char kUnexpected[] = "an unexpected error occurred";

}  // namespace

// A message's handler that ends in an exception ends there, not the
// program: the window, and all it holds, stays, and the user is told.
LRESULT CDialog::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages to a window that does not exist, or no longer exists, are dropped with result 0.
    if (!IsWindow()) return 0;
    try {
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) return result;
        return DefWindowProc(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        TellMessageFailed(kNoMemory, nullptr);
    } catch (const std::length_error&) {
        TellMessageFailed(kNoMemory, nullptr);
    } catch (const std::exception& e) {
        TellMessageFailed(kUnexpected, e.what());
    } catch (...) {
        TellMessageFailed(kUnexpected, nullptr);
    }
    // After any caught exception the message's result is 0.
    return 0;
}

// Not even telling of it may end the program, short of memory as it may be.
void CDialog::TellMessageFailed(const char* why, const char* detail) noexcept {
    try {
        // Building this string can itself throw when memory is short; the catch below stops that
        // from leaving a noexcept function.
        OnMessageFailed(detail == nullptr ? CString(why) : CString(why) + " (" + detail + ")");
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to tell the user with
    }
}

void CDialog::OnMessageFailed(const CString& why) {
    MessageBox(
        AfxGetAppName() + " could not finish that command: " + why + ". The window stays open.",
        AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}

LRESULT CDialog::SendCommand(int id, UINT code) {
    // The id goes in the low word and the code in the high word, which is where DefWindowProc
    // reads them with LOWORD and HIWORD.
    return SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), 0);
}

LRESULT CDialog::SendNotify(NMHDR& header) {
    return SendMessage(WM_NOTIFY, static_cast<WPARAM>(header.idFrom),
                       reinterpret_cast<LPARAM>(&header));
}

LRESULT CDialog::SendSysCommand(UINT command) { return SendMessage(WM_SYSCOMMAND, command, 0); }

bool CDialog::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

BOOL CDialog::PreTranslateMessage(MSG*) { return FALSE; }

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control == nullptr) return;
    m_focusRequest.id = control->GetDlgCtrlID();
    // The serial grows even when the same control is asked for twice, so the host can tell a new
    // request from one it has already carried out.
    ++m_focusRequest.serial;
    Touch();
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only clicks with IDOK or IDCANCEL are handled; any other unhandled command returns 0.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (static_cast<int>(LOWORD(wParam)) == IDOK) OnOK();
        if (static_cast<int>(LOWORD(wParam)) == IDCANCEL) OnCancel();
    } else if (message == WM_SYSCOMMAND) {
        OnSysCommand(static_cast<UINT>(wParam), lParam);
    }
    return 0;
}

void CDialog::OnSysCommand(UINT nID, LPARAM) {
    // The low four bits are masked off before comparing, so SC_CLOSE matches whatever they hold,
    // and closing acts as Cancel.
    if ((nID & 0xFFF0u) == SC_CLOSE) OnCancel();
}

void CDialog::OnOK() {
    // When validation fails the dialog stays open, and the failing DDX call has already told the
    // user why.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
    // Nothing is destroyed here; the host sees HasEnded and calls DestroyDialog.
    m_bEnded = true;
    m_nModalResult = nResult;
    Touch();
}

void CDialog::DestroyDialog() {
    if (!IsWindow()) return;
    // WM_DESTROY is sent first, while IsWindow is still true, because SendMessage drops messages
    // after the window is gone.
    SendMessage(WM_DESTROY);
    for (CWnd* control : m_controls) control->DestroyWindow();
    m_controls.clear();
    // The template-made objects are freed only after every control in the tab order, member
    // controls included, has been destroyed.
    m_ownedControls.clear();
    DestroyWindow();
}

int CDialog::MessageBox(const CString& text, const CString& caption, UINT type) {
    return AfxPlatform().messageBoxes().Show(text, caption, type);
}

CMenu* CDialog::GetSystemMenu(BOOL bRevert) {
    // Null when the template lacks kSysMenu or before the window exists. bRevert restores the
    // default menu, discarding additions.
    if ((m_template->style & DialogStyle::kSysMenu) == 0 || !IsWindow()) return nullptr;
    if (bRevert) m_systemMenu = DefaultSystemMenu();
    return &m_systemMenu;
}

void CDialog::SetControlClientSize(int id, int cx, int cy) {
    if (CWnd* control = GetDlgItem(id)) {
        control->SetClientSize(cx, cy);
        return;
    }
    // No such control yet: the size is queued for InitDialog.
    m_pendingSizes.emplace_back(id, CRect{0, 0, cx, cy});
}
