// The main dialog: construction, data exchange, message map, the system
// menu, the Help button and the window's life.
#include "ui/MainDlg.h"

#include <array>

#include "ProductInfo.h"
#include "afx/Resources.h"
#include "afx/WinApp.h"
#include "ui/AboutDlg.h"
#include "ui/EditorFields.h"

// Registers the cost total and the item-supplier hashes as observers of m_entries, so each change
// to the entries reaches both.
CMainDlg::CMainDlg(CWnd* pParent) : CDialog(IDD, pParent) {
    m_entries.AddObserver(&m_costTotal);
    m_entries.AddObserver(&m_itemSuppliers);
}

// Both observers are destroyed before m_entries, since members go in reverse order of declaration;
// removing them here leaves m_entries holding no pointer to a destroyed observer.
CMainDlg::~CMainDlg() {
    m_entries.RemoveObserver(&m_itemSuppliers);
    m_entries.RemoveObserver(&m_costTotal);
}

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Binds each drop list to its control; the edit fields have no control member, so only Item
    // and Status are bound.
    for (const EditorField& field : kEditorFields)
        if (field.dropList != nullptr) DDX_Control(pDX, field.controlId, this->*field.dropList);
    DDX_Control(pDX, IDC_LIST, m_list);
    for (const EditorField& field : kEditorFields) {
        // Fields with a drop list exchange the combo's text with DDX_CBString; the others use
        // DDX_Text, in the direction UpdateData was given.
        if (field.dropList != nullptr)
            DDX_CBString(pDX, field.controlId, this->*field.editor);
        else
            DDX_Text(pDX, field.controlId, this->*field.editor);
    }
    // The Items box shows m_nItemCount, which UpdateItemCount and IsDuplicateEntry set from the
    // entry count before the fields are exchanged.
    DDX_Text(pDX, IDC_EDIT_ITEM_COUNT, m_nItemCount);
}

std::span<const MessageMapEntry<CMainDlg>> CMainDlg::MessageMap() {
    // Built once, on the first call; HandledControlIds reads the same map, so a handler added here
    // must also raise the array's size of 22.
    static const std::array<MessageMapEntry<CMainDlg>, 22> map{
        ON_WM_SYSCOMMAND(&CMainDlg::OnSysCommand),
        ON_BN_CLICKED(IDC_BUTTON_ADD, &CMainDlg::OnButtonAdd),
        ON_BN_CLICKED(IDC_BUTTON_HELP, &CMainDlg::OnButtonHelp),
        ON_MESSAGE_VOID(WM_HELP, &CMainDlg::OnButtonHelp),
        ON_BN_CLICKED(IDC_BUTTON_CLEAR, &CMainDlg::OnButtonClear),
        ON_BN_CLICKED(IDC_BUTTON_UPDATE, &CMainDlg::OnButtonUpdate),
        ON_BN_CLICKED(IDC_BUTTON_REMOVE, &CMainDlg::OnButtonRemove),
        ON_BN_CLICKED(IDC_BUTTON_SELECT, &CMainDlg::OnButtonSelect),
        ON_MESSAGE_VOID(WM_DESTROY, &CMainDlg::OnDestroy),
        ON_MESSAGE_VOID(WM_SIZE, &CMainDlg::OnSize),
        ON_MESSAGE_VOID(WM_SHOWWINDOW, &CMainDlg::OnWindowShown),
        ON_MESSAGE_VOID(WM_ENDSESSION, &CMainDlg::OnDisplayLost),
        ON_NOTIFY(NM_CLICK, IDC_LIST, &CMainDlg::OnClickList),
        ON_BN_CLICKED(IDC_BUTTON_LIST, &CMainDlg::OnButtonList),
        ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, &CMainDlg::OnColumnClick),
        ON_COMMAND(ID_EDIT_UNDO, &CMainDlg::OnEditUndo),
        ON_COMMAND(ID_EDIT_REDO, &CMainDlg::OnEditRedo),
        ON_COMMAND(ID_EDIT_FIND, &CMainDlg::OnEditFind),
        ON_EN_CHANGE(IDC_EDIT_FIND, &CMainDlg::OnChangeFind),
        ON_COMMAND(ID_FILE_IMPORT_CSV, &CMainDlg::OnImportCsv),
        ON_COMMAND(ID_FILE_EXPORT_CSV, &CMainDlg::OnExportCsv),
        ON_COMMAND(ID_FILE_OPEN_FOLDER, &CMainDlg::OnOpenFolder),
    };
    return map;
}

bool CMainDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DispatchMessageMap<CMainDlg>(*this, MessageMap(), message, wParam, lParam, pResult);
}

// The entries stay in the window, and in the journal as they changed, up
// to where the command stopped; the close saves them as always.
void CMainDlg::OnMessageFailed(const CString& why) {
    MessageBox("Halvenor could not finish that command: " + why +
                   ". The list stays open and will be saved when the window closes.",
               "Halvenor", MB_OK | MB_ICONEXCLAMATION);
}

// Adds the file commands and About to the system menu, sets up the columns and loads the data
// file.
BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        // The list's file commands, with the keys that give them too.
        pSysMenu->AppendMenu(MF_SEPARATOR);
        // These IDM values must keep their low four bits clear, since OnSysCommand masks those
        // bits off before comparing.
        pSysMenu->AppendMenu(MF_STRING, IDM_IMPORT_CSV, AfxLoadString(IDS_IMPORT_CSV));
        pSysMenu->AppendMenu(MF_STRING, IDM_EXPORT_CSV, AfxLoadString(IDS_EXPORT_CSV));
        pSysMenu->AppendMenu(MF_STRING, IDM_OPEN_FOLDER, AfxLoadString(IDS_OPEN_FOLDER));
        const CString strAboutMenu = AfxLoadString(IDS_ABOUTBOX);
        // The About item and its separator appear only when the string resource is not empty.
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    // The columns exist before LoadDataFile fills the table.
    InitListColumns();
    LoadDataFile();
    return TRUE;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a WM_SYSCOMMAND id itself, so they are masked off before
    // matching the menu ids.
    switch (nID & 0xFFF0u) {
        case IDM_ABOUTBOX: {
            CAboutDlg dlgAbout;
            dlgAbout.DoModal();
            break;
        }
        // The system menu items call the same handlers as the file commands in the message map.
        case IDM_IMPORT_CSV: OnImportCsv(); break;
        case IDM_EXPORT_CSV: OnExportCsv(); break;
        case IDM_OPEN_FOLDER: OnOpenFolder(); break;
        // Any other system command, such as move or close, keeps its default handling.
        default: CDialog::OnSysCommand(nID, lParam); break;
    }
}

void CMainDlg::OnButtonHelp() {
    UpdateData(TRUE);
    // Opens kHomePage with the shell; the data exchange around it leaves the editor fields as they
    // were.
    ShellExecute(nullptr, "open", kHomePage, nullptr, nullptr, SW_HIDE);
    UpdateData(FALSE);
}

// A window closed by the user saved then; one destroyed otherwise saves
// now.
void CMainDlg::OnDestroy() {
    // The base handler runs first; the list is saved afterwards only when the close did not save
    // it.
    CDialog::OnDestroy();
    if (!m_savedAtClose) SaveDataFile();
}

// The window was made larger or smaller: the last column again fills what
// is left of the list's width.
void CMainDlg::OnSize() { AutoSizeColumns(); }
