// Helpers for the tests that push the data file to its limits: a main
// dialog loaded with a large generated table, and the working directory's
// leftovers.
#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileFixtures.h"
#include "GeneratedTable.h"
#include "HeadlessMainDialog.h"
#include "HeadlessPlatform.h"
#include "MainDlgHarness.h"

namespace storage_test {

// Opens a dialog over a generated table of the given size. hv.dat holds
// that table while the dialog opens and is then replaced by oldBytes, so
// that the next save puts the table back over something else.
inline std::unique_ptr<CMainDlg> OpenGeneratedTable(std::size_t rows, std::uint32_t seed,
                                                    const std::string& oldBytes,
                                                    std::string* tableBytes = nullptr) {
    const std::string text =
        halvenor_support::DataFileText(halvenor_support::GenerateRows(rows, seed));
    WriteBytes("hv.dat", text);
    auto dlg = halvenor_support::OpenMainDialog();
    WriteBytes("hv.dat", oldBytes);
    dlg->RememberDataFileOnDisk();
    if (tableBytes) *tableBytes = text;
    return dlg;
}

// The texts of the boxes of a window opened over hv.dat and closed again,
// each answered OK; the caller checks them, so none fails here.
inline std::vector<CString> OpenAndCloseRecordingBoxes() {
    halvenor_support::HeadlessPlatform platform([](const std::string&) {});
    platform.boxes.AnswerUnexpected([](const CString&, const CString&, UINT) { return IDOK; });
    halvenor_support::OpenAndShowMainDialog()->DestroyDialog();
    std::vector<CString> texts;
    for (const halvenor_support::MessageBoxCall& box : platform.boxes.Shown())
        texts.push_back(box.text);
    return texts;
}

// Runs in a forked child that has become the user, with the groups given;
// its exit status is the outcome.
inline int RunAs(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                 const std::function<int()>& run) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (setgroups(groups.size(), groups.data()) != 0 || setresgid(group, group, group) != 0 ||
            setresuid(user, user, user) != 0)
            _exit(100);
        _exit(run());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Names in the working directory other than hv.dat.
inline std::vector<std::string> OtherFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename() != "hv.dat") names.push_back(entry.path().filename().string());
    return names;
}

// A small memory disk mounted over a fresh folder, seen by this process
// only; unmounted when this goes. Empty Path() when the system refuses.
class ScopedSmallDisk {
public:
    explicit ScopedSmallDisk(std::size_t bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "halvenor-disk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_folder = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_refusal = std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~ScopedSmallDisk() {
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove(m_folder, ignored);
    }
    ScopedSmallDisk(const ScopedSmallDisk&) = delete;
    ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Refusal() const { return m_refusal; }
    const std::filesystem::path& Path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::string m_refusal = "no folder";
    bool m_mounted = false;
};

}  // namespace storage_test
