// The data file "hv.dat": read when the dialog opens, written when its
// window is destroyed.
//
// Each entry is a block of eight key=value lines in column order; blocks
// are separated by one empty line, the first is preceded by the header
// line, and they list the table from its bottom row up, so that inserting
// each entry read at the top gives back the table's order.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

#include "afx/LineBreaks.h"
#include "afx/Platform.h"
#include "afx/Utf8.h"
#include "afx/WinApp.h"
#include "entries/EntryFields.h"
#include "storage/FileKeeping.h"
#include "storage/SafeFile.h"
#include "storage/TextDecoding.h"
#include "ui/MainDlg.h"

namespace {

constexpr const char kDataFileName[] = "hv.dat";
constexpr const char kHeader[] = "CREATOR=HV 1.0";
// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsTrailingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr std::string_view kLineEnd = "\r\n";

// A line break inside a value as the file has always stored it: each CR and
// each LF byte on its own becomes a space (CR LF two), so the value keeps
// its length. The reader takes a CR inside a line the same way, since the
// LF that may have followed it ended the line.
constexpr LineBreaks kValueBreaks = LineBreaks::EachByte;

// A value never breaks its line, whatever it holds; spare keeps a changed
// copy.
std::string_view SingleLineValue(const CString& value, std::string& spare) {
    if (!HasLineBreakByte(value)) return value;
    spare = ReplaceLineBreaks(value, kValueBreaks, " ");
    return spare;
}

// What stands before each value in a block: a line end, the key and "=",
// in one piece so that a value costs two writes.
const std::array<std::string, kEntryColumnCount>& ValueLeads() {
    static const std::array<std::string, kEntryColumnCount> leads = [] {
        std::array<std::string, kEntryColumnCount> texts;
        for (const EntryField& field : kEntryFields)
            texts[static_cast<size_t>(field.column)] =
                std::string(kLineEnd) + std::string(field.fileKey) + "=";
        return texts;
    }();
    return leads;
}

}  // namespace

template <class Sink>
void CMainDlg::WriteList(Sink& file) {
    const int n = m_list.GetItemCount();
    if (n > 0) file.Write(kHeader);
    const auto& leads = ValueLeads();
    std::string value;
    for (int row = n - 1; row >= 0; --row) {
        for (int column = 0; column < static_cast<int>(kEntryColumnCount); ++column) {
            file.Write(leads[static_cast<size_t>(column)]);
            file.Write(SingleLineValue(m_list.ItemText(row, column), value));
        }
        file.Write(kLineEnd);
    }
}

std::string CMainDlg::DataFileText() {
    struct Text {
        std::string bytes;
        void Write(std::string_view text) { bytes.append(text); }
    } text;
    WriteList(text);
    return std::move(text.bytes);
}

CString CMainDlg::FileNameStampNow() const {
    const CTime now = AfxPlatform().clock().Now();
    return FileNameStamp(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                         now.GetMinute(), now.GetSecond());
}

void CMainDlg::RememberDataFileOnDisk() { m_loadedFile = FileIdentity::OfPath(kDataFileName); }

