// The data file "hv.dat" from the dialog's side: loaded into the entries
// when the dialog opens, saved when its window is destroyed, and what the
// user is told about either.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "afx/Platform.h"
#include "afx/WinApp.h"
#include "storage/DataFile.h"
#include "storage/FileKeeping.h"
#include "ui/MainDlg.h"
#include "ui/Wording.h"

namespace {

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
    const ListKept kept = SaveList(false);
    m_dataFile.ReleaseFolder();
    return kept == ListKept::InDataFile;
}

// The user closed the window: the list is saved while the window is still
// there. When it could be kept nowhere, the window stays, with a box that
// says so, the first time; a second close ends all the same, so that a
// user who knows can still leave (a signal's close asks twice).
bool CMainDlg::SaveAtClose() {
    const bool mayStay = !m_toldListKeptNowhere;
    if (SaveList(mayStay) == ListKept::Nowhere && mayStay) {
        m_toldListKeptNowhere = true;
        return false;
    }
    m_dataFile.ReleaseFolder();
    m_savedAtClose = true;
    return true;
}

void CMainDlg::OnOK() {
    if (UpdateData(TRUE) && SaveAtClose()) EndDialog(IDOK);
}

void CMainDlg::OnCancel() {
    if (SaveAtClose()) EndDialog(IDCANCEL);
}

CMainDlg::ListKept CMainDlg::SaveList(bool windowStays) {
    m_list.SetRedraw(FALSE);
    ClearEditorFields();
    UpdateData(FALSE);
    const DataFileKeeper::Saved saved =
        m_dataFile.Save(m_entries, [this] { return FileNameStampNow(); });
    ListKept kept = ListKept::InDataFile;
    if (saved.saved) {
        if (!saved.keptChanged.empty())
            MessageBox(
                "hv.dat was changed by another program while Halvenor was open. That "
                "version was kept as " +
                    saved.keptChanged + ".",
                "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    } else {
        kept = SaveToRecoveryFile(true, WhySaveFailed(saved), windowStays);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
    return kept;
}

// What the user is told of why hv.dat was not saved, where the usual box
// does not already say it: when keeping who may use it got in the way.
std::string CMainDlg::WhySaveFailed(const DataFileKeeper::Saved& saved) {
    const std::string error = std::strerror(saved.error != 0 ? saved.error : EIO);
    switch (saved.problem) {
        case SaveProblem::NoCopyForRewrite:
            return "A new hv.dat would have changed who may read or change it, and no copy of it "
                   "could be kept to rewrite it in place instead.";
        case SaveProblem::RewriteUndone:
            return "Rewriting hv.dat in place failed (" + error + "); it was put back as it was.";
        case SaveProblem::RewriteUnfinished:
            return "Rewriting hv.dat in place failed (" + error +
                   "), and it may be incomplete. Its previous content is kept in " +
                   saved.keptCopy + ".";
        case SaveProblem::None:
        case SaveProblem::NotWritten: break;
    }
    return {};
}

// The list goes to a recovery file before any box is shown: a session that
// ends while a box is up loses nothing.
CMainDlg::ListKept CMainDlg::SaveToRecoveryFile(bool showBoxes, const std::string& why,
                                                bool windowStays) {
    std::string path;
    const bool kept = m_dataFile.KeepInRecovery(
        m_entries, [this] { return FileNameStampNow(); }, &path);
    const std::string because = why.empty() ? std::string() : " " + why;
    // The program ends without the list in hv.dat: its status says so.
    if (kept || !windowStays)
        if (CWinApp* app = AfxGetApp()) app->SetExitCode(1);
    // Standard error too: when the program ends by a signal no box is shown.
    // A list kept nowhere else stays in the journal, for the next start.
    if (kept) {
        m_dataFile.DiscardJournal();
        std::fprintf(stderr, "halvenor: could not save hv.dat; the list was kept in %s%s\n",
                     path.c_str(), because.c_str());
    } else {
        std::fprintf(stderr, "halvenor: could not save hv.dat, nor keep the list in %s%s\n",
                     path.empty() ? "a recovery folder" : path.c_str(), because.c_str());
    }
    if (showBoxes) {
        MessageBox("Save to File", "Error Writing File", MB_OK);
        if (kept)
            MessageBox(
                "Halvenor could not save hv.dat." + because + " The list was kept in " + path + ".",
                "Halvenor", MB_OK | MB_ICONEXCLAMATION);
        else
            MessageBox("Halvenor could not save hv.dat, nor keep the list anywhere else." +
                           because +
                           (windowStays ? " The window stays open so that the list is not lost; "
                                          "closing it again ends Halvenor without it."
                                        : ""),
                       "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    }
    if (kept) return ListKept::InRecovery;
    return ListKept::Nowhere;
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
        SaveToRecoveryFile(false, WhySaveFailed(saved), false);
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
    m_savedAtClose = false;
    m_toldListKeptNowhere = false;
    TakeFolderLock();
    LoadedLines lines;
    // The drop lists' lines are gathered and sorted on the reading thread,
    // while this one puts the entries in the list.
    const DataFileRead read = m_dataFile.Load(
        [this](PackedEntry entry) { m_entries.Insert(0, std::move(entry)); },
        {.onEntry = [&lines](const Entry& entry) { NoteDropListLines(ViewsOf(entry), lines); },
         .onFinished = [&lines] { SortDropListLines(lines); }});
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
    for (const std::string& copy : m_dataFile.SettleInterruptedRewrites())
        m_pendingNotices.push_back(
            "A save of hv.dat was interrupted, and hv.dat may be incomplete. "
            "Its content before that save is kept in " +
            copy + ".");
    TakeOverJournal(lines);
    FinishLoad(m_entries.Count(), std::move(lines));
}

// The changes a window that was not closed left in the journal come back
// over the file they were made to, as the window had them; from now on
// each change goes to the journal.
void CMainDlg::TakeOverJournal(LoadedLines& lines) {
    const DataFileKeeper::JournalFound found = m_dataFile.TakeOverJournal(
        m_entries, [&lines](const Entry& entry) { NoteDropListLines(ViewsOf(entry), lines); },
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
        text, [this, &lines](const Entry& entry) { AddLoadedEntry(PackedEntry(entry), lines); });
    FinishLoad(read.entries, std::move(lines));
    return read.TookAllIn();
}

void CMainDlg::AddLoadedEntry(PackedEntry entry, LoadedLines& lines) {
    NoteDropListLines(entry.Views(), lines);
    m_entries.Insert(0, std::move(entry));
}

void CMainDlg::FinishLoad(int entries, LoadedLines lines) {
    AddMissingDropListLines(std::move(lines));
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
