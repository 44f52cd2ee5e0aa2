// The main dialog: construction, data exchange, message map, window chrome
// and the Help button.
#include "ui/MainDlg.h"

#include <array>

#include "ProductInfo.h"
#include "afx/Resources.h"
#include "afx/WinApp.h"
#include "entries/EntryFields.h"
#include "ui/AboutDlg.h"

CMainDlg::CMainDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                                            : AfxLoadIcon(IDR_MAINFRAME)) {}

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (const EntryField& field : kEntryFields)
        if (field.dropList != nullptr) DDX_Control(pDX, field.controlId, this->*field.dropList);
    DDX_Control(pDX, IDC_LIST, m_list);
    for (const EntryField& field : kEntryFields) {
        if (field.dropList != nullptr)
            DDX_CBString(pDX, field.controlId, this->*field.editor);
        else
            DDX_Text(pDX, field.controlId, this->*field.editor);
    }
    DDX_Text(pDX, IDC_EDIT_ITEM_COUNT, m_nItemCount);
}

std::span<const MessageMapEntry<CMainDlg>> CMainDlg::MessageMap() {
    static const std::array<MessageMapEntry<CMainDlg>, 18> map{
        ON_WM_SYSCOMMAND(&CMainDlg::OnSysCommand),
        ON_MESSAGE_VOID(WM_PAINT, &CMainDlg::OnPaint),
        ON_WM_QUERYDRAGICON(&CMainDlg::OnQueryDragIcon),
        ON_BN_CLICKED(IDC_BUTTON_ADD, &CMainDlg::OnButtonAdd),
        ON_BN_CLICKED(IDC_BUTTON_HELP, &CMainDlg::OnButtonHelp),
        ON_MESSAGE_VOID(WM_HELP, &CMainDlg::OnButtonHelp),
        ON_BN_CLICKED(IDC_BUTTON_CLEAR, &CMainDlg::ClearEditorFields),
        ON_BN_CLICKED(IDC_BUTTON_UPDATE, &CMainDlg::OnButtonUpdate),
        ON_BN_CLICKED(IDC_BUTTON_REMOVE, &CMainDlg::OnButtonRemove),
        ON_BN_CLICKED(IDC_BUTTON_SELECT, &CMainDlg::OnButtonSelect),
        ON_MESSAGE_VOID(WM_DESTROY, &CMainDlg::OnDestroy),
        ON_MESSAGE_VOID(WM_SIZE, &CMainDlg::OnSize),
        ON_MESSAGE_VOID(WM_SHOWWINDOW, &CMainDlg::OnWindowShown),
        ON_NOTIFY(NM_CLICK, IDC_LIST, &CMainDlg::OnClickList),
        ON_BN_CLICKED(IDC_BUTTON_LIST, &CMainDlg::OnButtonList),
        ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, &CMainDlg::OnColumnClick),
        ON_COMMAND(ID_EDIT_UNDO, &CMainDlg::OnEditUndo),
        ON_COMMAND(ID_EDIT_REDO, &CMainDlg::OnEditRedo),
    };
    return map;
}

bool CMainDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DispatchMessageMap<CMainDlg>(*this, MessageMap(), message, wParam, lParam, pResult);
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const CString strAboutMenu = AfxLoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    InitListColumns();
    LoadDataFile();
    return TRUE;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0u) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// Where the program draws its minimised window itself, the icon is centred
// in the client area; an odd margin leaves the extra pixel on the left and
// at the top. On this desktop the window manager draws minimised windows:
// the platform never asks for this painting nor for the icon to drag
// (OnQueryDragIcon), and both stay because the dialog's design names them.
void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    dc.EraseIconBackground();
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() { return m_hIcon; }

void CMainDlg::OnButtonHelp() {
    UpdateData(TRUE);
    ShellExecute(nullptr, "open", kHomePage, nullptr, nullptr, SW_HIDE);
    UpdateData(FALSE);
}

// What the load found is told once the user can see the window it is about.
void CMainDlg::OnWindowShown() {
    std::vector<CString> notices = std::move(m_pendingNotices);
    m_pendingNotices.clear();
    for (const CString& notice : notices)
        MessageBox(notice, "Halvenor", MB_OK | MB_ICONEXCLAMATION);
}

void CMainDlg::OnDestroy() {
    CDialog::OnDestroy();
    SaveDataFile();
}

// The window was made larger or smaller: the last column again fills what
// is left of the list's width.
void CMainDlg::OnSize() { AutoSizeColumns(); }
