// The data file "hv.dat" from the dialog's side: loaded into the entries
// when the dialog opens, saved when its window is destroyed, and what the
// user is told about either.
#include <cstdio>
#include <string>
#include <utility>

#include "afx/Platform.h"
#include "afx/WinApp.h"
#include "storage/DataFile.h"
#include "storage/FileKeeping.h"
#include "ui/MainDlg.h"

namespace {

// "1 line", "3 lines".
std::string LineCount(int lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

}  // namespace

std::string CMainDlg::FileNameStampNow() const {
    const CTime now = AfxPlatform().clock().Now();
    return FileNameStamp(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                         now.GetMinute(), now.GetSecond());
}

std::string CMainDlg::DataFileText() const { return ::DataFileText(m_entries); }

void CMainDlg::RememberDataFileOnDisk() { m_dataFile.RememberFileOnDisk(); }

bool CMainDlg::SaveDataFile() {
    m_list.SetRedraw(FALSE);
    ClearEditorFields();
    UpdateData(FALSE);
    const DataFileKeeper::Saved saved =
        m_dataFile.Save(m_entries, [this] { return FileNameStampNow(); });
    if (saved.saved) {
        if (!saved.keptChanged.empty())
            MessageBox(
                "hv.dat was changed by another program while Halvenor was open. That "
                "version was kept as " +
                    saved.keptChanged + ".",
                "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    } else {
        MessageBox("Save to File", "Error Writing File", MB_OK);
        SaveToRecoveryFile();
    }
    m_dataFile.ReleaseFolder();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
    return saved.saved;
}

void CMainDlg::SaveToRecoveryFile() {
    if (CWinApp* app = AfxGetApp()) app->SetExitCode(1);
    std::string path;
    const bool kept = DataFileKeeper::SaveToRecovery(
        m_entries, [this] { return FileNameStampNow(); }, &path);
    // Standard error too: when the program ends by a signal no box is shown.
    if (kept) {
        std::fprintf(stderr, "halvenor: could not save hv.dat; the list was kept in %s\n",
                     path.c_str());
        MessageBox("Halvenor could not save hv.dat. The list was kept in " + path + ".", "Halvenor",
                   MB_OK | MB_ICONEXCLAMATION);
    } else {
        std::fprintf(stderr, "halvenor: could not save hv.dat, nor keep the list in %s\n",
                     path.empty() ? "a recovery folder" : path.c_str());
        MessageBox("Halvenor could not save hv.dat, nor keep the list anywhere else.", "Halvenor",
                   MB_OK | MB_ICONEXCLAMATION);
    }
}

// Each entry read goes to the top, so the file's last entry ends on top.
// The drop lists' texts are gathered while the file loads and join the
// lists in one step at the end; the columns are fitted once.
void CMainDlg::TakeFolderLock() {
    if (!m_dataFile.LockFolder())
        m_pendingNotices.emplace_back(
            "hv.dat is already open in another Halvenor window. Of the two, the one closed last "
            "saves hv.dat and the other's version is kept beside it.");
}

void CMainDlg::LoadDataFile() {
    TakeFolderLock();
    LoadedLines lines;
    const DataFileRead read =
        m_dataFile.Load([this, &lines](Entry entry) { AddLoadedEntry(std::move(entry), lines); });
    std::string keptAs;
    const DataFileKeeper::LoadKept kept = m_dataFile.CheckLoad(
        read, [this] { return FileNameStampNow(); }, &keptAs);
    // A file read whole whose lines were not all understood is told apart
    // from one that could not be read, with the count of those lines.
    const bool readAll = read.TookAllIn();
    const std::string what =
        readAll ? "Halvenor did not understand " + LineCount(read.linesPassedOver) + " of hv.dat"
                : "Halvenor could not read all of hv.dat";
    switch (kept) {
        case DataFileKeeper::LoadKept::Whole: break;
        case DataFileKeeper::LoadKept::KeptBeside:
            m_pendingNotices.push_back(what + ". It was kept unchanged as " + keptAs + ".");
            break;
        case DataFileKeeper::LoadKept::LeftUnchanged:
            m_pendingNotices.push_back(
                what + (readAll ? " and could not keep a copy of it" : ", nor keep a copy of it") +
                ". It will be left unchanged.");
            break;
    }
    FinishLoad(read.entries, std::move(lines));
}

bool CMainDlg::LoadDataText(std::string_view text) {
    LoadedLines lines;
    const DataFileRead read = ReadDataText(
        text, [this, &lines](Entry entry) { AddLoadedEntry(std::move(entry), lines); });
    FinishLoad(read.entries, std::move(lines));
    return read.TookAllIn();
}

void CMainDlg::AddLoadedEntry(Entry entry, LoadedLines& lines) {
    lines.statuses.Add(FieldText(entry, EntryColumn::Status));
    lines.items.Add(FieldText(entry, EntryColumn::Item));
    m_entries.Insert(0, std::move(entry));
}

void CMainDlg::FinishLoad(int entries, LoadedLines lines) {
    m_cbStatus.AddMissingLines(std::move(lines.statuses));
    m_cbItem.AddMissingLines(std::move(lines.items));
    // The fit depends only on the cells, titles and width the list has now.
    if (entries > 0) AutoSizeColumns();
    m_history.Clear();
    ClearEditorFields();
    UpdateItemCount();
    UpdateData(FALSE);
}

// What the load found is told once the user can see the window it is about.
void CMainDlg::OnWindowShown() { ShowPendingNotices(); }

void CMainDlg::ShowPendingNotices() {
    std::vector<CString> notices = std::exchange(m_pendingNotices, {});
    for (const CString& notice : notices)
        MessageBox(notice, "Halvenor", MB_OK | MB_ICONEXCLAMATION);
}