void CMainDlg::SaveDataFile() {
    m_list.SetRedraw(FALSE);
    ClearEditorFields();
    UpdateData(TRUE);

    // The new file takes the old one's place only once it is complete, and
    // never the place of a file that neither the load took in whole nor is
    // kept elsewhere.
    bool saved = false;
    CString keptChanged;
    if (!m_bKeepFileOnDisk) {
        SafeFileWriter file(kDataFileName);
        WriteList(file);
        // Another program, or another window, replaced or changed the file
        // since the load: its version is kept before this one replaces it.
        const FileIdentity now = FileIdentity::OfPath(kDataFileName);
        bool mayReplace = true;
        if (file.IsOpen() && now.exists && !(now == m_loadedFile)) {
            keptChanged = KeepBeside(kDataFileName, FileNameStampNow());
            mayReplace = !keptChanged.empty();
        }
        saved = mayReplace && file.Commit();
        // Not replaced after all: the file is still there as it was.
        if (!saved && !keptChanged.empty()) {
            unlink(keptChanged.c_str());
            keptChanged.clear();
        }
    }
    if (saved) {
        m_loadedFile = FileIdentity::OfPath(kDataFileName);
        if (!keptChanged.empty())
            MessageBox(
                "hv.dat was changed by another program while Halvenor was open. That "
                "version was kept as " +
                    keptChanged + ".",
                "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    } else {
        MessageBox("Save to File", "Error Writing File", MB_OK);
        SaveToRecoveryFile();
    }
    m_folderLock.Release();

    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
    ClearEditorFields();
    UpdateData(FALSE);
}

void CMainDlg::SaveToRecoveryFile() {
    if (CWinApp* app = AfxGetApp()) app->SetExitCode(1);
    std::string folder;
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    }
    const std::string path = RecoveryFilePath(FileNameStampNow(), folder);
    bool kept = false;
    if (!path.empty()) {
        SafeFileWriter file(path);
        WriteList(file);
        kept = file.Commit();
    }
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

void CMainDlg::LoadDataFile() {
    if (!m_folderLock.Acquire("."))
        m_pendingNotices.emplace_back(
            "hv.dat is already open in another Halvenor window. Of the two, the one closed last "
            "saves hv.dat and the other's version is kept beside it.");
    LineReadReport report;
    bool read = false;
    const int entries = LoadEntries([&](const std::function<void(std::string_view)>& onLine) {
        read = ReadOrCreateFileLines(kDataFileName, onLine, &report);
    });
    CheckLoadTookFileWhole(read, report, entries);
    m_history.Clear();
    ClearEditorFields();
    UpdateItemCount();
}

bool CMainDlg::LoadDataText(std::string_view text) {
    LineReadReport report;
    const int entries = LoadEntries([&](const std::function<void(std::string_view)>& onLine) {
        ReadTextLines(text, onLine, &report);
    });
    m_history.Clear();
    ClearEditorFields();
    UpdateItemCount();
    return !report.undecodable && !report.nulOutsideValue && (entries > 0 || report.bytes == 0);
}

template <class ReadLines>
int CMainDlg::LoadEntries(ReadLines&& readLines) {
    UpdateData(TRUE);
    const int rowsBefore = m_list.GetItemCount();
    m_bLoading = true;
    const std::function<void(std::string_view)> onLine = [this](std::string_view line) {
        HandleDataFileLine(line);
    };
    readLines(onLine);
    if (!m_strItem.empty()) AddLoadedEntry();
    m_bLoading = false;
    m_cbStatus.AddMissingLines(std::move(m_loadedStatuses));
    m_cbItem.AddMissingLines(std::move(m_loadedItems));
    // Their room is given back too.
    m_loadedStatuses = CComboLineBatch();
    m_loadedItems = CComboLineBatch();
    // The fit depends only on the cells, titles and width the list has now.
    if (m_list.GetItemCount() != rowsBefore) AutoSizeColumns();
    return m_list.GetItemCount() - rowsBefore;
}

void CMainDlg::CheckLoadTookFileWhole(bool read, const LineReadReport& report, int entries) {
    // A file that could not be opened still has an identity to compare
    // with at the save.
    m_loadedFile = report.identity.exists ? report.identity : FileIdentity::OfPath(kDataFileName);
    m_bKeepFileOnDisk = false;
    const bool whole = read && !report.undecodable && !report.nulOutsideValue &&
                       (entries > 0 || report.bytes == 0);
    struct stat st {};
    if (whole || lstat(kDataFileName, &st) != 0) return;
    const std::string kept = KeepBeside(kDataFileName, FileNameStampNow());
    if (kept.empty()) {
        m_bKeepFileOnDisk = true;
        m_pendingNotices.emplace_back(
            "Halvenor could not read all of hv.dat, nor keep a copy of it. It will be left "
            "unchanged.");
        return;
    }
    m_pendingNotices.push_back("Halvenor could not read all of hv.dat. It was kept unchanged as " +
                               kept + ".");
}

void CMainDlg::HandleDataFileLine(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && IsTrailingSpace(line[end - 1])) --end;
    line = line.substr(0, end);
    // Lines of an older 8-bit program are decoded; a carriage return left
    // inside a line reads as the space the writer would make of it, so that
    // the first save does not change the value.
    std::string decoded;
    if (line.find('\r') != std::string_view::npos || !IsValidUtf8(line)) {
        decoded = ReplaceLineBreaks(DecodeText(line), kValueBreaks, " ");
        line = decoded;
    }
    const auto equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    if (key == FieldOf(EntryColumn::Item).fileKey) {
        if (!m_strItem.empty()) AddLoadedEntry();
        // Each ITEM line starts a fresh entry.
        for (CString* field : EditorFields()) field->clear();
        m_strItem.assign(value);
        return;
    }
    for (const EntryField& field : kEntryFields) {
        if (key == field.fileKey) {
            (this->*field.editor).assign(value);
            return;
        }
    }
}

// The staged entry goes into the table exactly as read: it is not shown in
// the combo boxes first, whose display would replace a value by a list line
// that merely begins with it.
void CMainDlg::AddLoadedEntry() {
    if (m_strItem.empty()) return;
    if (m_bLoading) {
        m_loadedStatuses.Add(m_strStatus);
        m_loadedItems.Add(m_strItem);
    } else {
        AddToDropLists();
    }
    InsertEntryAtTop();
    if (!m_bLoading) AutoSizeColumns();
    m_nItemCount = m_list.GetItemCount();
}
