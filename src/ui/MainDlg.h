// The main dialog: the editor fields, the Entry table, the find box and the
// commands. Each command reads the fields, changes the list of entries and
// shows the result; the list, the file, the report, the sort and undo are
// the core's own, in entries, storage, report and sort.
#pragma once

#include <array>
#include <functional>
#include <optional>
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
#include "entries/EntryHistory.h"
#include "entries/EntryList.h"
#include "entries/ItemSupplierHashes.h"
#include "entries/ShownEntries.h"
#include "sort/ColumnSort.h"
#include "storage/DataFileKeeper.h"
#include "ui/ResourceIds.h"

class ReportPageWriter;

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    std::vector<int> HandledControlIds() const override {
        return ControlIdsOf<CMainDlg>(MessageMap());
    }
    BOOL PreTranslateMessage(MSG* pMsg) override;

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

    // The entries. A change made here bypasses the commands: no undo step,
    // no drop list line.
    const EntryList& Entries() const { return m_entries; }
    EntryList& Entries() { return m_entries; }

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
    // Adds each editor field's text to the field's drop list, if it has
    // one and the text is missing (DropLists.cpp).
    void UpdateDropLists();
    void ClearEditorFields();
    void UpdateEntry();
    void RemoveEntry();
    void SelectDate();

    // Undo and redo of the changes to the entries.
    void UndoTableChange();
    void RedoTableChange();

    // Sorting.
    void SortByColumn(int nCol);
    void ReverseRows();

    // Data file.
    void LoadDataFile();
    // The texts of the entries loaded, for the drop lists: they join them
    // in one step once the file is read. A batch for each column; the
    // fields with a drop list fill theirs.
    struct LoadedLines {
        std::array<CComboLineBatch, kEntryColumnCount> byColumn;
    };
    static void NoteDropListLines(const FieldViews& entry, LoadedLines& lines);
    static void SortDropListLines(LoadedLines& lines);
    void AddMissingDropListLines(LoadedLines lines);
    void ResetDropLists();
    void AddLoadedEntry(PackedEntry entry, LoadedLines& lines);
    // True when hv.dat was saved; otherwise the list went to the recovery
    // folder and the user was told.
    bool SaveDataFile();
    // The data file's reader and writer on text in memory: loads the
    // entries text holds (true when it took all of it in), and gives the
    // bytes a save would write.
    bool LoadDataText(std::string_view text);
    std::string DataFileText() const;
    // Takes the data file now on disk for the one loaded: the next save
    // replaces it without keeping it aside.
    void RememberDataFileOnDisk();

    // Report.
    void GenerateReport();
    // None when the template was refused, as a box has said.
    std::optional<CString> ReadTextFile(const CString& strFileName);
    // The page is written as it is made, never held whole.
    int WriteTextFile(const CString& strFileName, const ReportPageWriter& page);

    // Find: the table shows the entries that hold the find box's text.
    void FindEntries();

    // CSV files and other folders, each with the file or folder chosen.
    // Import puts the file's entries on top as one undo step; Export writes
    // every entry; OpenFolder saves this list as a close would and, once it
    // is saved, loads the folder's list in its place.
    void ImportCsv(const CString& path);
    void ExportCsv(const CString& path);
    void OpenFolder(const CString& folder);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnMessageFailed(const CString& why) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnButtonAdd();
    void OnButtonClear();
    void OnButtonHelp();
    void OnButtonUpdate();
    void OnButtonRemove();
    void OnButtonSelect();
    void OnButtonList();
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    void OnSize();
    void OnWindowShown();
    void OnDisplayLost();
    void OnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEditUndo();
    void OnEditRedo();
    void OnEditFind();
    void OnChangeFind();
    void OnImportCsv();
    void OnExportCsv();
    void OnOpenFolder();

private:
    static std::span<const MessageMapEntry<CMainDlg>> MessageMap();
    // The editor members in column order, and the entry they hold.
    std::array<CString*, kEntryColumnCount> EditorFields();
    Entry EditorEntry();
    Entry TakeEditorEntry();
    void ShowEntryInFields(const Entry& entry);
    void ShowEntryInFields(const FieldViews& entry);
    SortState CurrentSort() const;
    // Takes a recorded change back, or does it again.
    void ApplyTableChange(const TableChange& change, bool forward);
    // Changes many entries at once: every entry shown, the table redrawn
    // once at the end.
    void ChangeManyEntries(const std::function<void()>& change);
    // The Total box, and the find's count.
    void ShowCostTotal();
    void ShowFindCount();
    // After the data file's entries are in: the drop lists, the columns,
    // the fields and the counts.
    void FinishLoad(int entries, LoadedLines lines);
    // Replays the journal a window that was not closed left, and journals
    // the changes from now on.
    void TakeOverJournal(LoadedLines& lines);
    // A list that could not be saved goes to the recovery folder; the
    // boxes say so when the display is there to show them.
    // What became of the list at a save.
    enum class ListKept { InDataFile, InRecovery, Nowhere };
    // Saves the list, or keeps it in the recovery folder, and says so;
    // windowStays: a list kept nowhere leaves the window open.
    ListKept SaveList(bool windowStays);
    bool SaveAtClose();
    static std::string WhySaveFailed(const DataFileKeeper::Saved& saved);
    // A list that could not be saved goes to the recovery folder; the
    // boxes say so when the display is there to show them, and why when
    // why is not empty.
    ListKept SaveToRecoveryFile(bool showBoxes, const std::string& why, bool windowStays);
    // The folder's lock; a note for the user when another window holds it.
    void TakeFolderLock();
    // The boxes the load left to show.
    void ShowPendingNotices();
    // Empties the list, the find, the sort arrow, the drop lists and undo,
    // for another folder's list.
    void ForgetList();
    std::string FileNameStampNow() const;

    EntryList m_entries;
    ShownEntries m_shown{m_entries, m_list};
    CostTotal m_costTotal;
    ItemSupplierHashes m_itemSuppliers;
    EntryHistory m_history;
    // The column a header click last sorted the entries ascending by.
    KnownAscending m_knownAscending;
    // hv.dat as it was loaded and whether a save may replace it, and the
    // boxes to show once the window is up.
    DataFileKeeper m_dataFile;
    // The list was saved, or kept elsewhere, when the user closed the
    // window; a close found it could be kept nowhere and said so.
    bool m_savedAtClose = false;
    bool m_toldListKeptNowhere = false;
    std::vector<CString> m_pendingNotices;
};
