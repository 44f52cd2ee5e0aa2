// The window's menu commands for files: a CSV file's rows imported on top
// of the list, the list exported as a CSV file, and the list of another
// folder opened in this window. Each asks the desktop's chooser for the
// file or folder, starting in the list's folder; cancelling it changes
// nothing. The rules of the files are the command line's: the same import,
// the same export, never over hv.dat itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "afx/Platform.h"
#include "storage/CsvExport.h"
#include "storage/CsvImport.h"
#include "storage/DataFile.h"
#include "storage/SafeFile.h"
#include "ui/CsvColumns.h"
#include "ui/MainDlg.h"
#include "ui/Wording.h"

namespace {

constexpr char kImportTitle[] = "Import from CSV";
constexpr char kExportTitle[] = "Export to CSV";
constexpr char kOpenFolderTitle[] = "Open the list of another folder";
constexpr char kCsvFilter[] = "CSV files (*.csv)|*.csv;*.CSV|All files|*";
constexpr char kSuggestedCsvName[] = "hv.csv";

// The working folder, where the list's files are; empty when it has none
// any more (removed under the program), and the chooser starts where it
// likes.
CString CurrentFolder() {
    CString folder;
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    }
    return folder;
}

// Why the program cannot work in folder, or nothing when it can.
CString WhyNotAFolderToWorkIn(const CString& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (access(folder.c_str(), R_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

void CMainDlg::OnImportCsv() {
    UpdateData(TRUE);
    const CString path =
        AfxPlatform().fileChooser().ChooseFileToOpen(kImportTitle, CurrentFolder(), kCsvFilter);
    if (!path.empty()) ImportCsv(path);
    UpdateData(FALSE);
}

void CMainDlg::OnExportCsv() {
    UpdateData(TRUE);
    const CString path = AfxPlatform().fileChooser().ChooseFileToSave(kExportTitle, CurrentFolder(),
                                                                      kSuggestedCsvName);
    if (!path.empty()) ExportCsv(path);
    UpdateData(FALSE);
}

void CMainDlg::OnOpenFolder() {
    UpdateData(TRUE);
    const CString folder =
        AfxPlatform().fileChooser().ChooseFolder(kOpenFolderTitle, CurrentFolder());
    if (!folder.empty()) OpenFolder(folder);
    UpdateData(FALSE);
}

// The file's entries go on top as Add would put them, the first row on
// top, and join the drop lists; undo takes all of them back in one step.
// A file that cannot be imported leaves the list as it was.
void CMainDlg::ImportCsv(const CString& path) {
    const auto otherNames = EditorLabelNames();
    CsvRead csv = ReadCsvFile(path, otherNames);
    if (!csv.ok) {
        MessageBox("Halvenor cannot import " + BaseName(path) + ": it is " + csv.error +
                       ". The list is unchanged.",
                   kImportTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CountDuplicates(m_entries, csv.import);
    const CString summary = CsvImportSummary(csv.import, BaseName(path));
    if (!csv.import.entries.empty()) {
        LoadedLines lines;
        for (const Entry& entry : csv.import.entries) NoteDropListLines(ViewsOf(entry), lines);
        AddMissingDropListLines(std::move(lines));
        const SortState sortBefore = CurrentSort();
        ChangeManyEntries([&] { AddImportedEntries(m_entries, csv.import); });
        TableChange change{TableChange::Kind::InsertMany, 0, {}, {}, {}, sortBefore, CurrentSort()};
        change.added = std::move(csv.import.entries);
        m_history.Record(std::move(change));
        AutoSizeColumns();
        UpdateItemCount();
        // The summary comes over a window that already shows the new count,
        // beside the new total.
        UpdateData(FALSE);
    }
    MessageBox(summary, kImportTitle, MB_OK);
}

// Every entry, whatever a find shows, written whole or not at all; as
// quiet as a save when it succeeds.
void CMainDlg::ExportCsv(const CString& path) {
    if (IsTheDataFile(path)) {
        MessageBox("Halvenor will not export over hv.dat itself. Choose another file.",
                   kExportTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SafeFileWriter writer(path);
    WriteCsv(m_entries, writer);
    if (!writer.Commit())
        MessageBox("Halvenor could not write " + path + ". Nothing was exported.", kExportTitle,
                   MB_OK | MB_ICONEXCLAMATION);
}

// This list is saved as a close saves it; only once it is saved does the
// window move to the folder and load its list, lock and all, with no find,
// no sort arrow, no undo and the drop lists of that list alone. A folder
// that cannot be worked in, or a list that could not be saved, leaves the
// window where it was.
void CMainDlg::OpenFolder(const CString& folder) {
    const CString why = WhyNotAFolderToWorkIn(folder);
    if (!why.empty()) {
        MessageBox("Halvenor cannot open the list of " + folder + ": " + why +
                       ". The list open now stays open.",
                   kOpenFolderTitle, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!SaveDataFile()) {
        MessageBox(
            "The list open now could not be saved, so it stays open. It is saved again "
            "when the window closes.",
            kOpenFolderTitle, MB_OK | MB_ICONEXCLAMATION);
        TakeFolderLock();
        ShowPendingNotices();
        return;
    }
    if (chdir(folder.c_str()) != 0) {
        const CString error = std::strerror(errno);
        MessageBox("Halvenor cannot open the list of " + folder + ": " + error +
                       ". The list open now was saved and stays open.",
                   kOpenFolderTitle, MB_OK | MB_ICONEXCLAMATION);
        TakeFolderLock();
        ShowPendingNotices();
        return;
    }
    ForgetList();
    LoadDataFile();
    AutoSizeColumns();
    ShowPendingNotices();
}

void CMainDlg::ForgetList() {
    if (CWnd* find = GetDlgItem(IDC_EDIT_FIND)) find->SetWindowText(CString());
    m_shown.SetFind(CString());
    m_list.SetSortArrow(-1, SortArrow::None);
    // From the last, so that no entry moves up on its way out.
    ChangeManyEntries([this] {
        for (int index = m_entries.Count() - 1; index >= 0; --index) m_entries.Remove(index);
    });
    ResetDropLists();
    m_history.Clear();
}
