// Drives the main dialog as the desktop front end would: the user's typing
// goes into the controls, clicks become messages.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "entries/Entry.h"
#include "entries/EntryFields.h"
#include "ui/EditorFields.h"
#include "ui/MainDlg.h"

// Runs the test in a fresh empty working directory of its own, with a
// fresh user data folder ($XDG_DATA_HOME) beside it, and a home folder
// ($HOME) and temporary folder ($TMPDIR) of its own where a list that could
// not be saved cannot go (each holds a file in the place of the folder it
// would go to, see RecoveryBlocker), so that a test never writes into the
// real ones.
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
    const std::filesystem::path& Path() const { return m_dir; }
    const std::filesystem::path& DataHome() const { return m_dataHome; }
    const std::filesystem::path& Home() const { return m_home; }
    const std::filesystem::path& TempDir() const { return m_temp; }
    // The file in the home or temporary folder that keeps a recovery file
    // out of it; removed, the folder takes one.
    std::filesystem::path HomeRecoveryBlocker() const;
    std::filesystem::path TempRecoveryBlocker() const;
    // The file a failed save of this folder's list (or another folder's)
    // goes to at the fake clock's time; the nth one at that time when
    // several are.
    std::string RecoveryFile(int n = 1, const std::filesystem::path& folder = {}) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
    std::filesystem::path m_dataHome;
    std::filesystem::path m_places;  // holds m_home and m_temp
    std::filesystem::path m_home;
    std::filesystem::path m_temp;
    // The variables as they were, none when they were not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_previousEnv;
};

// The boxes of a save that failed and whose list went to recoveryFile.
void ExpectFailedSaveBoxes(halvenor_support::ScriptedMessageBoxes& boxes,
                           const std::string& recoveryFile);

class MainDlgHarness : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override;

    void Open();         // creates the window, as the dialog host does
    void Close();        // destroys the window, as the dialog host does once the dialog ended
    void StartAfresh();  // closes, forgets the saved entries and opens again

    void Type(int id, const CString& text) { dlg->GetDlgItem(id)->SetWindowText(text); }
    CString Shown(int id) const { return dlg->GetDlgItem(id)->GetWindowText(); }
    void Click(int id) { dlg->SendCommand(id); }
    void TypeEntry(const Entry& entry);
    void AddEntry(const Entry& entry);  // types it and presses Add
    void ClickRow(int row);             // selects the row and clicks it
    void ClickBelowRows();              // a click that hits no row
    void ClickHeader(int column);
    Entry ShownEntry() const;  // what the eight editor fields show
    std::vector<Entry> Rows() const;
    std::vector<CString> DropList(const CComboBox& combo) const;

    ScopedWorkDir workDir;
    FakePlatform fake;
    std::unique_ptr<CMainDlg> dlg;
};

Entry MakeEntry(const CString& item, const CString& supplier = {}, const CString& status = {});
