// Dialogs built from templates: their controls, data exchange, message
// dispatch and modal life.
#pragma once

#include <memory>
#include <vector>

#include "afx/DialogTemplate.h"
#include "afx/Types.h"
#include "afx/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(int nIDTemplate, CWnd* pParent = nullptr);
    ~CDialog() override;

    int GetTemplateId() const { return m_nIDTemplate; }
    const DialogTemplate& GetTemplate() const { return *m_template; }
    CWnd* GetParent() const { return m_pParent; }

    // Runs the dialog through the platform's dialog host; returns IDOK,
    // IDCANCEL or the value given to EndDialog.
    virtual int DoModal();

    // The dialog host's side of a modal run: create the window and its
    // controls and initialise them, deliver messages, and once the dialog
    // has ended destroy the window.
    BOOL InitDialog();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendCommand(int id, UINT code = BN_CLICKED);
    LRESULT SendNotify(NMHDR& header);
    LRESULT SendSysCommand(UINT command);
    // A key on its way to the focused control: the dialog may take it first
    // (TRUE), or let it go on to its usual handling.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    bool HasEnded() const { return m_bEnded; }
    int GetModalResult() const { return m_nModalResult; }
    void DestroyDialog();

    // The controls, in tab order, and one of them by id.
    const std::vector<CWnd*>& GetControls() const { return m_controls; }
    CWnd* GetDlgItem(int id) const;

    // Framework operations for the dialog's own code.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);
    int MessageBox(const CString& text, const CString& caption = {}, UINT type = MB_OK);
    // Moves the focus to a control, its text all selected. The host carries
    // out the newest request: serial grows with each.
    void GotoDlgCtrl(CWnd* control);
    struct FocusRequest {
        int id = 0;
        unsigned long serial = 0;
    };
    const FocusRequest& GetFocusRequest() const { return m_focusRequest; }
    CMenu* GetSystemMenu(BOOL bRevert);

    // Told by the host: the real inner size of a control, before or after
    // the controls exist.
    void SetControlClientSize(int id, int cx, int cy);

    // DDX_Control: the member becomes the control with that id.
    void AttachControl(int id, CWnd& control);

    // Ids that the data exchange asked for and the template does not have:
    // a renumbered control would otherwise be skipped without a trace.
    const std::vector<int>& UnboundControlIds() const { return m_unboundIds; }
    void NoteUnboundControl(int id);
    // Ids of the controls whose messages the dialog's message map handles.
    virtual std::vector<int> HandledControlIds() const { return {}; }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog's message map; false when it has no entry for the message.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A handler of a message ended in an exception, for the reason given
    // ("there was not enough memory for it"): the dialog goes on. By
    // default a box says so.
    virtual void OnMessageFailed(const CString& why);
    // Default processing of the messages that dialogs handle themselves.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnDestroy() {}

private:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void TellMessageFailed(const char* why, const char* detail) noexcept;

    int m_nIDTemplate;
    const DialogTemplate* m_template;
    CWnd* m_pParent;
    std::vector<std::unique_ptr<CWnd>> m_ownedControls;
    std::vector<CWnd*> m_controls;
    CMenu m_systemMenu;
    std::vector<std::pair<int, CRect>> m_pendingSizes;
    std::vector<int> m_unboundIds;
    bool m_bEnded = false;
    int m_nModalResult = -1;
    FocusRequest m_focusRequest;
};
