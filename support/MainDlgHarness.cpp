/*
 * Test scaffolding around the main dialog. ScopedWorkDir makes fresh temporary folders for the
 * working folder, the data home, home and temp, points the environment at them, and undoes all of
 * it when it goes. It also predicts where a recovery file lands. MainDlgHarness opens the dialog
 * headlessly, drives it as a user would and reads back rows and fields.
 */
#include "MainDlgHarness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "FileFixtures.h"
#include "HeadlessMainDialog.h"

ScopedWorkDir::ScopedWorkDir() : m_previous(std::filesystem::current_path()) {
    // Memory-backed when available: every save flushes to the disk, which
    // real disks make slow.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    // Each folder gets a unique name, so runs side by side never share files.
    m_dir = MakeTempFolder(base, "halvenor-test");
    m_dataHome = MakeTempFolder(base, "halvenor-data");
    m_places = MakeTempFolder(base, "halvenor-places");
    m_home = m_places / "home";
    m_temp = m_places / "tmp";
    std::filesystem::create_directory(m_home);
    std::filesystem::create_directory(m_temp);
    // Plain files take the home and temp blocker paths, so no folder of either name can be made
    // there.
    for (const auto& blocker : {HomeRecoveryBlocker(), TempRecoveryBlocker()})
        std::ofstream(blocker) << "in the way\n";
    // The earlier value, or its absence, is kept so that the destructor can restore it or unset
    // it.
    const std::pair<const char*, std::string> variables[] = {{"XDG_DATA_HOME", m_dataHome.string()},
                                                             {"HOME", m_home.string()},
                                                             {"TMPDIR", m_temp.string()}};
    for (const auto& [name, value] : variables) {
        const char* previous = std::getenv(name);
        m_previousEnv.emplace_back(
            name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    // The working folder changes last, once the other folders exist; the dialog reads hv.dat from
    // here.
    std::filesystem::current_path(m_dir);
}

ScopedWorkDir::~ScopedWorkDir() {
    std::error_code ignored;
    // The old folder is restored before removal, and errors are swallowed, so the destructor never
    // throws.
    std::filesystem::current_path(m_previous, ignored);
    for (const auto& dir : {m_dir, m_dataHome, m_places}) {
        // Owner rights are added back so that remove_all can enter folders a test left unreadable
        // or unwritable.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    for (const auto& [name, value] : m_previousEnv) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

std::filesystem::path ScopedWorkDir::HomeRecoveryBlocker() const {
    return m_home / "halvenor-recovered";
}

std::filesystem::path ScopedWorkDir::TempRecoveryBlocker() const {
    return m_temp / ("halvenor-" + std::to_string(geteuid()));
}

// For example, folder /dev/shm/halvenor-test-abc123 with n 2 gives
// 2026-12-11T14-30-05-2_dev-shm-halvenor-test-abc123.hv.dat; the stamp matches FixedClock's time.
std::string ScopedWorkDir::RecoveryFile(int n, const std::filesystem::path& folder) const {
    std::string from = folder.empty() ? m_dir.string() : folder.string();
    std::replace(from.begin(), from.end(), '/', '-');
    from.erase(0, from.find_first_not_of('-'));
    const std::string stamp = "2026-12-11T14-30-05" + (n > 1 ? "-" + std::to_string(n) : "");
    return (m_dataHome / "halvenor" / "recovered" / (stamp + "_" + from + ".hv.dat")).string();
}

// The write error box comes first, then the box naming the recovery file.
void ExpectFailedSaveBoxes(halvenor_support::ScriptedMessageBoxes& boxes,
                           const std::string& recoveryFile) {
    boxes.Expect("Save to File", "Error Writing File", MB_OK, IDOK);
    boxes.Expect("Halvenor could not save hv.dat. The list was kept in " + recoveryFile + ".",
                 "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
}

void MainDlgHarness::Open() { dlg = halvenor_support::OpenAndShowMainDialog(); }

// The IsWindow check means a second Close does nothing.
void MainDlgHarness::Close() {
    if (dlg && dlg->IsWindow()) dlg->DestroyDialog();
}

// Without hv.dat the reopened dialog starts with an empty list.
void MainDlgHarness::StartAfresh() {
    Close();
    std::filesystem::remove("hv.dat");
    Open();
}

// Close comes first so that boxes raised while closing meet their expectations before the check.
void MainDlgHarness::TearDown() {
    Close();
    fake.boxes.VerifyAllShown();
}

void MainDlgHarness::TypeEntry(const Entry& entry) {
    for (const EditorField& field : kEditorFields)
        Type(field.controlId, entry[static_cast<size_t>(field.column)]);
}

void MainDlgHarness::AddEntry(const Entry& entry) {
    TypeEntry(entry);
    Click(IDC_BUTTON_ADD);
}

// Selection and the click notification both arrive, as they do from a real click.
void MainDlgHarness::ClickRow(int row) {
    dlg->m_list.SelectByUser(row);
    ClickBelowRows();
}

void MainDlgHarness::ClickBelowRows() {
    NMHDR header{IDC_LIST, NM_CLICK};
    dlg->SendNotify(header);
}

// Item -1 means the header, not a row.
void MainDlgHarness::ClickHeader(int column) {
    NMLISTVIEW notification{{IDC_LIST, LVN_COLUMNCLICK}, -1, column};
    dlg->SendNotify(notification.hdr);
}

Entry MainDlgHarness::ShownEntry() const {
    Entry entry;
    for (const EditorField& field : kEditorFields)
        entry[static_cast<size_t>(field.column)] = Shown(field.controlId);
    return entry;
}

// Cells are read through ColumnIndex, so each Entry is in EntryColumn order whatever order the
// list shows.
std::vector<Entry> MainDlgHarness::Rows() const {
    std::vector<Entry> rows;
    for (int r = 0; r < dlg->m_list.GetItemCount(); ++r) {
        Entry entry;
        for (const EntryField& field : kEntryFields)
            entry[static_cast<size_t>(field.column)] =
                dlg->m_list.GetItemText(r, ColumnIndex(field.column));
        rows.push_back(entry);
    }
    return rows;
}

std::vector<CString> MainDlgHarness::DropList(const CComboBox& combo) const {
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(combo.GetCount()));
    for (int i = 0; i < combo.GetCount(); ++i) lines.push_back(combo.GetLBText(i));
    return lines;
}

// All other fields stay empty.
Entry MakeEntry(const CString& item, const CString& supplier, const CString& status) {
    Entry entry;
    entry[static_cast<size_t>(EntryColumn::Item)] = item;
    entry[static_cast<size_t>(EntryColumn::Supplier)] = supplier;
    entry[static_cast<size_t>(EntryColumn::Status)] = status;
    return entry;
}
