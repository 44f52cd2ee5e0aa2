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

// "The 3 changes made since hv.dat was saved were brought back."
std::string ChangesBroughtBack(std::size_t changes) {
    if (changes == 0)
        return "None of the changes made since hv.dat was saved could be brought back.";
    if (changes == 1) return "The change made since hv.dat was saved was brought back.";
    return "The " + std::to_string(changes) +
           " changes made since hv.dat was saved were brought back.";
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
        SaveToRecoveryFile(true);
    }
    m_dataFile.ReleaseFolder();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
    return saved.saved;
}

void CMainDlg::SaveToRecoveryFile(bool showBoxes) {
    if (CWinApp* app = AfxGetApp()) app->SetExitCode(1);
    std::string path;
    const bool kept = DataFileKeeper::SaveToRecovery(
        m_entries, [this] { return FileNameStampNow(); }, &path);
    // Standard error too: when the program ends by a signal no box is shown.
    // A list kept nowhere else stays in the journal, for the next start.
    if (kept) {
        m_dataFile.DiscardJournal();
        std::fprintf(stderr, "halvenor: could not save hv.dat; the list was kept in %s\n",
                     path.c_str());
        if (showBoxes)
            MessageBox("Halvenor could not save hv.dat. The list was kept in " + path + ".",
                       "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    } else {
        std::fprintf(stderr, "halvenor: could not save hv.dat, nor keep the list in %s\n",
                     path.empty() ? "a recovery folder" : path.c_str());
        if (showBoxes)
            MessageBox("Halvenor could not save hv.dat, nor keep the list anywhere else.",
                       "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    }
}

// The display is gone: no box can be shown, and the program ends as soon
// as this returns. The journal already holds every change; it goes to the
// disk first, then the list is saved as at any close, and what a box would
// have said goes to standard error.
void CMainDlg::OnDisplayLost() {
    m_dataFile.SyncJournal();
    const DataFileKeeper::Saved saved =
        m_dataFile.Save(m_entries, [this] { return FileNameStampNow(); });
    if (!saved.saved) {
        SaveToRecoveryFile(false);
    } else if (!saved.keptChanged.empty()) {
        std::fprintf(stderr,
                     "halvenor: hv.dat was changed by another program; that version was kept "
                     "as %s\n",
                     saved.keptChanged.c_str());
    }
    m_dataFile.ReleaseFolder();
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
        case DataFileKeeper::LoadKept::NotAFile:
            m_pendingNotices.push_back(
                std::string("hv.dat is ") + read.report.special +
                ", not a regular file. Halvenor did not read it and will not save over it; it "
                "was left as it is.");
            break;
    }
    TakeOverJournal(lines);
    FinishLoad(m_entries.Count(), std::move(lines));
}

// The changes a window that was not closed left in the journal come back
// over the file they were made to, as the window had them; from now on
// each change goes to the journal.
void CMainDlg::TakeOverJournal(LoadedLines& lines) {
    const DataFileKeeper::JournalFound found = m_dataFile.TakeOverJournal(
        m_entries,
        [&lines](const Entry& entry) {
            lines.statuses.Add(FieldText(entry, EntryColumn::Status));
            lines.items.Add(FieldText(entry, EntryColumn::Item));
        },
        [this] { return FileNameStampNow(); });
    const std::string notClosed = "Halvenor was not closed properly last time";
    switch (found.kind) {
        case DataFileKeeper::JournalFound::Kind::None: break;
        case DataFileKeeper::JournalFound::Kind::Replayed:
            m_pendingNotices.push_back(
                notClosed + ". " + ChangesBroughtBack(found.changes) +
                (found.keptAs.empty() ? ""
                                      : " What followed them could not be read and was kept as " +
                                            found.keptAs + "."));
            break;
        case DataFileKeeper::JournalFound::Kind::KeptBeside:
            m_pendingNotices.push_back(
                notClosed +
                ", and hv.dat was changed since. The changes made then were not applied to it; "
                "they were kept as " +
                found.keptAs + ".");
            break;
        case DataFileKeeper::JournalFound::Kind::LeftAlone:
            m_pendingNotices.push_back(notClosed + ". Its record of the changes made then, " +
                                       std::string(kJournalFileName) +
                                       ", could not be read or kept, and was left as it is.");
            break;
    }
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
