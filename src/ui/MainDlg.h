// The main dialog: the editor fields, the Entry table and the commands.
//
// Its member routines are defined across the folders that hold their
// subsystem: ui (dialog, chrome, Help, date), entries (the table and the
// editing commands), sort, storage and report.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "afx/ComboBox.h"
#include "afx/DataExchange.h"
#include "afx/Dialog.h"
#include "afx/ListCtrl.h"
#include "afx/MessageMap.h"
#include "entries/CostTotal.h"
#include "entries/EntryColumn.h"
#include "entries/EntryHistory.h"
#include "storage/FileKeeping.h"
#include "ui/ResourceIds.h"

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override = default;

    std::vector<int> HandledControlIds() const override {
        return ControlIdsOf<CMainDlg>(MessageMap());
    }

    static constexpr int IDD = IDD_MAIN_DIALOG;

    CString m_strReportFile;
    CComboBox m_cbStatus;
    CComboBox m_cbItem;
    CListCtrl m_list;
    CString m_strSupplierDetail;
    CString m_strSupplierContact;
    CString m_strSupplier;
    CString m_strNotes;
    CString m_strDate;
    int m_nItemCount = 0;
    CString m_strCost;
    CString m_strStatus;
    CString m_strItem;
    HICON m_hIcon;

    // Entry table.
    void InitListColumns();
    void AutoSizeColumns();
    void LoadEntryFromRow(int nRow);
    void UpdateItemCount();
    void InsertEntryAtTop();
    void WriteEntryToRow(int nRow);

    // Editing.
    void AddEntry();
    int IsDuplicateEntry();
    void UpdateDropLists();
    void ClearEditorFields();
    void UpdateEntry();
    void RemoveEntry();
    void SelectDate();

    // Undo and redo of the changes to the Entry table.
    void UndoTableChange();
    void RedoTableChange();

    // Sorting.
    void SortByColumn(int nCol);
    void ReverseRows();

    // Data file.
    void LoadDataFile();
    void AddLoadedEntry();
    void SaveDataFile();
    // The data file's reader and writer on text in memory: loads the
    // entries text holds (true when it took all of it in), and gives the
    // bytes a save would write.
    bool LoadDataText(std::string_view text);
    std::string DataFileText();
    // Takes the data file now on disk for the one loaded: the next save
    // replaces it without keeping it aside.
    void RememberDataFileOnDisk();

    // Report.
    void GenerateReport();
    CString ReadTextFile(const CString& strFileName);
    int WriteTextFile(const CString& strFileName, const CString& strText);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnButtonAdd();
    void OnButtonHelp();
    void OnButtonUpdate();
    void OnButtonRemove();
    void OnButtonSelect();
    void OnButtonList();
    void OnDestroy();
    void OnSize();
    void OnWindowShown();
    void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEditUndo();
    void OnEditRedo();

private:
    static std::span<const MessageMapEntry<CMainDlg>> MessageMap();
    // The editor members in column order.
    std::array<CString*, kEntryColumnCount> EditorFields();
    // A row's texts in column order.
    RowTexts RowTextsOf(int nRow) const;
    SortState CurrentSort() const;
    // Takes a recorded change back, or does it again.
    void ApplyTableChange(const TableChange& change, bool forward);
    // The only ways rows come, change and go, so that the running total
    // follows every change; cells are in column order.
    void InsertRowCells(int nRow, std::span<const CString* const> cells);
    void WriteRowCells(int nRow, std::span<const CString* const> cells);
    void DeleteRow(int nRow);
    // The Total box, from the running total of the Cost column.
    void ShowCostTotal();
    // Adds the Status, then the Item text to its drop list when missing.
    void AddToDropLists();
    void HandleDataFileLine(std::string_view line);
    // Loads the lines readLines hands on; returns the entries added.
    template <class ReadLines>
    int LoadEntries(ReadLines&& readLines);
    template <class Sink>
    void WriteList(Sink& file);
    // After a load: whether the file was taken in whole; if not, it is kept
    // beside itself and the user told.
    void CheckLoadTookFileWhole(bool read, const struct LineReadReport& report, int entries);
    // A list that could not be saved goes to the recovery folder.
    void SaveToRecoveryFile();
    CString FileNameStampNow() const;

    // What the data file was when loaded, whether a save may replace it,
    // and the lock that tells another window this list is open here.
    FileIdentity m_loadedFile;
    bool m_bKeepFileOnDisk = false;
    FolderLock m_folderLock;
    CostTotal m_costTotal;
    EntryHistory m_history;

    // Boxes to show once the window is up.
    std::vector<CString> m_pendingNotices;

    // While the data file loads, the texts for the drop lists are gathered
    // here and join them in one step at the end, and the columns are fitted
    // once, to the same widths as after each entry.
    bool m_bLoading = false;
    CComboLineBatch m_loadedStatuses;
    CComboLineBatch m_loadedItems;
};
